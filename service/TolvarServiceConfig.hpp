#pragma once

#include <QHash>
#include <QList>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <optional>

class QSslConfiguration;

// Where the business services live and how long their timers wait. The defaults name hosts under the
// reserved ".example" domain; a development file (TOLVAR_BUSINESS_ENV) or a test replaces them.
class TolvarServiceConfig {
public:
    // Intervals and limits in milliseconds.
    struct Timing {
        int provisioningRetry = 15000;
        int reconnectDelay = 2000;
        int reload = 250;
        int directory = 30000;
        int presence = 30000;
        int lineNumber = 60000;
        int typing = 1000;
        // The shortest time between the user's typing notices, and how long a teammate's typing lasts.
        int typingNotice = 3000;
        int typingLasts = 6000;
        int countdownTick = 1000;
        int request = 20000;
        int pingInterval = 30000;
        int pongDeadline = 15000;
        // The messaging socket: the longest reconnect delay, the retry after a refused bootstrap answer
        // and the time-out of one JSON-RPC call.
        int reconnectDelayMax = 30000;
        int bootstrapRetry = 15000;
        int rpcTimeout = 20000;
        // Sending: how long an SMS waits for its receipt, the reload after a delivered SMS, and the step
        // between the room reads that confirm a team message (500, 1000 and 1500 ms apart).
        int smsReceipt = 5000;
        int smsReload = 5000;
        int teamReceiptStep = 500;
        // The local AI runner: periodic and quick re-checks, heartbeat, the check after start-up and the
        // time limits of its three tool probes.
        int assistantRecheck = 1800000;
        int assistantQuickRecheck = 15000;
        int assistantHeartbeat = 20000;
        int assistantStartupCheck = 3000;
        int assistantVersionProbe = 10000;
        int assistantSignInProbe = 15000;
        int assistantListProbe = 45000;
        // Requests of the owned services that wait longer than `request`: live chat's "send", social's
        // "media-complete", the supervisor's calls and its "chat", and the voice ticket.
        int liveChatSend = 40000;
        int socialMediaComplete = 90000;
        int supervisor = 30000;
        int supervisorChat = 120000;
        int voiceTicket = 30000;
        // How long a voice session may take from opening its stream to listening.
        int voiceConnect = 25000;
        // The supervisor's timers: notification status (or a new entry), reply poll and draft save.
        int supervisorStatus = 30000;
        int supervisorPoll = 4000;
        int supervisorSave = 350;
        // A supervisor delivery lost in transport and not confirmed by a read within this time is put
        // back in the outbox, paused, for the user to retry under the same request id.
        int supervisorUnconfirmed = 120000;
        // Wait before an attachment upload step the server answered as busy is sent again.
        int supervisorTransferRetry = 2000;
        // The poll while the server verifies an uploaded attachment, and how long a part upload or a media
        // download may go without progress.
        int supervisorTransferPoll = 2000;
        int supervisorTransferStall = 60000;
    };

    // The maker's domain, lower case: every business host is this name or below it.
    QString domain = QStringLiteral("zarnith.example");
    QString provisioningHost = QStringLiteral("provisioning.zarnith.example");
    QString sipProxyHost = QStringLiteral("sip.zarnith.example");
    // The two CRM portal hosts.
    QStringList portalHosts{QStringLiteral("app.zarnith.example"), QStringLiteral("crm.zarnith.example")};
    // The maker's account host, where CRM users sign in.
    QString accountHost = QStringLiteral("account.zarnith.example");
    // The object-storage provider's domain for signed upload links.
    QString storageDomain = QStringLiteral("objects.example");
    // The attachment bucket of the assistant's signed storage links: the endpoint host of path-style
    // links and the bucket name; virtual-hosted links use the bucket host.
    QString storageEndpointHost = QStringLiteral("s3.eu-1.objects.example");
    QString storageBucket = QStringLiteral("bucket");
    // The maker's public-media host: links to shared media of the assistant's replies.
    QString publicMediaHost = QStringLiteral("media.zarnith.example");
    // The maker's tool server (MCP) that local AI tools connect to: "mcp." below the domain.
    QString toolServerHost = QStringLiteral("mcp.zarnith.example");
    // The tool makers' install scripts and setup pages that the AI-integration page shows; fixed addresses.
    QString claudeInstallScript = QStringLiteral("https://claude.ai/install.ps1");
    QString claudeSetupPage = QStringLiteral("https://code.claude.com/docs/en/setup");
    QString codexInstallScript = QStringLiteral("https://chatgpt.com/codex/install.ps1");
    QString codexSetupPage = QStringLiteral("https://developers.openai.com/codex/cli");
    // Development and tests only: addresses that host names resolve to for link previews, in place of the
    // system's resolver (a test gives the fake's hosts public documentation addresses this way).
    QHash<QString, QString> hostAddresses;
    Timing timing;

    // Development and tests only: a proxy for the business side's own network objects and extra
    // certificate authorities trusted by them (never process-wide).
    QNetworkProxy proxy{QNetworkProxy::DefaultProxy};
    QList<QSslCertificate> caCertificates;
    // The development file these values came from, empty for the defaults.
    QString sourceFile;

    // Reads a development file (JSON written by the local fake of the maker's servers). False with an
    // error text when the file cannot be used; the object is then unchanged.
    bool load(const QString &path, QString *error = nullptr);
    // Serialises the values that a development file carries; `caFile` names the CA certificate file.
    [[nodiscard]] QByteArray toJson(const QString &caFile) const;
    // The defaults, or the file named by TOLVAR_BUSINESS_ENV; logs one line when a file is used.
    [[nodiscard]] static TolvarServiceConfig fromEnvironment();
    // The proxy of the file named by TOLVAR_BUSINESS_ENV, read without a log line; the default proxy without one.
    [[nodiscard]] static QNetworkProxy proxyFromEnvironment();

    // The host of virtual-hosted bucket links: the bucket name followed by the endpoint host.
    [[nodiscard]] QString storageBucketHost() const { return storageBucket + QLatin1Char('.') + storageEndpointHost; }
    // The tool server's address: https on its host with the path "/mcp".
    [[nodiscard]] QString toolServerUrl() const { return QStringLiteral("https://%1/mcp").arg(toolServerHost); }

    // TLS settings of one business request: the system's authorities plus the extra ones.
    [[nodiscard]] QSslConfiguration sslConfiguration() const;
    // What a connection made later is given: the configuration above with extra authorities, else none, for Qt's
    // default made as it connects (any TLS configuration made earlier starts the TLS library at once).
    [[nodiscard]] std::optional<QSslConfiguration> connectionTls() const;
    [[nodiscard]] bool hasExtraAuthorities() const { return !caCertificates.isEmpty(); }
};
