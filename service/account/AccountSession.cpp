/*
 * Signs a user in to Tolvar by password or by emailed code, and saves, restores and disables the
 * stored session. Both ways of signing in end in completeLogin, which checks the answer, hands the
 * session to m_crm and downloads the phone provisioning for m_access to import; a restored session
 * goes through fetchLine instead. m_busy is set before a request goes out and blocks further
 * sign-ins, code requests and restores until the attempt ends. State is changed first and then
 * announced through changed().
 */
#include "service/account/AccountSession.hpp"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSettings>
#include <QUuid>
#include <cmath>

#include "service/SessionFile.hpp"
#include "service/TolvarServiceConfig.hpp"
#include "service/account/BusinessHttp.hpp"
#include "service/account/CrmSession.hpp"
#include <desktop/DataProtection.hpp>

namespace {
const QString kPlatform = QStringLiteral("unknown");
const QString kEnrollmentUrl = QStringLiteral("enrollment_url");
constexpr int kDefaultResendSeconds = 60;
constexpr int kMaxResendSeconds = 86400;
const QString kNotSaved =
    QStringLiteral("Your sign-in could not be saved securely. You may need to sign in again after closing Zarnith.");
const QString kNotDisabled =
    QStringLiteral("Saved sign-in could not be disabled. Check access to your profile folder before closing Zarnith.");
const QString kNotRemoved =
    QStringLiteral("You are signed out. The saved sign-in could not be removed; automatic sign-in is disabled.");
constexpr auto kDeviceIdKey = "tolvar/deviceId";

bool isEmailAddress(const QString &text) {
    static const QRegularExpression form(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    return form.match(text).hasMatch();
}

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

// The wait of a code answer in seconds, or -1 when the answer is unusable.
int resendWait(const QByteArray &bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject answer = document.object();
    if (!document.isObject() || answer.value(QLatin1String("success")) != QJsonValue(true))
        return -1;
    const QJsonValue wait = answer.value(QLatin1String("resend_after"));
    // An answer without a wait is still usable and gets the default of 60 seconds; a wait of
    // another type, such as the string "60", is not.
    if (wait.isUndefined() || wait.isNull())
        return kDefaultResendSeconds;
    if (!wait.isDouble())
        return -1;
    const double seconds = wait.toDouble();
    // 90 gives 90 and 0 is allowed, while -5, 1.5 and 86401 are refused. As negative waits never
    // pass, -1 can stand for an unusable answer.
    if (seconds < 0 || seconds > kMaxResendSeconds || seconds != std::floor(seconds))
        return -1;
    return int(seconds);
}
} // namespace

AccountSession::AccountSession(const TolvarServiceConfig &config, BusinessHttp &http, CrmSession &crm, Access access,
                               QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_http(http)
    , m_crm(crm)
    , m_access(std::move(access))
    , m_countdown(config.timing.countdownTick) {
    setUpDeviceId();
}

void AccountSession::setUpDeviceId() {
    QSettings settings;
    m_deviceId = settings.value(QLatin1String(kDeviceIdKey)).toString();
    // Created once and then kept in the settings, so later runs send the same id with their
    // sign-in requests.
    if (m_deviceId.isEmpty()) {
        m_deviceId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        settings.setValue(QLatin1String(kDeviceIdKey), m_deviceId);
    }
}

// Ends the current attempt. The busy flag is cleared before the signal, so a listener sees the
// error and can start again at once.
void AccountSession::fail(const QString &text) {
    m_error = text;
    m_busy = false;
    emit changed();
}

void AccountSession::clearLoginCode() {
    if (m_busy || m_signedIn)
        return;
    // The countdown keeps running, unlike in forgetLoginCode, so going back to the email step does
    // not shorten the wait for another code.
    m_loginCodeEmail.clear();
    m_error.clear();
    emit changed();
}

void AccountSession::forgetLoginCode() {
    m_loginCodeEmail.clear();
    m_countdown.stop();
}

void AccountSession::beginSignOut() {
    // Cleared first, because setRestoreDisabled may set a notice of its own that has to remain.
    m_sessionNotice.clear();
    // Before anything else can fail, the saved sign-in is no longer restored.
    setRestoreDisabled();
    // From here on saveSession does nothing, so a late token refresh cannot write the file again
    // and enable restoring.
    m_remember = false;
}

void AccountSession::restoreProvisioning() {
    if (m_crm.session().isEmpty() || m_signedIn || m_busy)
        return;
    // The session being resumed is kept as a remembered one, so that saveSession stores later
    // changes to it.
    m_remember = true;
    m_busy = true;
    m_displayName = m_crm.section(QStringLiteral("user")).value(QLatin1String("name")).toString();
    emit changed();
    m_access.fetchLine();
}

QString AccountSession::codeSignInError(int status, const QByteArray &body) {
    // A body that is not a JSON object gives an empty code, and the status alone then picks the
    // text.
    const QString code = QJsonDocument::fromJson(body).object().value(QLatin1String("error")).toString();
    const QString retry = QStringLiteral("Tolvar could not complete code sign-in. Please try again.");
    switch (status) {
    case 0:
        return QStringLiteral("We couldn't reach Tolvar. Check your connection and try again.");
    case 400:
        if (code == QLatin1String("invalid_email"))
            return QStringLiteral("Enter a valid email address.");
        if (code == QLatin1String("invalid_code"))
            return QStringLiteral("That code is invalid or expired. Request a new code and try again.");
        return retry;
    case 401:
        return QStringLiteral("That code is invalid or expired. Request a new code and try again.");
    case 404:
        return QStringLiteral("Email code sign-in is temporarily unavailable. Use your password or try again later.");
    case 409:
        // Only this code names a cause the user can understand; another conflict gets the general
        // text.
        return code == QLatin1String("account_not_provisionable")
                   ? QStringLiteral("This account has no active phone extension.")
                   : retry;
    case 429:
        return QStringLiteral("Too many sign-in attempts. Please wait before trying again.");
    case 502:
    case 503:
        return QStringLiteral("Tolvar sign-in is temporarily unavailable. Please try again.");
    default:
        return retry;
    }
}

QString AccountSession::passwordSignInError(int status) {
    switch (status) {
    case 401:
    case 403:
        return QStringLiteral("Incorrect Tolvar email or password.");
    case 409:
        return QStringLiteral("This account has no active phone extension.");
    case 429:
        return QStringLiteral("Too many attempts. Please wait before trying again.");
    default:
        return QStringLiteral("Tolvar sign-in is unavailable. Please try again.");
    }
}

// Sets scheme, host and path separately, so a caller chooses only the path and the request goes
// over https to the configured host.
QUrl AccountSession::provisioningUrl(const QString &path) const {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(m_config.provisioningHost);
    url.setPath(path);
    return url;
}

void AccountSession::signIn(const QString &username, const QString &password, bool remember) {
    if (m_busy)
        return;
    // Only the user name is trimmed; spaces in a password may belong to it.
    const QString user = username.trimmed();
    if (user.isEmpty() || password.isEmpty()) {
        fail(QStringLiteral("Enter your Tolvar email and password."));
        return;
    }
    // Done after the input checks, so an incomplete form changes nothing but the error.
    m_access.resetForSignIn();
    m_remember = remember;
    m_busy = true;
    m_error.clear();
    emit changed();
    const QJsonObject body{{QStringLiteral("username"), user},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("device_id"), m_deviceId},
                           {QStringLiteral("platform"), kPlatform}};
    m_http.request(
        provisioningUrl(QStringLiteral("/v1/mobile/login")), body, true, QString(),
        [this](int status, const QByteArray &bytes) {
            if (isSuccess(status))
                completeLogin(bytes);
            else
                fail(passwordSignInError(status));
        },
        QByteArray(), m_config.timing.request);
}

void AccountSession::requestLoginCode(const QString &email) {
    // The countdown is enforced here as well, so a second request during the wait is ignored
    // without an error.
    if (m_busy || m_signedIn || m_countdown.seconds() > 0)
        return;
    // This normalized form is kept as m_loginCodeEmail, so verifyLoginCode sends the same address
    // the code was requested for.
    const QString address = email.trimmed().toLower();
    if (!isEmailAddress(address)) {
        fail(QStringLiteral("Enter a valid email address."));
        return;
    }
    m_busy = true;
    m_error.clear();
    emit changed();
    const QJsonObject body{{QStringLiteral("email"), address}, {QStringLiteral("device_id"), m_deviceId}};
    m_http.request(
        provisioningUrl(QStringLiteral("/v1/mobile/login-code/request")), body, true, QString(),
        [this, address](int status, const QByteArray &bytes) {
            if (!isSuccess(status)) {
                failCodeSignIn(status, bytes);
                return;
            }
            const int wait = resendWait(bytes);
            if (wait < 0) {
                fail(QStringLiteral("Tolvar returned an unexpected response. Please try again."));
                return;
            }
            // Set only after the server has accepted the request; until then verifyLoginCode has
            // no new address to work with.
            m_loginCodeEmail = address;
            m_busy = false;
            m_error.clear();
            m_countdown.start(wait);
            // Announced before loginCodeRequested, so whoever moves on to the code step finds the
            // address and countdown in place.
            emit changed();
            emit loginCodeRequested();
        },
        QByteArray(), m_config.timing.request);
}

void AccountSession::verifyLoginCode(const QString &code, bool remember) {
    if (m_busy || m_signedIn)
        return;
    // Also catches the empty address left by clearLoginCode and forgetLoginCode.
    if (!isEmailAddress(m_loginCodeEmail)) {
        fail(QStringLiteral("Request a login code first."));
        return;
    }
    // The code stays a text from input to request, so the leading zero of 012345 is not lost.
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    if (!sixDigits.match(code).hasMatch()) {
        fail(QStringLiteral("Enter the six-digit code from your email."));
        return;
    }
    // Address and remaining wait are set aside and put back after the reset. After a mistyped code
    // the user can then try again without requesting a new one, and the wait is not cut short.
    const QString address = m_loginCodeEmail;
    const int seconds = m_countdown.seconds();
    m_access.resetForSignIn();
    m_loginCodeEmail = address;
    m_countdown.start(seconds);

    m_remember = remember;
    m_busy = true;
    m_error.clear();
    emit changed();
    const QJsonObject body{{QStringLiteral("email"), address},
                           {QStringLiteral("device_id"), m_deviceId},
                           {QStringLiteral("code"), code},
                           {QStringLiteral("platform"), kPlatform}};
    m_http.request(
        provisioningUrl(QStringLiteral("/v1/mobile/login-code/verify")), body, true, QString(),
        [this](int status, const QByteArray &bytes) {
            if (isSuccess(status))
                completeLogin(bytes);
            else
                failCodeSignIn(status, bytes);
        },
        QByteArray(), m_config.timing.request);
}

void AccountSession::failCodeSignIn(int status, const QByteArray &body) {
    // Started before fail, whose signal then announces both the error and the new wait;
    // requestLoginCode stays blocked for these 60 seconds.
    if (status == 429)
        m_countdown.start(kDefaultResendSeconds);
    fail(codeSignInError(status, body));
}

// Guards what completeLogin does next. The enrollment link must be on exactly the provisioning
// host, while the CRM address may be on any host that isTolvarHost accepts for https. An answer
// that is not JSON arrives here as an empty object and fails.
bool AccountSession::isAcceptedLogin(const QJsonObject &answer) const {
    const QUrl enrollment(answer.value(kEnrollmentUrl).toString());
    const QUrl crm(answer.value(QLatin1String("crm")).toObject().value(QLatin1String("api_base_url")).toString());
    const QJsonValue token = answer.value(QLatin1String("tokens")).toObject().value(QLatin1String("access_token"));
    return enrollment.host() == m_config.provisioningHost && m_http.isTolvarHost(enrollment, QStringLiteral("https")) &&
           token.isString() && !token.toString().isEmpty() && m_http.isTolvarHost(crm, QStringLiteral("https"));
}

void AccountSession::completeLogin(const QByteArray &bytes) {
    QJsonObject answer = QJsonDocument::fromJson(bytes).object();
    if (!isAcceptedLogin(answer)) {
        fail(QStringLiteral("Invalid provisioning response."));
        return;
    }
    // take removes the link from the answer, so it is neither held in the session nor written by
    // saveSession.
    const QUrl enrollment(answer.take(kEnrollmentUrl).toString());
    // Comes before the next line, which reads the user's name back from m_crm.
    m_crm.setSession(answer);
    m_displayName = m_crm.section(QStringLiteral("user")).value(QLatin1String("name")).toString();
    // m_busy stays set through this second request; on failure, fail clears it.
    m_http.request(
        enrollment, QJsonObject(), false, QString(),
        [this](int status, const QByteArray &document) {
            if (isSuccess(status))
                m_access.importProvisioning(document);
            else
                fail(QStringLiteral("Could not download phone provisioning."));
        },
        QByteArray(), m_config.timing.request);
}

void AccountSession::saveSession() {
    if (!m_remember)
        return;
    const bool saved =
        saveProtectedFile(sessionFilePath(), QJsonDocument(m_crm.session()).toJson(QJsonDocument::Compact));
    QSettings settings;
    // The key holds true when restoring is disabled. A failed save therefore also keeps an older
    // file from being restored, and a successful one lifts an earlier block.
    settings.setValue(sessionRestoreKey(), !saved);
    settings.sync();
    // Both steps must succeed: with the file written but the flag not stored, the next start might
    // still skip it.
    const QString notice = saved && settings.status() == QSettings::NoError ? QString() : kNotSaved;
    // Saved in the middle of other handlers too (a token refresh): the notice is announced by itself.
    if (notice != m_sessionNotice) {
        m_sessionNotice = notice;
        emit changed();
    }
}

void AccountSession::restoreSession() {
    // A flag that was never written reads as false, so restoring is allowed by default.
    if (m_busy || m_signedIn || QSettings().value(sessionRestoreKey(), false).toBool())
        return;
    QByteArray plaintext = readProtectedFile(sessionFilePath());
    const QJsonObject session = QJsonDocument::fromJson(plaintext).object();
    // Zeroed only after parsing; the JSON object has its own copy of the values.
    desktop::DataProtection::wipe(plaintext);

    const QUrl crm(session.value(QLatin1String("crm")).toObject().value(QLatin1String("api_base_url")).toString());
    const QJsonValue token = session.value(QLatin1String("tokens")).toObject().value(QLatin1String("access_token"));
    // The same token and CRM tests as in isAcceptedLogin, without the enrollment link, which is
    // not part of a saved session. Content that is not a JSON object also ends here, with an empty
    // session.
    if (!m_http.isTolvarHost(crm, QStringLiteral("https")) || !token.isString() || token.toString().isEmpty()) {
        m_crm.setSession(QJsonObject());
        return;
    }
    m_crm.setSession(session);
    restoreProvisioning();
}

void AccountSession::setRestoreDisabled() {
    QSettings settings;
    settings.setValue(sessionRestoreKey(), true);
    // QSettings normally writes later, so without this call status() could not yet tell of a
    // failed write.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        m_sessionNotice = kNotDisabled;
}

void AccountSession::deleteSessionFile() {
    const QString path = sessionFilePath();
    const QFileInfo info(path);
    // exists() follows a link and is false when its target is gone, so links are tested
    // separately; remove then deletes the link itself. With no file there is nothing to do and no
    // notice.
    if ((info.exists() || info.isSymLink()) && !QFile::remove(path))
        m_sessionNotice = kNotRemoved;
}
