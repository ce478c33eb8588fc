#include "service/owned/OwnedServices.hpp"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>

#include "framework/file/Paths.hpp"
#include "service/TolvarAssistant.hpp"
#include "service/TolvarServiceConfig.hpp"
#include "service/ZarnithKeychain.hpp"
#include "service/ZarnithSessionStore.hpp"
#include "service/account/BusinessHttp.hpp"
#include "service/account/CrmSession.hpp"
#include "service/livechat/TolvarLiveChatService.hpp"
#include "service/social/TolvarSocialService.hpp"
#include "service/supervisor/SupervisorIdentity.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorBuilder.hpp"
#include "service/supervisor/ZarnithSupervisorTransfer.hpp"
#include "service/supervisor/ZarnithSupervisorVoice.hpp"

namespace {
const QString kLiveChatApiPath = QStringLiteral("/app/api/v2/mobile/livechat/");
const QString kSocialApiPath = QStringLiteral("/app/ad-manager/api/social-posting/");

QJsonObject sessionCrm(const QJsonObject &session) {
    return session.value(QLatin1String("crm")).toObject();
}

QJsonObject replyObject(const QByteArray &bytes) {
    return QJsonDocument::fromJson(bytes).object();
}

bool isSuccessStatus(int status) {
    return status >= 200 && status <= 299;
}

bool isConfirmedAnswer(const QJsonObject &answer) {
    return answer.value(QLatin1String("success")) == QJsonValue(true);
}

bool isAbsentValue(const QJsonValue &value) {
    return value.isUndefined() || value.isNull();
}

// The supervisor paths that may be sent, with their time-outs; anything else is refused.
int supervisorTimeout(const QString &path, const TolvarServiceConfig::Timing &timing) {
    static const QStringList plain{QStringLiteral("identity"),     QStringLiteral("supervisor"),
                                   QStringLiteral("history"),      QStringLiteral("voice/ticket"),
                                   QStringLiteral("reports"),      QStringLiteral("transport"),
                                   QStringLiteral("notifications")};
    static const QRegularExpression action(QStringLiteral("^actions/[a-fA-F0-9-]{36}(/decision)?$"));
    if (path == QLatin1String("chat"))
        return timing.supervisorChat;
    if (plain.contains(path) || action.match(path).hasMatch())
        return timing.supervisor;
    return 0;
}

// The supervisor's view of an answer: the "data" object, with the server's error code on a failure.
QPair<int, QJsonObject> supervisorReply(int status, const QByteArray &bytes) {
    const QJsonObject answer = replyObject(bytes);
    if (isSuccessStatus(status) && !isConfirmedAnswer(answer))
        return {502, QJsonObject()};
    QJsonObject reply = answer.value(QLatin1String("data")).toObject();
    if (!isSuccessStatus(status)) {
        const QJsonValue error = answer.value(QLatin1String("error"));
        const QJsonValue code = answer.value(QLatin1String("code"));
        if (error.isString())
            reply.insert(QStringLiteral("error"), error);
        else if (error.isObject() && error.toObject().value(QLatin1String("code")).isString())
            reply.insert(QStringLiteral("error"), error.toObject().value(QLatin1String("code")));
        else if (code.isString())
            reply.insert(QStringLiteral("error"), code);
    }
    return {status, reply};
}
} // namespace

// --- Social inbox and live chat ---------------------------------------------------------------------

OwnedServices::OwnedServices(const TolvarServiceConfig &config, BusinessHttp &http, CrmSession &crm, Access access,
                             QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_http(http)
    , m_crm(crm)
    , m_access(std::move(access)) {}

void OwnedServices::create(QObject *owner) {
    m_social = new TolvarSocialService(owner);
    m_social->setNetwork(m_config.proxy, m_config.connectionTls());
    m_liveChat = new TolvarLiveChatService(owner);
    m_liveChat->setNetworkConfiguration(m_config.proxy, m_config.connectionTls());
    m_supervisor = new ZarnithSupervisor(owner);
    m_supervisor->portalHosts = m_config.portalHosts;
    m_supervisor->publicMediaHost = m_config.publicMediaHost;
    m_supervisor->builder()->setAccountHost(m_config.accountHost);
    m_supervisor->builder()->setExtraAuthorities(m_config.caCertificates);
    m_supervisor->setIntervals(m_config.timing.supervisorStatus, m_config.timing.supervisorPoll,
                               m_config.timing.supervisorSave, m_config.timing.supervisorUnconfirmed);
    qobject_cast<ZarnithSupervisorTransfer *>(m_supervisor->getTransfer())->setConfig(m_config);
    auto *voice = qobject_cast<ZarnithSupervisorVoice *>(m_supervisor->getVoice());
    voice->setNetwork(m_config.proxy, m_config.connectionTls());
    voice->setConnectLimit(m_config.timing.voiceConnect);
    const QDir dataFolder(Paths::getAppLocalDirPath());
    m_supervisor->mediaFolder = dataFolder.filePath(QStringLiteral("assistant-media"));
    m_liveChatFolder = dataFolder.filePath(QStringLiteral("livechat"));
    m_socialFolder = dataFolder.filePath(QStringLiteral("social-media"));
    // These read the session at each call, so they are installed once.
    const QPointer<OwnedServices> self(this);
    m_supervisor->voiceTicket = [self](const QJsonObject &body, VoiceTicketCompletion done) {
        if (self)
            self->supervisorVoiceTicket(body, std::move(done), true);
    };
    m_assistant = new TolvarAssistant(m_config, owner);
    m_assistant->setPassFunctions(
        [self](PassCompletion done) {
            if (self)
                self->requestAssistantPass(std::move(done));
        },
        [self] {
            if (self)
                self->endAssistantPass();
        });
    m_assistant->listenerHeartbeat = [self](const QString &listenerId, bool active) {
        if (self)
            self->sendListenerHeartbeat(listenerId, active);
    };
}

TolvarSocialService *OwnedServices::social() const {
    return m_social;
}

TolvarLiveChatService *OwnedServices::liveChat() const {
    return m_liveChat;
}

ZarnithSupervisor *OwnedServices::supervisor() const {
    return m_supervisor;
}

TolvarAssistant *OwnedServices::assistant() const {
    return m_assistant;
}

void OwnedServices::setCallActive(bool active) {
    if (m_supervisor)
        m_supervisor->setCallActive(active);
}

void OwnedServices::signOut() {
    m_profileRequested = false;
    if (m_supervisor)
        m_supervisor->context(QUrl(), QString(), false, {}, {}, {});
    if (m_assistant) {
        m_assistant->stopAll();
        m_assistant->forgetPass(true);
    }
    if (m_liveChat)
        m_liveChat->leave();
}

void OwnedServices::endAssistant() {
    delete m_assistant.data();
}

QString OwnedServices::socialScope() const {
    const QJsonObject scope{{QStringLiteral("crm"), m_crm.session().value(QLatin1String("crm"))},
                            {QStringLiteral("identity"), m_access.lineIdentity()},
                            {QStringLiteral("user"), m_crm.session().value(QLatin1String("user"))}};
    // QJsonObject writes its keys sorted, so equal sessions give equal scopes on every run.
    return QString::fromLatin1(
        QCryptographicHash::hash(QJsonDocument(scope).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256)
            .toHex());
}

QUrl OwnedServices::portalAddress() const {
    const QJsonObject crm = sessionCrm(m_crm.session());
    const QString base = crm.value(QLatin1String("base_url")).toString();
    return QUrl(base.isEmpty() ? crm.value(QLatin1String("api_base_url")).toString() : base);
}

void OwnedServices::syncSocialContext() {
    if (!m_social || !m_liveChat)
        return;
    if (m_access.signedIn()) {
        const QString scope = socialScope();
        m_liveChat->setContext(scope, portalAddress(), m_access.deviceId(), m_liveChatFolder, liveChatTransport());
        m_social->setContext(scope, m_socialFolder, socialTransport());
        return;
    }
    m_social->setContext(QString(), QString(), {});
    m_liveChat->setContext(QString(), QUrl(), QString(), QString(), {});
}

void OwnedServices::channelRequest(const QUrl &portal, const QString &prefix, const QString &operation,
                                   const QUrlQuery &query, const QJsonObject &body, bool post, int timeoutMs,
                                   JsonCompletion done) {
    // The portal's own path, query and fragment are never used.
    QUrl url = portal;
    url.setPath(prefix + operation);
    url.setQuery(query);
    url.setFragment(QString());
    m_crm.request(
        url, body, post,
        [done = std::move(done)](int status, const QByteArray &bytes) {
            if (done)
                done(status, replyObject(bytes));
        },
        true, timeoutMs, QByteArray());
}

ChannelTransport OwnedServices::liveChatTransport() {
    return [self = QPointer<OwnedServices>(this)](const QString &operation, const QUrlQuery &query,
                                                  const QJsonObject &body, bool post, JsonCompletion done) {
        if (!self)
            return;
        const QUrl portal = self->portalAddress();
        if (!self->m_config.portalHosts.contains(portal.host())) {
            done(403, QJsonObject());
            return;
        }
        const TolvarServiceConfig::Timing &timing = self->m_config.timing;
        const int timeout = operation == QLatin1String("send") ? timing.liveChatSend : timing.request;
        self->channelRequest(portal, kLiveChatApiPath, operation, query, body, post, timeout, std::move(done));
    };
}

ChannelTransport OwnedServices::socialTransport() {
    return [self = QPointer<OwnedServices>(this)](const QString &operation, const QUrlQuery &query,
                                                  const QJsonObject &body, bool post, JsonCompletion done) {
        if (!self)
            return;
        const TolvarServiceConfig::Timing &timing = self->m_config.timing;
        const int timeout = operation == QLatin1String("media-complete") ? timing.socialMediaComplete : timing.request;
        self->channelRequest(self->portalAddress(), kSocialApiPath, operation, query, body, post, timeout,
                             std::move(done));
    };
}

// --- Supervisor ---------------------------------------------------------------------------------------

void OwnedServices::syncSupervisorContext() {
    if (!m_supervisor)
        return;
    const QJsonObject crm = sessionCrm(m_crm.session());
    const QUrl apiUrl(crm.value(QLatin1String("api_base_url")).toString());
    const QString identity = canonicalId(crm.value(QLatin1String("user_id")));

    if (m_access.signedIn() && !m_profileRequested) {
        m_profileRequested = true;
        const QJsonObject user = m_crm.section(QStringLiteral("user"));
        if (isAbsentValue(crm.value(QLatin1String("role"))) && isAbsentValue(user.value(QLatin1String("role"))) &&
            isAbsentValue(user.value(QLatin1String("category"))))
            fetchSupervisorProfile(identity);
    }
    const bool owner = m_access.signedIn() && isClientOwner(m_crm.session());
    m_supervisor->context(apiUrl, identity, owner, supervisorTransport(), secureReadFunction(), secureWriteFunction());
}

void OwnedServices::fetchSupervisorProfile(const QString &identity) {
    m_crm.request(
        m_crm.crmUrl(QStringLiteral("profile")), QJsonObject(), false,
        [this, identity](int status, const QByteArray &bytes) {
            const QJsonObject data = replyObject(bytes).value(QLatin1String("data")).toObject();
            const QString id = canonicalId(data.value(QLatin1String("user_id")));
            // A profile of someone else than the signed-in user changes nothing.
            if (!isSuccessStatus(status) || id.isEmpty() || (!identity.isEmpty() && id != identity))
                return;
            QJsonObject crm = sessionCrm(m_crm.session());
            crm.insert(QStringLiteral("user_id"), id);
            crm.insert(QStringLiteral("role"), data.value(QLatin1String("category")));
            m_crm.insert(QStringLiteral("crm"), crm);
            m_access.sessionChanged();
            syncSupervisorContext();
        },
        true, m_config.timing.request, QByteArray());
}

SupervisorTransport OwnedServices::supervisorTransport() {
    return [self = QPointer<OwnedServices>(this)](const QString &path, const QJsonObject &body, bool post,
                                                  JsonCompletion done) {
        if (!self)
            return;
        const int timeout = supervisorTimeout(path, self->m_config.timing);
        if (timeout == 0) {
            done(400, QJsonObject());
            return;
        }
        self->m_crm.request(
            self->m_crm.crmUrl(QStringLiteral("assistant/") + path), body, post,
            [done = std::move(done)](int status, const QByteArray &bytes) {
                const auto [mapped, reply] = supervisorReply(status, bytes);
                if (done)
                    done(mapped, reply);
            },
            true, timeout, QByteArray());
    };
}

SecureReadFunction OwnedServices::secureReadFunction() {
    return [store = QPointer<ZarnithSessionStore>(m_access.store())](
               const QString &key, std::function<void(bool, const QByteArray &)> done) {
        if (!store)
            return;
        store->read(key, [done = std::move(done)](const ZarnithKeychain::ReadResult &result) {
            // A key that was never written reads as empty.
            const bool ok = result.status == ZarnithKeychain::Success || result.status == ZarnithKeychain::ItemNotFound;
            if (done)
                done(ok, result.data);
        });
    };
}

SecureWriteFunction OwnedServices::secureWriteFunction() {
    return [store = QPointer<ZarnithSessionStore>(m_access.store())](const QString &key, const QByteArray &data,
                                                                     std::function<void(bool)> done) {
        if (!store)
            return;
        store->write(key, data, [done = std::move(done)](qint32 status) {
            if (done)
                done(status == ZarnithKeychain::Success);
        });
    };
}

void OwnedServices::supervisorVoiceTicket(const QJsonObject &body, VoiceTicketCompletion done, bool retry) {
    if (!m_access.signedIn() || !isClientOwner(m_crm.session())) {
        done(403, QJsonObject(), QString());
        return;
    }
    const QString token = m_crm.accessToken();
    m_http.request(
        m_crm.crmUrl(QStringLiteral("assistant/voice/ticket")), body, true, token,
        [this, body, done, retry, token](int status, const QByteArray &bytes) {
            if (status == 401 && retry) {
                if (m_crm.accessToken() != token) {
                    supervisorVoiceTicket(body, done, false);
                    return;
                }
                m_crm.refreshAccessToken([this, body, done](const ZarnithSessionRefresh::Result &result) {
                    if (result.success)
                        supervisorVoiceTicket(body, done, false);
                    else
                        done(result.status, QJsonObject(), QString());
                });
                return;
            }
            const QJsonObject answer = replyObject(bytes);
            const int mapped = isSuccessStatus(status) && !isConfirmedAnswer(answer) ? 502 : status;
            done(mapped, answer.value(QLatin1String("data")).toObject(), token);
        },
        QByteArray(), m_config.timing.voiceTicket);
}

// --- Local AI runner ------------------------------------------------------------------------------------

bool OwnedServices::isAssistantPassAllowed() const {
    return m_access.signedIn() && m_http.isTolvarHost(m_crm.crmUrl(QString()), QStringLiteral("https"));
}

void OwnedServices::requestAssistantPass(PassCompletion done) {
    if (!isAssistantPassAllowed()) {
        done(0, QString(), QString(), 0, QString());
        return;
    }
    QJsonObject body{{QStringLiteral("device"), m_access.deviceId()},
                     {QStringLiteral("access"), QStringLiteral("all")}};
    const QString renewToken = m_assistant ? m_assistant->passToken() : QString();
    if (!renewToken.isEmpty())
        body.insert(QStringLiteral("renewToken"), renewToken);
    m_crm.request(
        m_crm.crmUrl(QStringLiteral("mobile/assistant/pass")), body, true,
        [done = std::move(done)](int status, const QByteArray &bytes) {
            const QJsonObject answer = replyObject(bytes);
            const QJsonObject data = answer.value(QLatin1String("data")).toObject();
            const QJsonObject error = answer.value(QLatin1String("error")).toObject();
            done(status, data.value(QLatin1String("url")).toString(), data.value(QLatin1String("token")).toString(),
                 data.value(QLatin1String("expiresInSeconds")).toInt(0), error.value(QLatin1String("code")).toString());
        },
        true, m_config.timing.request, QByteArray());
}

void OwnedServices::endAssistantPass() {
    if (!isAssistantPassAllowed())
        return;
    m_crm.request(m_crm.crmUrl(QStringLiteral("mobile/assistant/pass/end")),
                  {{QStringLiteral("device"), m_access.deviceId()}}, true, {}, false, m_config.timing.request,
                  QByteArray());
}

void OwnedServices::sendListenerHeartbeat(const QString &listenerId, bool active) {
    if (!isAssistantPassAllowed() || listenerId.isEmpty())
        return;
    const QJsonObject body{{QStringLiteral("device"), m_access.deviceId()},
                           {QStringLiteral("action"), QStringLiteral("heartbeat")},
                           {QStringLiteral("listenerId"), listenerId},
                           {QStringLiteral("active"), active}};
    m_crm.request(m_crm.crmUrl(QStringLiteral("mobile/assistant/pass")), body, true, {}, false, m_config.timing.request,
                  QByteArray());
}
