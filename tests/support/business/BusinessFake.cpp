/*
 * Joins the fake service parts into one HTTPS server behind a proxy and hands out the
 * configuration that leads an application there. The constructor installs the parts' handlers,
 * start() opens the two ports, and only then can config() and the development file name the
 * proxy's port. Saving gathers the state of several parts in one JSON file, and restoring tries
 * that file on scratch objects before the running parts take it. startForApplication() goes
 * through these steps in order and leaves the file's path in the environment.
 */
#include "support/business/BusinessFake.hpp"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryDir>

#include <vorlane/Switchboard.hpp>

#include "support/business/AssistantMediaSeed.hpp"

// Members are built in the order the header declares them, so m_messaging exists by the time
// m_toolServer takes it. The assistant, voice, CRM pages and templates are given the first portal
// host only; value(0) yields an empty name when the list is empty.
BusinessFake::BusinessFake(QObject *parent)
    : QObject(parent)
    , m_server(hostNames(TolvarServiceConfig()))
    , m_account(TolvarServiceConfig())
    , m_messaging(QStringLiteral("chat.") + TolvarServiceConfig().domain)
    , m_chatApi(TolvarServiceConfig())
    , m_storage(TolvarServiceConfig())
    , m_liveChat(TolvarServiceConfig())
    , m_assistant(TolvarServiceConfig().portalHosts.value(0))
    , m_voice(TolvarServiceConfig().portalHosts.value(0))
    , m_social(TolvarServiceConfig())
    , m_crmPages(TolvarServiceConfig().portalHosts.value(0), TolvarServiceConfig().accountHost)
    , m_templates(TolvarServiceConfig().portalHosts.value(0))
    , m_toolServer(TolvarServiceConfig(), m_messaging) {
    m_account.install(m_server);
    m_chatApi.install(m_server);
    m_storage.install(m_server);
    BusinessFakeServices(TolvarServiceConfig()).install(m_server);
    m_liveChat.install(m_server);
    m_assistant.install(m_server);
    m_voice.install(m_server);
    m_social.install(m_server);
    m_crmPages.install(m_server);
    m_templates.install(m_server);
    m_toolServer.install(m_server);
    // A connection is offered to messaging first, and to the voice stream only when messaging does
    // not take it.
    m_server.setConnectionTaker([this](QTcpSocket *socket, const HttpRequest &request) {
        return m_messaging.take(socket, request) || m_voice.take(socket, request);
    });
}

QStringList BusinessFake::hostNames(const TolvarServiceConfig &config) {
    // A certificate wildcard stands for exactly one label: the one on the domain covers "chat." in
    // front of it, but "eu.api." puts two labels there and needs an entry of its own.
    QStringList names{
        config.domain,        QStringLiteral("*.") + config.domain,        config.provisioningHost,
        config.sipProxyHost,  QStringLiteral("chat.") + config.domain,     QStringLiteral("eu.api.") + config.domain,
        config.storageDomain, QStringLiteral("*.") + config.storageDomain, config.storageEndpointHost};
    // The object store's bucket (three labels below its domain) and a host outside the maker's domain.
    names += {BusinessFakeStorage::host(config), QString::fromLatin1(BusinessFakeStorage::kForeignHost)};
    // The signed storage of social attachments.
    names += BusinessFakeSocialStorage::host(config);
    names += BusinessFakeServices::portalHosts(config);
    // The lists may name a host more than once; the first of each stays, so the order above is
    // kept.
    names.removeDuplicates();
    return names;
}

bool BusinessFake::start() {
    // The server listens first because the proxy is told the server's port. If the server fails,
    // the proxy is not started at all.
    return m_server.listen() && m_proxy.listen(m_server.port());
}

void BusinessFake::seedForDevelopment() {
    // Every message takes reactions the way the service offers them: a team message in its conversation, an SMS in
    // the workspace only, never through the SMS provider.
    BusinessFakeReactions &reactions = m_chatApi.reactions();
    reactions.setDefaultCapabilities(QStringLiteral("team"),
                                     {{QStringLiteral("supported"), true}, {QStringLiteral("scope"), "conversation"}});
    reactions.setDefaultCapabilities(QStringLiteral("sms"), {{QStringLiteral("supported"), true},
                                                             {QStringLiteral("scope"), "workspace"},
                                                             {QStringLiteral("recipientVisible"), false},
                                                             {QStringLiteral("providerReactions"), false}});
    // The view holds a reference to the chat API's reactions, not a copy, so a row shows the
    // reactions as they are when it is asked for, including those added after seeding.
    m_messaging.history().setRowView(
        [&reactions](const QString &channel, const QJsonObject &row) { return reactions.withReactions(channel, row); });
    m_social.useDataSet(QString::fromLatin1(BusinessFakeSocial::kDevelopmentSet));
    m_liveChat.seedForDevelopment();
    // This goes into the assistant's list in memory. A later reset() of the assistant loads that
    // list from the fixtures again and so drops the conversation.
    AssistantMediaSeed::add(*this);
    m_account.setOwnerSignIn(true);
    m_templates.add(QStringLiteral("Opening hours"), QStringLiteral("We are open Monday to Friday, 8:00 to 18:00."));
    m_templates.add(QStringLiteral("Call back"),
                    QStringLiteral("Thanks for your message, we will call you back today."));
    m_templates.add(QStringLiteral("Order shipped"),
                    QStringLiteral("Your order has shipped and should arrive within two working days."));
}

QJsonObject BusinessFake::ownerLoginAnswer() {
    const HttpResponse stored = BusinessFakeServer::fixture(QStringLiteral("provisioning.zarnith.example"),
                                                            QStringLiteral("/v1/mobile/login"), "POST");
    QJsonObject answer = QJsonDocument::fromJson(stored.body).object();
    // Reading a nested object yields a copy, so the changed crm object has to be inserted into the
    // answer again. The other fields of the fixture stay as they are.
    QJsonObject crm = answer.value(QLatin1String("crm")).toObject();
    crm.insert(QStringLiteral("role"), QStringLiteral("client"));
    answer.insert(QStringLiteral("crm"), crm);
    return answer;
}

void BusinessFake::answerSignIn(const QJsonObject &answer) {
    HttpResponse response;
    response.status = 200;
    response.body = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    response.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    // The override is set on the password sign-in's path; signing in with an e-mailed code uses
    // /v1/mobile/login-code/verify instead.
    m_server.setOverride(QStringLiteral("provisioning.zarnith.example"), QStringLiteral("/v1/mobile/login"), response);
}

TolvarServiceConfig BusinessFake::config() const {
    TolvarServiceConfig config;
    // The port is known only after start(), so a configuration taken earlier leads nowhere. With
    // an HTTP proxy the client sends the host name in its CONNECT request, so the service names
    // need no entry in DNS.
    config.proxy = QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_proxy.port());
    config.caCertificates = QSslCertificate::fromPath(m_server.caFilePath(), QSsl::Pem);
    config.timing.request = 5000;
    // A lost messaging socket connects again after half a second instead of two: tests of a reconnection wait for
    // it, not for the product's delay.
    config.timing.reconnectDelay = 500;
    // Link previews check the addresses of a link's host: the fake's outside hosts get public
    // documentation addresses, and the proxy still carries the connection.
    config.hostAddresses.insert(QString::fromLatin1(BusinessFakeStorage::kForeignHost), QStringLiteral("203.0.113.10"));
    config.hostAddresses.insert(config.publicMediaHost, QStringLiteral("203.0.113.20"));
    return config;
}

namespace {
// QSaveFile writes to a temporary file and commit() renames it over the target. A failed write
// makes commit() return false, which is why write() is not checked, and an earlier file at that
// path then stays whole.
bool writeFile(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}
} // namespace

bool BusinessFake::saveState(const QString &path) {
    // The keys must match those restoreState() reads. Assistant conversations, account tokens and
    // message templates are not part of the state.
    const QJsonObject state{{QStringLiteral("history"), m_messaging.history().saved()},
                            {QStringLiteral("reactions"), m_chatApi.reactions().saved()},
                            {QStringLiteral("storage"), m_storage.saved()},
                            {QStringLiteral("liveChat"), m_liveChat.saved()},
                            {QStringLiteral("social"), m_social.saved()},
                            {QStringLiteral("uploads"), m_chatApi.uploads()}};
    return writeFile(path, QJsonDocument(state).toJson(QJsonDocument::Compact));
}

bool BusinessFake::restoreState(const QString &path) {
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file that is not a JSON object turns into an empty object here, which then fails the check
    // for "uploads" below.
    const QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
    // Checked whole before anything changes.
    BusinessFakeChatHistory history(QStringLiteral("chat.") + TolvarServiceConfig().domain);
    // These scratch objects get the same host and configuration as the running parts, so a saved
    // section is judged under the same conditions.
    BusinessFakeReactions reactions(QStringLiteral("chat.") + TolvarServiceConfig().domain);
    BusinessFakeStorage storage{TolvarServiceConfig()};
    BusinessFakeLiveChat liveChat{TolvarServiceConfig()};
    BusinessFakeSocial social{TolvarServiceConfig()};
    // "uploads", "history", "reactions" and "storage" are required, while "liveChat" and "social"
    // may be absent but must restore when present. One bad section refuses the whole file, and up
    // to here only scratch objects have changed.
    if (!state.value(QLatin1String("uploads")).isDouble() ||
        (state.contains(QLatin1String("liveChat")) &&
         !liveChat.restore(state.value(QLatin1String("liveChat")).toObject())) ||
        (state.contains(QLatin1String("social")) && !social.restore(state.value(QLatin1String("social")).toObject())) ||
        !history.restore(state.value(QLatin1String("history")).toObject()) ||
        !reactions.restore(state.value(QLatin1String("reactions")).toObject()) ||
        !storage.restore(state.value(QLatin1String("storage")).toObject()))
        return false;
    // The results are not looked at again, as the scratch objects have just accepted these same
    // sections.
    m_messaging.history().restore(state.value(QLatin1String("history")).toObject());
    m_chatApi.reactions().restore(state.value(QLatin1String("reactions")).toObject());
    m_storage.restore(state.value(QLatin1String("storage")).toObject());
    // A state without the live chat or the social inbox leaves its seed.
    if (state.contains(QLatin1String("liveChat")))
        m_liveChat.restore(state.value(QLatin1String("liveChat")).toObject());
    if (state.contains(QLatin1String("social")))
        m_social.restore(state.value(QLatin1String("social")).toObject());
    // The check above made sure this is a number. toInt() takes whole numbers only: 3 gives 3,
    // while 2.5 would give 0.
    m_chatApi.setUploads(state.value(QLatin1String("uploads")).toInt());
    return true;
}

bool BusinessFake::writeDevelopmentFile(const QString &path) const {
    // Needs a started fake, since config() puts the proxy's port into the file.
    return writeFile(path, config().toJson(m_server.caFilePath()));
}

bool BusinessFake::writeSwitchboardDescription(const QString &path) const {
    return writeFile(path, m_account.switchboardDescription());
}

BusinessFake *BusinessFake::startForApplication(QObject *owner) {
    auto *fake = new BusinessFake(owner);
    auto *folder = new QTemporaryDir();
    // The folder and its files live exactly as long as the fake. QTemporaryDir removes them when
    // it is deleted, so the path in the environment stops being valid once the fake is gone.
    QObject::connect(fake, &QObject::destroyed, [folder] { delete folder; });
    const QString file = folder->filePath(QStringLiteral("business-dev.json"));
    const QString network = folder->filePath(QStringLiteral("sip-network.json"));
    // The order matters: the development file needs the port from start(), and the switchboard
    // loads the description that was written just before.
    if (!fake->start() || !fake->writeDevelopmentFile(file) || !fake->writeSwitchboardDescription(network) ||
        !vorlane::Switchboard::instance().loadDescription(network.toStdString())) {
        // Deleting the fake also takes it out of the owner's children and, through destroyed,
        // removes the temporary folder.
        delete fake;
        return nullptr;
    }
    // Set only after each step has succeeded, so a failed start leaves the variable as it was.
    qputenv("TOLVAR_BUSINESS_ENV", file.toUtf8());
    return fake;
}
