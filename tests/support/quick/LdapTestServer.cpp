/*
 * Runs an LDAP server for QML tests and lets them inspect and clear the directories in the
 * application's core. The first use from QML creates the one instance, which loads the people,
 * starts the server and connects to the settings. Setup problems don't throw; they end up in the
 * error text, which a test should look at first.
 */
#include "LdapTestServer.hpp"

#include <QFile>
#include <QQmlEngine>

#include "core/setting/SettingsCore.hpp"
#include "model/core/CoreModel.hpp"
#include "support/SlapdServer.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/model/LibraryThreadCalls.hpp"
#include <vorlane/Core.hpp>
#include <vorlane/LdapParams.hpp>
#include <vorlane/RemoteContactDirectory.hpp>

LdapTestServer *LdapTestServer::create(QQmlEngine *, QJSEngine *) {
    // One instance serves the engines of the whole process, so the server is started once; C++
    // ownership keeps an engine from deleting it.
    static LdapTestServer *instance = new LdapTestServer();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

LdapTestServer::LdapTestServer()
    : m_server(std::make_unique<SlapdServer>()) {
    QFile ldif(QStringLiteral(TOLVAR_TEST_DATA_DIR "/ldap/people.ldif"));
    if (!ldif.open(QIODevice::ReadOnly)) {
        // Without the people the server is not started and the settings signal is not connected.
        m_error = QStringLiteral("no people.ldif");
        return;
    }
    // Has to be set before the start below.
    m_server->setReadableOnlyAfterBind(true);
    if (!m_server->start(ldif.readAll()))
        m_error = m_server->error();
    // Connected once, in the constructor, so the settings object must exist before QML first
    // touches the singleton.
    if (auto settings = SettingsCore::getInstance())
        connect(settings.get(), &SettingsCore::ldapConfigChanged, this, &LdapTestServer::ldapConfigChanged);
    else
        m_error = QStringLiteral("no application settings");
}

LdapTestServer::~LdapTestServer() = default;

QString LdapTestServer::getUrl() const {
    return m_server->ldapUrl();
}

QString LdapTestServer::getBaseObject() const {
    return QString::fromLatin1(SlapdServer::kSuffix);
}

QString LdapTestServer::getReaderDn() const {
    // With a suffix of "dc=x" this gives "uid=reader,ou=people,dc=x".
    return QStringLiteral("uid=reader,ou=people,%1").arg(getBaseObject());
}

QString LdapTestServer::getReaderPassword() const {
    return QStringLiteral("reader-secret");
}

bool LdapTestServer::trustServer() const {
    return LibraryThreadCalls::trustCertificateAuthority(m_server->caFilePath().toStdString());
}

QStringList LdapTestServer::directoryDomains() const {
    QStringList domains;
    // The lambda fills a local by reference, and the list is returned right after, so this relies
    // on withCore finishing the lambda before it returns.
    LibraryThreadCalls::withCore([&domains](const std::shared_ptr<vorlane::Core> &core) {
        for (const auto &directory : core->getRemoteContactDirectories())
            domains << QString::fromStdString(directory->getLdapRemoteContactDirectory()->getSipDomain());
    });
    return domains;
}

void LdapTestServer::removeAllDirectories() const {
    LibraryThreadCalls::withCore([](const std::shared_ptr<vorlane::Core> &core) {
        for (const auto &directory : core->getRemoteContactDirectories())
            core->removeRemoteContactDirectory(directory);
    });
}
