#pragma once

#include <QNetworkReply>
#include <QPointer>

#include <string>

namespace vorlane {

class CorePrivate;

// Remote provisioning at start and the version check of one core.
class ProvisioningEngine {
public:
    explicit ProvisioningEngine(CorePrivate &core);
    ProvisioningEngine(const ProvisioningEngine &) = delete;
    ProvisioningEngine &operator=(const ProvisioningEngine &) = delete;

    // A file:// path of a readable file or an http(s) address, kept for the next start; 0, or -1.
    int setUri(const std::string &uri);
    [[nodiscard]] std::string uri() const;
    // The start sequence with a provisioning address: Configuring, fetch, merge, then On.
    void run();
    // Fetches "<misc/version_check_url_root>/<platform>.txt" ("<version> <url>").
    void checkForUpdate(const std::string &currentVersion);

private:
    void finish(bool fetched, const std::string &content, const std::string &reason);

    CorePrivate &m_core;
    QPointer<QNetworkReply> m_fetch, m_versionCheck;
};

} // namespace vorlane
