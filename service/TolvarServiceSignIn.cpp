// Sign-in with password or e-mail code, and the check of the sign-in answer.
#include "service/TolvarService.hpp"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {
// Takes the user from credentials to a phone line in two requests. signIn() or verifyLoginCode()
// posts to the provisioning host, then completeLogin() checks the answer, keeps it as m_session
// and downloads the enrollment document for importProvisioning(). A code sign-in needs
// requestLoginCode() to succeed first, because that leaves the address in m_loginCodeEmail. m_busy
// is set before each of these posts and turns away further attempts in the meantime.
const QString kPlatform = QStringLiteral("unknown");
const QString kEnrollmentUrl = QStringLiteral("enrollment_url");
constexpr int kDefaultResendSeconds = 60;
constexpr int kMaxResendSeconds = 86400;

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
    // An answer that names no wait is still usable and gets the default of 60 seconds.
    if (wait.isUndefined() || wait.isNull())
        return kDefaultResendSeconds;
    // A number sent as text, such as "30", is refused and not converted.
    if (!wait.isDouble())
        return -1;
    const double seconds = wait.toDouble();
    // Only whole seconds from 0 to 86400 pass, so the cast below is exact: 30 gives 30, while 1.5,
    // -1 and 86401 give -1.
    if (seconds < 0 || seconds > kMaxResendSeconds || seconds != std::floor(seconds))
        return -1;
    return int(seconds);
}
} // namespace

// Chooses the text by status first; the "error" code in the body matters only for 400 and 409. A
// body that is not JSON gives an empty code and so the general text for these two.
QString TolvarService::codeSignInError(int status, const QByteArray &body) {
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

// No reply at all, status 0, takes the default text, as server errors do.
QString TolvarService::passwordSignInError(int status) {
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

// The URL is put together from parts, so the host comes from the configuration alone and the path
// cannot alter it.
QUrl TolvarService::provisioningUrl(const QString &path) const {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(m_config.provisioningHost);
    url.setPath(path);
    return url;
}

void TolvarService::startLoginCodeCountdown(int seconds) {
    m_countdown.start(seconds);
}

void TolvarService::signIn(const QString &username, const QString &password, bool remember) {
    // Only a running request blocks this call. A user who is already signed in may sign in again,
    // and the cleanup below ends the former session.
    if (m_busy)
        return;
    // Only the user name is trimmed, since spaces may be part of a password.
    const QString user = username.trimmed();
    if (user.isEmpty() || password.isEmpty()) {
        fail(QStringLiteral("Enter your Tolvar email and password."));
        return;
    }
    // The cleanup follows the input check, so an empty field does not cost the user an existing
    // session. It also resets the busy flag and the error, which is why both are set after it.
    signOutCleanup(true);
    m_remember = remember;
    m_busy = true;
    m_error.clear();
    emit changed();
    const QJsonObject body{{QStringLiteral("username"), user},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("device_id"), m_deviceId},
                           {QStringLiteral("platform"), kPlatform}};
    httpJson(
        provisioningUrl(QStringLiteral("/v1/mobile/login")), body, true, QString(),
        [this](int status, const QByteArray &bytes) {
            if (isSuccess(status))
                completeLogin(bytes);
            else
                fail(passwordSignInError(status));
        },
        QByteArray(), m_config.timing.request);
}

void TolvarService::requestLoginCode(const QString &email) {
    // Calls during the countdown are ignored without an error message.
    if (m_busy || m_signedIn || getLoginCodeResendSeconds() > 0)
        return;
    const QString address = email.trimmed().toLower();
    if (!isEmailAddress(address)) {
        fail(QStringLiteral("Enter a valid email address."));
        return;
    }
    m_busy = true;
    m_error.clear();
    emit changed();
    const QJsonObject body{{QStringLiteral("email"), address}, {QStringLiteral("device_id"), m_deviceId}};
    httpJson(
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
            // The address is stored only after the server has accepted the request, so
            // verifyLoginCode() does not use one whose request was refused.
            m_loginCodeEmail = address;
            m_busy = false;
            m_error.clear();
            startLoginCodeCountdown(wait);
            emit changed();
            emit loginCodeRequested();
        },
        QByteArray(), m_config.timing.request);
}

void TolvarService::verifyLoginCode(const QString &code, bool remember) {
    if (m_busy || m_signedIn)
        return;
    // Before a successful request the address is empty and fails the form check, which is how the
    // missing first step is noticed.
    if (!isEmailAddress(m_loginCodeEmail)) {
        fail(QStringLiteral("Request a login code first."));
        return;
    }
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    // The code is not trimmed, so " 123456" and "123 456" are refused without a request.
    if (!sixDigits.match(code).hasMatch()) {
        fail(QStringLiteral("Enter the six-digit code from your email."));
        return;
    }
    // signOutCleanup() forgets the login code state, so address and remaining wait are saved and
    // put back afterwards. Without this, a mistyped code would force the user to request a new
    // one, and the running wait would be lost.
    const QString address = m_loginCodeEmail;
    const int seconds = getLoginCodeResendSeconds();
    signOutCleanup(true);
    m_loginCodeEmail = address;
    startLoginCodeCountdown(seconds);

    m_remember = remember;
    m_busy = true;
    m_error.clear();
    emit changed();
    const QJsonObject body{{QStringLiteral("email"), address},
                           {QStringLiteral("device_id"), m_deviceId},
                           {QStringLiteral("code"), code},
                           {QStringLiteral("platform"), kPlatform}};
    httpJson(
        provisioningUrl(QStringLiteral("/v1/mobile/login-code/verify")), body, true, QString(),
        [this](int status, const QByteArray &bytes) {
            if (isSuccess(status))
                completeLogin(bytes);
            else
                failCodeSignIn(status, bytes);
        },
        QByteArray(), m_config.timing.request);
}

void TolvarService::failCodeSignIn(int status, const QByteArray &body) {
    // The wait is set to 60 seconds whatever the body says; requestLoginCode() does nothing until
    // it has run out.
    if (status == 429)
        startLoginCodeCountdown(kDefaultResendSeconds);
    fail(codeSignInError(status, body));
}

// Checks the answer before any of it is used. The enrollment URL must be https on the configured
// provisioning host itself, whereas the CRM base need only satisfy isTolvarHost(). The CRM base
// matters because crmRequest() later sends the access token there. A token that is missing, empty
// or not a string is refused.
bool TolvarService::isAcceptedLogin(const QJsonObject &answer) const {
    const QUrl enrollment(answer.value(kEnrollmentUrl).toString());
    const QUrl crm(answer.value(QLatin1String("crm")).toObject().value(QLatin1String("api_base_url")).toString());
    const QJsonValue token = answer.value(QLatin1String("tokens")).toObject().value(QLatin1String("access_token"));
    return enrollment.host() == m_config.provisioningHost && isTolvarHost(enrollment, QStringLiteral("https")) &&
           token.isString() && !token.toString().isEmpty() && isTolvarHost(crm, QStringLiteral("https"));
}

void TolvarService::completeLogin(const QByteArray &bytes) {
    QJsonObject answer = QJsonDocument::fromJson(bytes).object();
    if (!isAcceptedLogin(answer)) {
        fail(QStringLiteral("Invalid provisioning response."));
        return;
    }
    // Taking the URL out of the answer keeps it from becoming part of the stored session.
    const QUrl enrollment(answer.take(kEnrollmentUrl).toString());
    // The session has to be in place before the download ends, because installSipAccount() adds
    // the SIP identity to it and saves it once the line is installed.
    m_session = answer;
    m_displayName = m_session.value(QLatin1String("user")).toObject().value(QLatin1String("name")).toString();
    httpJson(
        enrollment, QJsonObject(), false, QString(),
        [this](int status, const QByteArray &document) {
            // The service stays busy past this point; installSipAccount() clears the flag when the
            // line is installed.
            if (isSuccess(status))
                importProvisioning(document);
            else
                fail(QStringLiteral("Could not download phone provisioning."));
        },
        QByteArray(), m_config.timing.request);
}
