/*
 * Builds the hosts, timers, proxy and extra certificates that the business services run with, by
 * laying a JSON file over the built-in defaults. fromEnvironment starts from the defaults and
 * calls load, which fills a copy and puts it in place once its checks have passed; the small
 * readers in the unnamed namespace turn JSON values into fields. toJson writes hosts, addresses
 * and proxy under the keys that load reads. proxyFromEnvironment reads the same file separately,
 * for the proxy alone, while sslConfiguration and connectionTls turn the loaded certificates into
 * TLS settings.
 */
#include "service/TolvarServiceConfig.hpp"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslConfiguration>
#include <QUrl>

namespace {
constexpr auto kEnvironmentVariable = "TOLVAR_BUSINESS_ENV";

// Trims and lower-cases the value, so that the spelling in the file does not matter. The fallback
// covers a missing key or a value of another type, not an empty string: "" stays empty, which is
// how load can notice a blank domain.
QString hostValue(const QJsonObject &object, const char *key, const QString &fallback) {
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString().trimmed().toLower() : fallback;
}

// The "proxy" value ("host:port"), when there is one; false when it cannot be used.
bool readProxy(const QJsonObject &object, QNetworkProxy &proxy) {
    // toString() is empty for a missing key and for a value that is no string, so both count as no
    // proxy and leave the caller's value untouched.
    const QString text = object.value(QLatin1String("proxy")).toString();
    if (text.isEmpty())
        return true;
    // With a scheme in front, QUrl splits the text into host and port: "localhost:8080" gives port
    // 8080, while "localhost" alone gives port -1 and is refused.
    const QUrl url = QUrl::fromUserInput(QStringLiteral("http://") + text);
    if (!url.isValid() || url.port() <= 0)
        return false;
    proxy = QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port()));
    return true;
}

void readTiming(const QJsonObject &object, TolvarServiceConfig::Timing &timing) {
    const auto read = [&object](const char *key, int &target) {
        const QJsonValue value = object.value(QLatin1String(key));
        // toInt(-1) also yields -1 for a fraction or a number beyond int, so those are ignored
        // like zero and negatives: "reload": 400 replaces 250, while 0 or 2.5 leaves 250 in place.
        if (value.isDouble() && value.toInt(-1) > 0)
            target = value.toInt();
    };
    read("provisioningRetry", timing.provisioningRetry);
    read("reconnectDelay", timing.reconnectDelay);
    read("reload", timing.reload);
    read("directory", timing.directory);
    read("presence", timing.presence);
    read("lineNumber", timing.lineNumber);
    read("typing", timing.typing);
    read("countdownTick", timing.countdownTick);
    read("request", timing.request);
    read("pingInterval", timing.pingInterval);
    read("pongDeadline", timing.pongDeadline);
    read("reconnectDelayMax", timing.reconnectDelayMax);
    read("bootstrapRetry", timing.bootstrapRetry);
    read("rpcTimeout", timing.rpcTimeout);
    read("smsReceipt", timing.smsReceipt);
    read("smsReload", timing.smsReload);
    read("teamReceiptStep", timing.teamReceiptStep);
    read("assistantRecheck", timing.assistantRecheck);
    read("assistantQuickRecheck", timing.assistantQuickRecheck);
    read("assistantHeartbeat", timing.assistantHeartbeat);
    read("assistantStartupCheck", timing.assistantStartupCheck);
    read("assistantVersionProbe", timing.assistantVersionProbe);
    read("assistantSignInProbe", timing.assistantSignInProbe);
    read("assistantListProbe", timing.assistantListProbe);
    read("liveChatSend", timing.liveChatSend);
    read("socialMediaComplete", timing.socialMediaComplete);
    read("supervisor", timing.supervisor);
    read("supervisorChat", timing.supervisorChat);
    read("voiceTicket", timing.voiceTicket);
    read("voiceConnect", timing.voiceConnect);
    read("supervisorStatus", timing.supervisorStatus);
    read("supervisorPoll", timing.supervisorPoll);
    read("supervisorSave", timing.supervisorSave);
    read("supervisorUnconfirmed", timing.supervisorUnconfirmed);
    read("supervisorTransferRetry", timing.supervisorTransferRetry);
    read("supervisorTransferPoll", timing.supervisorTransferPoll);
    read("supervisorTransferStall", timing.supervisorTransferStall);
}
} // namespace

bool TolvarServiceConfig::load(const QString &path, QString *error) {
    const auto failWith = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(QStringLiteral("cannot read %1").arg(path));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Valid JSON with an array at the top fails here too, although the parser then reports no
    // error.
    if (!document.isObject())
        return failWith(QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString()));
    const QJsonObject object = document.object();

    // Everything is read into this copy, so an early return below leaves the object as it was.
    TolvarServiceConfig next = *this;
    next.domain = hostValue(object, "domain", domain);
    next.provisioningHost = hostValue(object, "provisioningHost", provisioningHost);
    next.sipProxyHost = hostValue(object, "sipProxyHost", sipProxyHost);
    // The fallback is built from next.domain, so the domain has to be read first. A file with only
    // "domain": "fake.test" gives account.fake.test, media.fake.test and mcp.fake.test, but
    // provisioningHost and sipProxyHost keep their previous values.
    next.accountHost = hostValue(object, "accountHost", QStringLiteral("account.") + next.domain);
    next.storageDomain = hostValue(object, "storageDomain", storageDomain);
    next.storageEndpointHost = hostValue(object, "storageEndpointHost", storageEndpointHost);
    next.publicMediaHost = hostValue(object, "publicMediaHost", QStringLiteral("media.") + next.domain);
    // Read without hostValue, so the bucket name keeps its case.
    next.storageBucket = object.value(QLatin1String("storageBucket")).toString(storageBucket);
    next.toolServerHost = hostValue(object, "toolServerHost", QStringLiteral("mcp.") + next.domain);
    if (object.value(QLatin1String("portalHosts")).isArray()) {
        // An array in the file replaces the whole list, even when it is empty; the host addresses
        // below are instead merged into the existing ones, key by key.
        next.portalHosts.clear();
        for (const QJsonValue &host : object.value(QLatin1String("portalHosts")).toArray())
            next.portalHosts.append(host.toString().trimmed().toLower());
    }
    const QJsonObject addresses = object.value(QLatin1String("hostAddresses")).toObject();
    for (auto entry = addresses.begin(); entry != addresses.end(); ++entry)
        next.hostAddresses.insert(entry.key().trimmed().toLower(), entry.value().toString().trimmed());
    if (next.domain.isEmpty())
        return failWith(QStringLiteral("%1 names no domain").arg(path));
    readTiming(object.value(QLatin1String("timing")).toObject(), next.timing);

    if (!readProxy(object, next.proxy))
        return failWith(QStringLiteral("%1 names an unusable proxy").arg(path));
    const QString caFile = object.value(QLatin1String("caFile")).toString();
    if (!caFile.isEmpty()) {
        // The list comes back empty both for a missing file and for one without a PEM certificate.
        // A relative path is resolved against the working directory, not against the folder of the
        // JSON file.
        next.caCertificates = QSslCertificate::fromPath(caFile, QSsl::Pem);
        if (next.caCertificates.isEmpty())
            return failWith(QStringLiteral("%1 names no readable certificate in %2").arg(path, caFile));
    }
    next.sourceFile = path;
    *this = next;
    return true;
}

QByteArray TolvarServiceConfig::toJson(const QString &caFile) const {
    QJsonObject object{{QStringLiteral("domain"), domain},
                       {QStringLiteral("provisioningHost"), provisioningHost},
                       {QStringLiteral("sipProxyHost"), sipProxyHost},
                       {QStringLiteral("portalHosts"), QJsonArray::fromStringList(portalHosts)},
                       {QStringLiteral("accountHost"), accountHost},
                       {QStringLiteral("storageDomain"), storageDomain},
                       {QStringLiteral("storageEndpointHost"), storageEndpointHost},
                       {QStringLiteral("storageBucket"), storageBucket},
                       {QStringLiteral("publicMediaHost"), publicMediaHost},
                       {QStringLiteral("toolServerHost"), toolServerHost}};
    if (!hostAddresses.isEmpty()) {
        QJsonObject addresses;
        for (auto entry = hostAddresses.begin(); entry != hostAddresses.end(); ++entry)
            addresses.insert(entry.key(), entry.value());
        object.insert(QStringLiteral("hostAddresses"), addresses);
    }
    // A default proxy has no address to write, so the key is left out; otherwise the text has the
    // "host:port" form that readProxy takes apart.
    if (proxy.type() == QNetworkProxy::HttpProxy)
        object.insert(QStringLiteral("proxy"), QStringLiteral("%1:%2").arg(proxy.hostName()).arg(proxy.port()));
    // The path comes from the caller because the object keeps the parsed certificates, not the
    // file they were read from.
    if (!caFile.isEmpty())
        object.insert(QStringLiteral("caFile"), caFile);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

TolvarServiceConfig TolvarServiceConfig::fromEnvironment() {
    TolvarServiceConfig config;
    const QString path = qEnvironmentVariable(kEnvironmentVariable);
    if (path.isEmpty())
        return config;
    QString error;
    // After a failed load, config still holds the defaults, so the warning is the only effect and
    // the caller gets a usable object. The port is a number and takes its own arg() call, which
    // fills the %4 left by the three strings.
    if (config.load(path, &error))
        qInfo().noquote() << QStringLiteral("[TolvarServiceConfig]: Business services use the development "
                                            "environment of %1 (domain %2, proxy %3:%4)")
                                 .arg(path, config.domain, config.proxy.hostName())
                                 .arg(config.proxy.port());
    else
        qWarning().noquote()
            << QStringLiteral("[TolvarServiceConfig]: Development environment not used: %1").arg(error);
    return config;
}

// Read before the application object exists: the file's certificates stay unread, since loading the TLS
// backend this early warns.
QNetworkProxy TolvarServiceConfig::proxyFromEnvironment() {
    QNetworkProxy proxy(QNetworkProxy::DefaultProxy);
    QFile file(qEnvironmentVariable(kEnvironmentVariable));
    // The name is tested first because opening a QFile without one makes Qt print a warning.
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return proxy;
    // Text that does not parse gives an empty object, in which readProxy finds no proxy, so the
    // default is returned.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    return readProxy(object, proxy) ? proxy : QNetworkProxy(QNetworkProxy::DefaultProxy);
}

QSslConfiguration TolvarServiceConfig::sslConfiguration() const {
    // This is a copy of Qt's default, so the authorities added below do not reach other
    // connections.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (!caCertificates.isEmpty())
        configuration.addCaCertificates(caCertificates);
    return configuration;
}

std::optional<QSslConfiguration> TolvarServiceConfig::connectionTls() const {
    if (!hasExtraAuthorities())
        return std::nullopt;
    return sslConfiguration();
}
