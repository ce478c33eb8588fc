// Authentication requests, remote provisioning, version check and configuration migration of CoreModel.
#include "model/core/CoreModel.hpp"

#include <QUrl>

#include "framework/file/Paths.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/auth/OIDCModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Config.hpp>

namespace {
// Configuration version that migrate() brings a file up to and then stores. Raise it together with
// each new migration step: a file already marked 7 returns early there and would miss a step added
// without a new number.
constexpr int kRcVersion = 7;

// Provisioning is accepted from an https server or a local file only: plain http could be altered on the way.
// A one-letter scheme is the drive of a Windows path.
bool isAllowedProvisioningScheme(const QUrl &url) {
    // A file URL passes by the first test. "C:/cfg/a.xml" parses with scheme "c", size 1, and
    // passes by the second. "http" fails all three, and so does a bare "a.xml", whose scheme is
    // empty with size 0; useFetchConfig() therefore resolves relative names before it asks.
    return url.isLocalFile() || url.scheme().size() == 1 ||
           url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}
} // namespace

// Forwards every request as a signal, but a Bearer request that names an authorization server
// first gets its own OIDCModel. That model is a child of this object and is entered in
// m_openIdConnections, which refreshOidcRemainingTime(), getOidcModels() and clearOidcModels()
// walk. A null authInfo skips the OIDC part.
void CoreModel::onAuthenticationRequested(const std::shared_ptr<vorlane::Core> &core,
                                          const std::shared_ptr<vorlane::AuthInfo> &authInfo,
                                          vorlane::AuthMethod method) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (method == vorlane::AuthMethod::Bearer && authInfo) {
        const QString server = Utils::fromCoreString(authInfo->getAuthorizationServer());
        const QString username = Utils::fromCoreString(authInfo->getUsername());
        const QString realm = Utils::fromCoreString(authInfo->getRealm());
        if (!server.isEmpty()) {
            qDebug().noquote() << logFormat().arg(
                QStringLiteral("onAuthenticationRequested for Bearer. Initialize OpenID connection for ") + username +
                QLatin1Char('@') + realm + QStringLiteral(" at ") + server);
            // User "u", realm "r" and server "s" give "u@r s", so the same user on two servers has
            // two entries, while a repeated request for the same three values takes over the
            // existing one.
            const QString key = username + QLatin1Char('@') + realm + QLatin1Char(' ') + server;
            auto *oidc = new OIDCModel(authInfo, this);
            m_openIdConnections[key] = oidc;

            connect(oidc, &OIDCModel::timeoutTimerStarted, this, [this] {
                checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
                emit timeoutTimerStarted();
                qDebug().noquote() << logFormat().arg(QStringLiteral("start refresh timer"));
            });
            connect(oidc, &OIDCModel::requestFailed, this, [this, oidc](const QString &error) {
                checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
                qWarning().noquote() << logFormat().arg(QStringLiteral("Request failed ") + error);
                emit oidcRequestFailed(error);
                oidc->forceTimeout();
            });
            connect(oidc, &OIDCModel::finished, this, [this, oidc] {
                checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
                qInfo().noquote() << logFormat().arg(QStringLiteral("Request finished"));
                // A finished sign-in is never used again.
                for (auto it = m_openIdConnections.begin(); it != m_openIdConnections.end();) {
                    // Null entries, left by models already destroyed, are swept out in the same
                    // pass. erase() returns the following element, so the iterator must not be
                    // advanced again after it.
                    if (it.value() == oidc || it.value().isNull())
                        it = m_openIdConnections.erase(it);
                    else
                        ++it;
                }
            });
            // The timer can already be running when the constructor returns, and its start signal
            // then came before the connect above. It is announced here instead.
            if (oidc->isTimerActive())
                emit timeoutTimerStarted();
            connect(oidc, &OIDCModel::timeoutTimerStopped, this, &CoreModel::timeoutTimerStopped);
            // With oidc as context object, Qt drops this connection when the model is destroyed,
            // so the captured pointer is not used after that. One forceOidcTimeout signal reaches
            // all models still connected, and those with a stopped timer ignore it.
            connect(this, &CoreModel::forceOidcTimeout, oidc, [this, oidc] {
                qDebug().noquote() << logFormat().arg(QStringLiteral("Force OIDC timeout"));
                if (oidc->isTimerActive())
                    oidc->forceTimeout();
            });
            // A listener that could not listen failed inside the constructor, before anything was connected:
            // relay that failure, let the library stop waiting, and drop the model that nothing else deletes.
            if (!oidc->isListening()) {
                // Removed before the failure is emitted, so a handler that lists the models no
                // longer finds this one. The deletion comes last because the error text and
                // authInfo are still needed in between.
                m_openIdConnections.remove(key);
                qWarning().noquote() << logFormat().arg(QStringLiteral("Request failed ") +
                                                        oidc->getConstructionError());
                emit oidcRequestFailed(oidc->getConstructionError());
                if (m_core)
                    m_core->abortAuthentication(authInfo);
                oidc->deleteLater();
            }
        }
    }
    emit authenticationRequested(core, authInfo, method);
}

// Emits once for each model whose timer runs. The signal carries the remaining time alone, so with
// two pending sign-ins a receiver gets two values and cannot tell them apart.
void CoreModel::refreshOidcRemainingTime() {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    for (const auto &oidc : std::as_const(m_openIdConnections))
        if (oidc && oidc->isTimerActive())
            emit oidcRemainingTimeBeforeTimeoutChanged(oidc->getRemainingTime());
}

// The returned pointers stay owned by this object and its models can be deleted later through
// clearOidcModels(), so callers should not keep them.
QList<OIDCModel *> CoreModel::getOidcModels() const {
    QList<OIDCModel *> models;
    for (const auto &oidc : m_openIdConnections)
        if (oidc)
            models << oidc.data();
    return models;
}

// deleteLater() leaves the destruction to the event loop, while the map is emptied at once:
// getOidcModels() returns an empty list as soon as this returns, although the objects may still
// exist.
void CoreModel::clearOidcModels() {
    for (const auto &oidc : std::as_const(m_openIdConnections))
        if (oidc)
            oidc->deleteLater();
    m_openIdConnections.clear();
}

// Resolves the address, checks its scheme, then either requests the fetch or waits for the core to
// be On. Nothing is returned: a refusal is reported through fetchConfigFailed, and success here
// means no more than that requestFetchConfig was emitted.
void CoreModel::useFetchConfig(QString filePath, bool askForConfirmation) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    QString address = filePath;
    bool resolved = true;
    if (!address.isEmpty() && QUrl(address, QUrl::TolerantMode).isRelative()) {
        address = Paths::getConfigFilePath(address, false);
        if (!address.isEmpty())
            address.prepend(QStringLiteral("file://"));
        else {
            resolved = false;
            qWarning().noquote() << logFormat().arg(
                QStringLiteral("Remote provisioning path cannot be retrieved. Command have been cleaned"));
        }
    }
    if (!resolved || address.isEmpty()) {
        qWarning().noquote() << logFormat().arg(QStringLiteral("Could not get file path for fetching config"));
        emit fetchConfigFailed(tr("fetching_config_empty_path_failure_error_message"));
        return;
    }
    const QUrl url(address, QUrl::TolerantMode);
    // Checked after the lookup, since a relative name has no scheme and would be refused before
    // it.
    if (!isAllowedProvisioningScheme(url)) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("Remote provisioning refused: only https addresses and local files are accepted (scheme "
                           "\"%1\")")
                .arg(url.scheme()));
        emit fetchConfigFailed(tr("fetching_config_insecure_address_error_message"));
        return;
    }
    if (m_core && m_core->getGlobalState() == vorlane::GlobalState::On) {
        emit requestFetchConfig(address, askForConfirmation);
        return;
    }
    // The first state change, whatever the new state is, calls this method again with the resolved
    // address. If the core is still not On, that call arms another one-time connection, so the
    // request survives intermediate states. The deferred call passes true, whatever
    // askForConfirmation was.
    connect(
        this, &CoreModel::globalStateChanged, this,
        [this, address](const std::shared_ptr<vorlane::Core> &, vorlane::GlobalState, const std::string &) {
            useFetchConfig(address, true);
        },
        Qt::SingleShotConnection);
}

// Stores the address in the core and asks for a restart, unlike useFetchConfig(), which requests
// the fetch itself. Relative names are not looked up here: "a.xml" has an empty scheme and is
// refused. An empty path, a missing core, a refused scheme or a nonzero result from the core all
// end in the warning and false.
bool CoreModel::setFetchConfig(QString filePath) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    qDebug().noquote() << logFormat().arg(QStringLiteral("setFetchConfig with ") + filePath);
    if (!filePath.isEmpty() && m_core) {
        // Must precede the parsing: "C:\cfg\a.xml" becomes "C:/cfg/a.xml", which QUrl reads as
        // scheme "c" and a path.
        filePath.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QUrl url(filePath, QUrl::TolerantMode);
        if (!isAllowedProvisioningScheme(url)) {
            qWarning().noquote() << logFormat().arg(
                QStringLiteral("Remote provisioning refused: only https addresses and local files are accepted"));
        } else if (m_core->setProvisioningUri(Utils::toCoreString(url.toString(QUrl::FullyEncoded))) == 0) {
            emit requestRestart();
            return true;
        }
    }
    qWarning().noquote() << logFormat().arg(
        QStringLiteral("Remote provisionning cannot be retrieved. Command have been cleaned"));
    return false;
}

void CoreModel::checkForUpdate(const std::string &applicationVersion, bool requestedByUser) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // Stored before the request because the result arrives in a separate callback that knows
    // nothing of who asked. There is one flag for all checks, so with two in flight both results
    // carry the later value. A user request does not override the setting.
    m_checkVersionRequestedByUser = requestedByUser;
    auto settings = SettingsModel::getInstance();
    if (settings && settings->isCheckForUpdateEnabled()) {
        qInfo().noquote() << logFormat().arg(QStringLiteral("Checking for update for version ") +
                                             Utils::fromCoreString(applicationVersion));
        if (auto core = getCore())
            core->checkForUpdate(applicationVersion);
    } else {
        qInfo().noquote() << logFormat().arg(QStringLiteral("Check for update settings is not set"));
    }
}

bool CoreModel::isCheckForUpdateRequestedByUser() const {
    return m_checkVersionRequestedByUser;
}

void CoreModel::onVersionUpdateCheckResultReceived(const std::shared_ptr<vorlane::Core> &core,
                                                   vorlane::VersionUpdateCheckResult result, const std::string &version,
                                                   const std::string &url) {
    emit versionUpdateCheckResultReceived(core, result, version, url, m_checkVersionRequestedByUser);
}

// Runs one set of steps for any older file: versions 0 to 6 all take the same path, a missing
// entry counting as 0. Version 7 returns silently, and 8 or more is logged and left untouched, so
// a newer file is never marked down.
void CoreModel::migrate() {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (!m_core)
        return;
    auto config = m_core->getConfig();
    const int version = config->getInt("ui", "rc_version", 0);
    if (version == kRcVersion)
        return;
    if (version > kRcVersion) {
        qWarning().noquote() << logFormat().arg(
            QStringLiteral("RC file version (%1) is more recent than app rc file version (%2)!!!")
                .arg(version)
                .arg(kRcVersion));
        return;
    }
    qInfo().noquote() << logFormat().arg(
        QStringLiteral("Migrate from old rc file (%1 to %2).").arg(version).arg(kRcVersion));
    // An existing value is a choice already made and is kept; the default fills a gap. The
    // direction entry further down is overwritten in every case.
    if (!config->hasEntry("video", "automatically_accept"))
        config->setInt("video", "automatically_accept", 1);
    if (!config->hasEntry("video", "automatically_initiate"))
        config->setInt("video", "automatically_initiate", 0);
    config->setInt("video", "automatically_accept_direction", 2);
    qInfo().noquote() << logFormat().arg(QStringLiteral("Migrating) Video Policy for version 7."));
    // Written after the steps, so a run that ends before this point is repeated at the next call.
    // The steps allow that, as a second pass leaves the same values.
    config->setInt("ui", "rc_version", kRcVersion);
}
