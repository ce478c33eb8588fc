// LDAP directories of the stand-in core: their values live in their parameters, and the core's list of them.
#include <QTest>

#include "support/TestRunner.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/Core.hpp>
#include <vorlane/LdapParams.hpp>
#include <vorlane/RemoteContactDirectory.hpp>
#include <vorlane/Switchboard.hpp>

class TestVorlaneDirectories : public QObject {
    Q_OBJECT
private slots:
    void init();
    void valuesLiveInTheParameters();
    void coreList();
};

void TestVorlaneDirectories::init() {
    vorlane::Switchboard::instance().reset();
}

void TestVorlaneDirectories::valuesLiveInTheParameters() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto core = peer.core();
    auto params = core->createLdapParams();
    params->setBindDn("uid=reader,ou=people,dc=tolvar,dc=test");
    params->setAuthMethod(vorlane::Ldap::AuthMethod::Anonymous);
    params->setServerCertificatesVerificationMode(vorlane::Ldap::CertVerificationMode::Enabled);
    auto directory = core->createLdapRemoteContactDirectory(params);
    QCOMPARE(directory->getType(), vorlane::RemoteContactDirectory::Type::Ldap);
    QCOMPARE(directory->getLdapRemoteContactDirectory(), params);
    directory->setServerUrl("ldaps://127.0.0.1:6360");
    directory->setLimit(7);
    directory->setTimeout(2);
    directory->setDelay(100);
    directory->setMinCharacters(3);
    directory->enable(false);

    // A directory rebuilt from the same parameters has every value.
    auto rebuilt = core->createLdapRemoteContactDirectory(directory->getLdapRemoteContactDirectory());
    QCOMPARE(rebuilt->getServerUrl(), std::string("ldaps://127.0.0.1:6360"));
    QCOMPARE(rebuilt->getLimit(), 7u);
    QCOMPARE(rebuilt->getTimeout(), 2u);
    QCOMPARE(rebuilt->getDelay(), 100);
    QCOMPARE(rebuilt->getMinCharacters(), 3u);
    QVERIFY(!rebuilt->enabled());
    QCOMPARE(rebuilt->getLdapRemoteContactDirectory()->getBindDn(),
             std::string("uid=reader,ou=people,dc=tolvar,dc=test"));
    QCOMPARE(int(rebuilt->getLdapRemoteContactDirectory()->getAuthMethod()), 0);
    QCOMPARE(int(rebuilt->getLdapRemoteContactDirectory()->getServerCertificatesVerificationMode()), 1);
    QVERIFY(!core->createLdapRemoteContactDirectory(nullptr));
}

void TestVorlaneDirectories::coreList() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto core = peer.core();
    auto first = core->createLdapRemoteContactDirectory(core->createLdapParams());
    auto second = core->createLdapRemoteContactDirectory(core->createLdapParams());
    QVERIFY(core->getRemoteContactDirectories().empty());
    core->removeRemoteContactDirectory(first); // never added: harmless
    core->addRemoteContactDirectory(first);
    core->addRemoteContactDirectory(second);
    core->addRemoteContactDirectory(first);
    QCOMPARE(core->getRemoteContactDirectories(), (std::list{first, second}));
    core->removeRemoteContactDirectory(first);
    QCOMPARE(core->getRemoteContactDirectories(), std::list{second});
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneDirectories)
#include "tst_VorlaneDirectories.moc"
