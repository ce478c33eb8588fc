/*
 * Turns phone provisioning, taken from an XML document or from the CRM's JSON, into an installed
 * SIP line, then follows its registration and its active number. `import` and `fetch` both end in
 * `install`, which checks the values on the UI thread, queues the set-up to the core model and
 * gets the outcome posted back. The generation counter of `BusinessHttp` ties that round trip to
 * the current requests. `m_identity` decides which registration states and numbers belong to the
 * line; `forget` clears it.
 */
#include "service/account/SipLine.hpp"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "model/core/CoreModel.hpp"
#include "service/ProvisionedSipLine.hpp"
#include "service/TolvarServiceConfig.hpp"
#include "service/account/BusinessHttp.hpp"
#include "service/account/CrmSession.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>

namespace {
const QString kIncomplete = QStringLiteral("Incomplete phone provisioning.");
const QString kInvalidIdentity = QStringLiteral("Invalid SIP identity.");

// Runs `job` on the UI thread, where the service pointer may be read.
template <typename Job> void postToUi(Job job) {
    // The application object is the target, not the service, so posting needs no live `SipLine`;
    // each job checks its own QPointer when it runs.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(job), Qt::QueuedConnection);
}
} // namespace

SipLine::SipLine(const TolvarServiceConfig &config, BusinessHttp &http, CrmSession &crm, Access access, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_http(http)
    , m_crm(crm)
    , m_access(std::move(access)) {
    m_retryTimer.setInterval(config.timing.provisioningRetry);
    // One shot per failure: `fetch` arms the timer again after each passing failure. The timeout
    // only emits `retryDue`, and whoever listens has to call `fetch`.
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &SipLine::retryDue);
    m_numberTimer.setInterval(config.timing.lineNumber);
    connect(&m_numberTimer, &QTimer::timeout, this, &SipLine::onNumberTimeout);
}

SipLine::~SipLine() {
    // The connection's context object is the core model, so Qt would not remove it when this
    // object goes.
    disconnect(m_registrationConnection);
}

// Collects each entry's text under the name of the section opened last. A repeated name within a
// section keeps the later text, and entries ahead of the first section land under the empty name.
SipLine::Sections SipLine::parse(const QByteArray &document, bool *ok) {
    Sections sections;
    QXmlStreamReader reader(document);
    QString section;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("section")) {
            section = reader.attributes().value(QLatin1String("name")).toString();
        } else if (reader.name() == QLatin1String("entry")) {
            const QString name = reader.attributes().value(QLatin1String("name")).toString();
            // An element inside an entry is a reader error.
            const QString value = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (!reader.hasError())
                sections[section].insert(name, value);
        }
    }
    *ok = !reader.hasError();
    // A reader error discards the sections read before it, so a damaged document cannot install
    // half a line.
    return *ok ? sections : Sections();
}

void SipLine::import(const QByteArray &document) {
    bool ok = false;
    const Sections sections = parse(document, &ok);
    if (!ok) {
        emit failed(QStringLiteral("Invalid phone provisioning XML."));
        return;
    }
    // Missing sections or entries come out as empty strings, which `install` rejects as
    // incomplete.
    const QHash<QString, QString> auth = sections.value(QStringLiteral("auth_info_0"));
    install(sections.value(QStringLiteral("proxy_0")).value(QStringLiteral("reg_identity")),
            auth.value(QStringLiteral("username")), auth.value(QStringLiteral("domain")),
            auth.value(QStringLiteral("realm")), auth.value(QStringLiteral("ha1")));
}

void SipLine::install(const QString &identity, const QString &username, const QString &domain, const QString &realm,
                      const QString &ha1) {
    // An MD5 digest has 16 bytes, hence 32 hex digits. The expression is static so that it is
    // built only once.
    static const QRegularExpression hexDigest(QStringLiteral("^[a-fA-F0-9]{32}$"));
    if (identity.isEmpty() || username.isEmpty() || domain.isEmpty() || realm.isEmpty() ||
        !hexDigest.match(ha1).hasMatch()) {
        emit failed(kIncomplete);
        return;
    }
    const auto address = vorlane::Factory::get()->createAddress(identity.toStdString());
    if (!address) {
        emit failed(kInvalidIdentity);
        return;
    }
    // Stored in the same URI-only form that `watchRegistration` takes from the account, since the
    // two are compared as strings.
    m_identity = QString::fromStdString(address->asStringUriOnly());
    m_crm.insert(QStringLiteral("sip_identity"), m_identity);
    m_callStatus = QStringLiteral("Registering…");

    const std::shared_ptr<CoreModel> coreModel = CoreModel::getInstance();
    if (!coreModel) {
        emit failed(QStringLiteral("The phone line cannot be set up before the VoIP core has started."));
        return;
    }
    // Everything is copied into plain strings on the UI thread, so the job on the library thread
    // reads no member of this object.
    const ProvisionedSipLine::Values values{m_identity.toStdString(),
                                            username.toStdString(),
                                            domain.toStdString(),
                                            realm.toStdString(),
                                            ha1.toStdString(),
                                            m_access.displayName().toStdString(),
                                            m_config.sipProxyHost.toStdString()};
    // A weak reference, because the queued job may run after `BusinessHttp` and its counter are
    // gone; a failed lock then drops the job.
    const std::weak_ptr<std::atomic<quint32>> generationRef = m_http.generationRef();
    const quint32 generation = m_http.generation();
    QPointer<SipLine> self(this);
    QMetaObject::invokeMethod(
        coreModel.get(),
        [generationRef, generation, values, self] {
            const auto current = generationRef.lock();
            const std::shared_ptr<CoreModel> model = CoreModel::getInstance();
            // If the counter was 5 at queuing and a sign-out has stepped it to 6 since, the line
            // is not installed. The model is looked up again because it may have gone while the
            // job waited.
            if (!current || *current != generation || !model)
                return;
            const bool installed = ProvisionedSipLine::install(model->getCore(), values);
            postToUi([self, generation, installed] {
                if (!self)
                    return;
                if (!installed) {
                    emit self->failed(kInvalidIdentity);
                    return;
                }
                // Checked a second time because the generation may have advanced while the library
                // thread was installing.
                if (self->m_http.generation() == generation)
                    emit self->installed();
            });
        },
        Qt::QueuedConnection);
}

// Takes the identity as an argument because `forget` may already have cleared the member. Unlike
// `install`, the job does not look at the generation, so advancing it does not cancel a removal.
void SipLine::remove(const QString &identity) {
    const std::shared_ptr<CoreModel> coreModel = CoreModel::getInstance();
    if (!coreModel || identity.isEmpty())
        return;
    QMetaObject::invokeMethod(
        coreModel.get(),
        [identity = identity.toStdString()] {
            if (const std::shared_ptr<CoreModel> model = CoreModel::getInstance())
                ProvisionedSipLine::remove(model->getCore(), identity);
        },
        Qt::QueuedConnection);
}

// The state comes as an int, which keeps the library's types out of the header. States other than
// the three named read as "Offline".
QString SipLine::statusText(int registrationState) {
    switch (static_cast<vorlane::RegistrationState>(registrationState)) {
    case vorlane::RegistrationState::Progress:
        return QStringLiteral("Registering…");
    case vorlane::RegistrationState::Ok:
        return QStringLiteral("Registered");
    case vorlane::RegistrationState::Failed:
        return QStringLiteral("Registration failed");
    default:
        return QStringLiteral("Offline");
    }
}

void SipLine::watchRegistration() {
    const std::shared_ptr<CoreModel> coreModel = CoreModel::getInstance();
    // Before the core has started this does nothing, so the call has to be made again later. Once
    // connected, further calls are ignored, which prevents double notifications.
    if (!coreModel || m_registrationConnection)
        return;
    QPointer<SipLine> self(this);
    // The identity is read on the library thread, the only one that may touch the account.
    m_registrationConnection = connect(
        coreModel.get(), &CoreModel::accountRegistrationStateChanged, coreModel.get(),
        [self](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::Account> &account,
               vorlane::RegistrationState state, const std::string &) {
            const QString identity =
                QString::fromStdString(account->getParams()->getIdentityAddress()->asStringUriOnly());
            postToUi([self, identity, state] {
                // States of other accounts are skipped. After `forget` the identity is empty, so a
                // state still in the queue cannot overwrite "Offline".
                if (!self || self->m_identity.isEmpty() || identity != self->m_identity)
                    return;
                self->m_callStatus = statusText(int(state));
                emit self->changed();
            });
        },
        Qt::DirectConnection);
}

void SipLine::fetch() {
    // Drops a retry still pending, so a fetch started by hand is not followed by a second one from
    // the timer.
    m_retryTimer.stop();
    m_crm.request(
        m_crm.crmUrl(QStringLiteral("provisioning")), QJsonObject(), false,
        [this](int status, const QByteArray &bytes) {
            const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
            const bool success = status >= 200 && status <= 299;
            if (success && answer.value(QLatin1String("success")) == QJsonValue(true)) {
                const QJsonObject sip =
                    answer.value(QLatin1String("data")).toObject().value(QLatin1String("sip")).toObject();
                const auto field = [&sip](const char *key) { return sip.value(QLatin1String(key)).toString(); };
                const QString username = field("username");
                const QString realm = field("realm");
                // This is the HA1 of SIP digest authentication, the MD5 of
                // "username:realm:password". With it `install` gets the same kind of value as from
                // the XML document, and the plain password goes no further.
                const QByteArray ha1 =
                    QCryptographicHash::hash(
                        (username + QLatin1Char(':') + realm + QLatin1Char(':') + field("password")).toUtf8(),
                        QCryptographicHash::Md5)
                        .toHex();
                install(field("identity"), username, field("domain"), realm, QString::fromLatin1(ha1));
                return;
            }
            // Separates a refusal from a passing failure. A 403 asks for a new sign-in and sets no
            // timer, as does a 302, since redirects are not followed. No answer (0), 408, 429 and
            // 503 are tried again, and so is a 2xx answer without a true "success".
            if (!success && status != 0 && status != 408 && status != 429 && status < 500) {
                emit failed(QStringLiteral("Please sign in again to restore your Zarnith session."));
                return;
            }
            emit failed(
                QStringLiteral("Could not reconnect to your saved account. Check your connection. Zarnith will try "
                               "again shortly."));
            m_retryTimer.start();
        },
        true, m_config.timing.request, QByteArray());
}

void SipLine::refreshNumber() {
    // Only one question runs at a time; a timer tick that comes while an answer is awaited is
    // skipped.
    if (!m_access.signedIn() || m_numberLoading)
        return;
    m_numberLoading = true;
    m_crm.api(
        QStringLiteral("provisioning"),
        [this](bool ok, const QJsonValue &data) {
            m_numberLoading = false;
            // A failed call keeps the number shown so far.
            if (!ok)
                return;
            const QJsonObject sip = data.toObject().value(QLatin1String("sip")).toObject();
            // The number counts only if the CRM names the same identity as the line held here;
            // otherwise it is cleared.
            const QString number = sip.value(QLatin1String("identity")).toString() == m_identity
                                       ? sip.value(QLatin1String("active_number")).toString().trimmed()
                                       : QString();
            if (number == m_activeNumber)
                return;
            m_activeNumber = number;
            emit changed();
        },
        true);
}

void SipLine::startNumberPolling() {
    // Asked at once because the timer's first tick comes only after a full interval.
    refreshNumber();
    m_numberTimer.start();
}

void SipLine::onNumberTimeout() {
    // In the background the tick is skipped but the timer keeps running, so polling resumes at the
    // next tick after the application becomes active.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        refreshNumber();
}

void SipLine::stop() {
    m_numberTimer.stop();
    // Needed because the completion that resets this flag is dropped once the generation advances.
    // Left true, it would block every later `refreshNumber`.
    m_numberLoading = false;
    m_activeNumber.clear();
    m_retryTimer.stop();
}

// Returns the old identity so that the caller can still pass it to `remove`. Neither this nor
// `stop` emits `changed`, so announcing the new state is left to the caller.
QString SipLine::forget() {
    const QString identity = m_identity;
    m_identity.clear();
    m_callStatus = QStringLiteral("Offline");
    return identity;
}
