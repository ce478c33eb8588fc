/*
 * Keeps the core's LDAP directories in numbered sections of its configuration, one section per
 * directory. Saving replaces the whole stored set with the directories in memory, while loading
 * walks the sections from 0 and appends a directory for each to the core's list. Both directions
 * take section names and password protection from the same helpers, so what one writes the other
 * can find and open. The bind password is the only value sealed before it is stored. Neither
 * direction does anything when the configuration has no path.
 */
#include "friend/DirectoryStore.hpp"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <desktop/DataProtection.hpp>

#include "core/CorePrivate.hpp"
#include "vorlane/Config.hpp"
#include "vorlane/LdapParams.hpp"
#include "vorlane/RemoteContactDirectory.hpp"

namespace vorlane {

namespace {

constexpr const char *kPrefix = "ldap_directory_";
// Passed to both protect() and unprotect(), so changing it would put passwords already stored out
// of step with what load() supplies.
constexpr const char *kEntropy = "vorlane-ldap-bind-password";

std::string section(int index) {
    return kPrefix + std::to_string(index);
}

// Uses the configuration file's folder in place of an empty storage folder. With no storage folder
// and a configuration at /home/u/rc, both arguments are /home/u.
desktop::DataProtection protection(CorePrivate &core) {
    const QString storage = QString::fromStdString(core.storageFolder());
    const QString config = QFileInfo(QString::fromStdString(core.config->getPath())).absolutePath();
    return desktop::DataProtection(storage.isEmpty() ? config : storage, config);
}

} // namespace

void DirectoryStore::save(CorePrivate &core) {
    auto &config = *core.config;
    // A core without files keeps its directories in memory only.
    if (config.getPath().empty())
        return;
    // Old sections go first because the new list may be shorter: going from three directories to
    // two would otherwise leave ldap_directory_2 for load() to pick up.
    for (int index = 0; config.hasSection(section(index)); ++index)
        config.cleanSection(section(index));
    desktop::DataProtection protector = protection(core);
    int index = 0;
    for (const auto &directory : core.remoteDirectories) {
        // Every directory in the list must carry LDAP params, as they are used here without a
        // check.
        const auto params = directory->getLdapRemoteContactDirectory();
        const std::string name = section(index++);
        config.setString(name, "server", params->getServer());
        config.setString(name, "bind_dn", params->getBindDn());
        // Stays empty when there is no password or sealing fails, so plain text never reaches the
        // configuration. The directory's other settings are stored either way.
        std::string password;
        if (!params->getPassword().empty()) {
            const auto sealed = protector.protect(QByteArray::fromStdString(params->getPassword()), kEntropy,
                                                  QStringLiteral("LDAP bind password"));
            if (sealed.ok())
                password = sealed.data.toBase64().toStdString();
            else
                qWarning("LDAP bind password of %s not stored: %s", params->getServer().c_str(),
                         qPrintable(sealed.error));
        }
        config.setString(name, "protected_password", password);
        // Enums are stored as their integer values, so renumbering one changes the meaning of
        // configurations already saved.
        config.setInt(name, "auth_method", int(params->getAuthMethod()));
        config.setInt(name, "verification", int(params->getServerCertificatesVerificationMode()));
        config.setString(name, "base_object", params->getBaseObject());
        config.setString(name, "filter", params->getFilter());
        config.setString(name, "name_attribute", params->getNameAttribute());
        config.setString(name, "sip_attribute", params->getSipAttribute());
        config.setString(name, "sip_domain", params->getSipDomain());
        config.setInt(name, "debug", int(params->getDebugLevel()));
        config.setInt(name, "tls", params->tlsEnabled() ? 1 : 0);
        config.setInt(name, "enabled", params->getEnabled() ? 1 : 0);
        config.setInt(name, "limit", int(params->getMaxResults()));
        config.setInt(name, "timeout", int(params->getTimeout()));
        config.setInt(name, "delay", params->getDelay());
        config.setInt(name, "min_chars", int(params->getMinChars()));
    }
    config.sync();
}

// Appends without clearing the list first, so a second call would add every stored directory
// again.
void DirectoryStore::load(CorePrivate &core) {
    auto &config = *core.config;
    if (config.getPath().empty())
        return;
    desktop::DataProtection protector = protection(core);
    // Stops at the first missing number, which is why save() numbers sections without gaps.
    for (int index = 0; config.hasSection(section(index)); ++index) {
        const std::string name = section(index);
        auto params = std::make_shared<LdapParams>();
        // The fallback is the value of the freshly built params, so a missing key keeps the
        // default of LdapParams.
        params->setServer(config.getString(name, "server", params->getServer()));
        params->setBindDn(config.getString(name, "bind_dn", ""));
        const std::string stored = config.getString(name, "protected_password", "");
        if (!stored.empty()) {
            const auto opened =
                protector.unprotect(QByteArray::fromBase64(QByteArray::fromStdString(stored)), kEntropy);
            // A password that cannot be opened is left unset with a warning, and the directory is
            // still loaded.
            if (opened.ok())
                params->setPassword(opened.data.toStdString());
            else
                qWarning("LDAP bind password of %s cannot be read: %s", params->getServer().c_str(),
                         qPrintable(opened.error));
        }
        params->setAuthMethod(Ldap::AuthMethod(config.getInt(name, "auth_method", int(params->getAuthMethod()))));
        params->setServerCertificatesVerificationMode(Ldap::CertVerificationMode(
            config.getInt(name, "verification", int(params->getServerCertificatesVerificationMode()))));
        params->setBaseObject(config.getString(name, "base_object", params->getBaseObject()));
        params->setFilter(config.getString(name, "filter", params->getFilter()));
        params->setNameAttribute(config.getString(name, "name_attribute", params->getNameAttribute()));
        params->setSipAttribute(config.getString(name, "sip_attribute", params->getSipAttribute()));
        params->setSipDomain(config.getString(name, "sip_domain", ""));
        params->setDebugLevel(Ldap::DebugLevel(config.getInt(name, "debug", 0)));
        // A section without this key loads with TLS on; the enabled flag below defaults to on in
        // the same way.
        params->enableTls(config.getInt(name, "tls", 1) != 0);
        params->setEnabled(config.getInt(name, "enabled", 1) != 0);
        params->setMaxResults(unsigned(config.getInt(name, "limit", int(params->getMaxResults()))));
        params->setTimeout(unsigned(config.getInt(name, "timeout", int(params->getTimeout()))));
        params->setDelay(config.getInt(name, "delay", params->getDelay()));
        params->setMinChars(unsigned(config.getInt(name, "min_chars", 0)));
        // Added straight to the list, since Core::addRemoteContactDirectory() would call save() in
        // mid-loop: with two sections stored, adding the first would clear both and write back
        // only section 0, losing the second before it was read.
        core.remoteDirectories.push_back(std::make_shared<RemoteContactDirectory>(params));
    }
}

} // namespace vorlane
