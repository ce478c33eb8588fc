/*
 * Fetches a configuration document at start, merges it into the core's configuration and takes the
 * core from Configuring to On; separately, it compares a published version with the running one.
 * setUri() stores the address, run() reads it back and gets the document from a file or over HTTP,
 * and finish() merges and reports. The core reaches On whether or not the document could be used.
 * A successful merge removes the stored address, while a failed one leaves it for the next start.
 * Outcomes go to the listeners from work handed to the core's post(), not from inside the network
 * callbacks.
 */
#include "core/ProvisioningEngine.hpp"

#include <QFile>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>
#include <QVersionNumber>

#include <set>

#include "account/AccountEngine.hpp"
#include "core/ConfigSections.hpp"
#include "core/CorePrivate.hpp"
#include "core/ProvisionedDocument.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/CoreListener.hpp"
#include "vorlane/LoggingService.hpp"

namespace vorlane {

namespace {

// In bytes: 1 << 20 is 1048576, or 1 MiB.
constexpr int kMaxDocumentSize = 1 << 20;
constexpr const char *kProvisioningKey = "config-uri";
#if defined(Q_OS_WIN)
constexpr const char *kPlatform = "windows";
#elif defined(Q_OS_MACOS)
constexpr const char *kPlatform = "macos";
#else
constexpr const char *kPlatform = "linux";
#endif

void logProvisioning(LogLevel level, const std::string &text) {
    LoggingService::get()->log("vorlane", level, text);
}

// A file:// address of a readable file, or an http(s) address with a host.
bool isUsableAddress(const QUrl &url) {
    if (!url.isValid())
        return false;
    // Opened on trial to prove that it can be read; the temporary QFile closes it again at once.
    if (url.isLocalFile())
        return QFile(url.toLocalFile()).open(QIODevice::ReadOnly);
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
}

// An https request that also trusts the core's root CA file.
QNetworkRequest makeRequest(const QUrl &url, const std::string &rootCa) {
    QNetworkRequest request(url);
    // In milliseconds. When no bytes move for 30 seconds Qt aborts the transfer, which then
    // arrives as a finished reply with an error.
    request.setTransferTimeout(30000);
    if (!rootCa.empty() && url.scheme() == QLatin1String("https")) {
        const auto extra = QSslCertificate::fromPath(QString::fromStdString(rootCa));
        if (!extra.isEmpty()) {
            // setSslConfiguration() replaces the request's whole TLS setup, so the extra
            // certificates are added to a copy of the default one and the usual authorities stay
            // valid.
            QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
            ssl.addCaCertificates(extra);
            request.setSslConfiguration(ssl);
        }
    }
    return request;
}

// The status attribute reads as 0 when no HTTP answer came, and is then left out. A 404 gives
// "Fetch failed (network error 203, HTTP 404)", a refused connection "Fetch failed (network error
// 1)".
std::string describeFailure(QNetworkReply *reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    std::string reason = "Fetch failed (network error " + std::to_string(int(reply->error()));
    if (status > 0)
        reason += ", HTTP " + std::to_string(status);
    return reason + ")";
}

// Accounts are told apart by the bare URI of their identity address; one without an identity is
// left out. finish() compares this set from before the merge with the accounts after it.
std::set<std::string> identities(const std::list<std::shared_ptr<Account>> &accounts) {
    std::set<std::string> out;
    for (const auto &account : accounts)
        if (auto identity = account->getParams()->getIdentityAddress())
            out.insert(identity->asStringUriOnly());
    return out;
}

} // namespace

ProvisioningEngine::ProvisioningEngine(CorePrivate &core)
    : m_core(core) {}

// Kept in the configuration, so that the new core of a restart finds it.
int ProvisioningEngine::setUri(const std::string &uri) {
    // Checked before anything is stored, so a refused address, an empty one included, leaves the
    // former one in place.
    if (!isUsableAddress(QUrl(QString::fromStdString(uri))))
        return -1;
    m_core.config->setString(section::kMisc, kProvisioningKey, uri);
    m_core.config->sync();
    return 0;
}

std::string ProvisioningEngine::uri() const {
    return m_core.config->getString(section::kMisc, kProvisioningKey, "");
}

void ProvisioningEngine::run() {
    // Set before the fetch begins: finish() goes on only while this state holds, which is how a
    // stop during the fetch drops the late result.
    m_core.globalState = GlobalState::Configuring;
    auto self = m_core.core();
    m_core.listeners.notify(
        [&](CoreListener &l) { l.onGlobalStateChanged(self, GlobalState::Configuring, "Configuring"); });

    const QUrl url(QString::fromStdString(uri()));
    if (url.isLocalFile()) {
        QFile file(url.toLocalFile());
        const bool read = file.open(QIODevice::ReadOnly) && file.size() <= kMaxDocumentSize;
        const QByteArray content = read ? file.readAll() : QByteArray();
        // Handed to post() as a network result is, so both sources end on the same path.
        m_core.post([this, read, content] {
            finish(read, content.toStdString(), read ? std::string() : "Cannot read the file");
        });
        return;
    }
    QNetworkReply *reply = m_core.networkManager()->get(makeRequest(url, m_core.rootCa));
    m_fetch = reply;
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
        // The reply is still emitting this signal, so it may only be deleted later. The body and
        // the failure text are copied out, because the posted call can run after the reply is
        // gone.
        reply->deleteLater();
        const bool ok = reply->error() == QNetworkReply::NoError;
        const QByteArray content = ok ? reply->read(kMaxDocumentSize) : QByteArray();
        const std::string reason = ok ? std::string() : describeFailure(reply);
        m_core.post([this, ok, content, reason] { finish(ok, content.toStdString(), reason); });
    });
}

void ProvisioningEngine::finish(bool fetched, const std::string &content, const std::string &reason) {
    if (m_core.globalState != GlobalState::Configuring)
        return; // stopped meanwhile
    std::string failure = reason;
    const QByteArray document = QByteArray::fromStdString(content);
    if (fetched) {
        const auto accounts = m_core.accountEngine();
        // Has to be taken before the merge and the reload, since new accounts are found by
        // difference: with A stored before and A and B afterwards, only B is announced.
        const auto before = identities(accounts->getAccountList());
        // An unreadable document becomes a failure text here and then takes the same ending as a
        // failed fetch.
        failure = provisioned::merge(*m_core.config, document);
        // Accounts the document defines replace the stored ones.
        if (failure.empty() && document.contains("proxy_"))
            accounts->load();
        if (failure.empty()) {
            // Applied once: a later restart does not fetch again.
            m_core.config->cleanEntry(section::kMisc, kProvisioningKey);
            m_core.config->sync();
            std::list<std::shared_ptr<Account>> added;
            for (const auto &account : accounts->getAccountList())
                if (auto identity = account->getParams()->getIdentityAddress();
                    identity && !before.count(identity->asStringUriOnly()))
                    added.push_back(account);
            m_core.post([this, added] {
                auto self = m_core.core();
                for (const auto &account : added)
                    m_core.listeners.notify([&](CoreListener &l) { l.onAccountAdded(self, account); });
            });
        }
    }
    if (!failure.empty())
        logProvisioning(LogLevel::Warning, "Remote provisioning failed: " + failure);
    // The ending is the same after success and failure, so an unreachable address does not keep
    // the core from starting. Listeners hear the configuring status first; the state is already On
    // when they are told of it, and the account engine is started last.
    auto self = m_core.core();
    const auto status = failure.empty() ? ConfiguringState::Successful : ConfiguringState::Failed;
    m_core.listeners.notify([&](CoreListener &l) { l.onConfiguringStatus(self, status, failure); });
    m_core.globalState = GlobalState::On;
    m_core.listeners.notify([&](CoreListener &l) { l.onGlobalStateChanged(self, GlobalState::On, "Ready"); });
    m_core.accountEngine()->onCoreOn();
}

void ProvisioningEngine::checkForUpdate(const std::string &currentVersion) {
    // Captured by value in the reply's handler, which runs after checkForUpdate() has returned.
    const auto report = [this](VersionUpdateCheckResult result, const std::string &version, const std::string &url) {
        m_core.post([this, result, version, url] {
            auto self = m_core.core();
            m_core.listeners.notify(
                [&](CoreListener &l) { l.onVersionUpdateCheckResultReceived(self, result, version, url); });
        });
    };
    QString root = QString::fromStdString(m_core.config->getString(section::kMisc, "version_check_url_root", ""));
    // Trailing slashes go so that the join below has exactly one: a root ending in "/v//" leads to
    // "/v/linux.txt" on Linux. A root made only of slashes becomes empty and is refused like a
    // missing one.
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    const QUrl url(root + QLatin1Char('/') + QLatin1String(kPlatform) + QStringLiteral(".txt"));
    if (root.isEmpty() || !url.isValid() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        report(VersionUpdateCheckResult::Error, "", "");
        return;
    }
    // One check at a time. The aborted reply finishes with an error, so the older check still
    // reports Error to the listeners.
    if (m_versionCheck)
        m_versionCheck->abort();
    QNetworkReply *reply = m_core.networkManager()->get(makeRequest(url, m_core.rootCa));
    m_versionCheck = reply;
    const QVersionNumber current = QVersionNumber::fromString(QString::fromStdString(currentVersion));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, report, current] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            logProvisioning(LogLevel::Warning, "Version check failed: " + describeFailure(reply));
            report(VersionUpdateCheckResult::Error, "", "");
            return;
        }
        // "<version> <url>"
        const QStringList fields =
            QString::fromUtf8(reply->read(4096)).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Parsing stops at the first part that is not a number: "5.2.1-beta" counts as 5.2.1, and
        // text without a leading number gives a null version, which is reported as Error.
        const QVersionNumber latest = fields.isEmpty() ? QVersionNumber() : QVersionNumber::fromString(fields[0]);
        if (latest.isNull()) {
            report(VersionUpdateCheckResult::Error, "", "");
            return;
        }
        const std::string address = fields.size() > 1 ? fields[1].toStdString() : std::string();
        // Segments are compared as numbers, so 5.10.0 is newer than 5.9.3. An empty currentVersion
        // is a null version, which orders below a published one.
        if (QVersionNumber::compare(latest, current) > 0)
            report(VersionUpdateCheckResult::NewVersionAvailable, fields[0].toStdString(), address);
        else
            report(VersionUpdateCheckResult::UpToDate, fields[0].toStdString(), address);
    });
}

} // namespace vorlane
