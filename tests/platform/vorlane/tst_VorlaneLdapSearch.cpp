// Contact search of the stand-in through LDAP directories, against slapd started by the test.
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/SlapdServer.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/TestCertificates.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/LdapParams.hpp>
#include <vorlane/MagicSearch.hpp>
#include <vorlane/MagicSearchListener.hpp>
#include <vorlane/RemoteContactDirectory.hpp>
#include <vorlane/SearchResult.hpp>
#include <vorlane/Switchboard.hpp>

using vorlane::MagicSearch;

namespace {

constexpr int kFriends = 1;
constexpr int kLdap = 4;

struct Reports : vorlane::MagicSearchListener {
    int count = 0;
    void onSearchResultsReceived(const std::shared_ptr<MagicSearch> &) override { ++count; }
};

} // namespace

class TestVorlaneLdapSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void directorySearch_data();
    void directorySearch();
    void knownEntryKeepsItsFriend();
    void closedPortGivesLocalResults();

private:
    std::shared_ptr<vorlane::RemoteContactDirectory> addDirectory(VorlanePeer &peer, const QString &url);
    std::list<std::shared_ptr<vorlane::SearchResult>> run(VorlanePeer &peer, const std::string &filter, int sources);

    SlapdServer m_server;
    QTemporaryDir m_otherCaDir;
    TestCertificates m_otherCa;
};

void TestVorlaneLdapSearch::initTestCase() {
    QFile ldif(QStringLiteral(TOLVAR_TEST_DATA_DIR "/ldap/people.ldif"));
    QVERIFY(ldif.open(QIODevice::ReadOnly));
    QVERIFY2(m_server.start(ldif.readAll()), qPrintable(m_server.error()));
    QVERIFY(m_otherCa.generate(m_otherCaDir.path()));
}

void TestVorlaneLdapSearch::init() {
    vorlane::Switchboard::instance().reset();
}

std::shared_ptr<vorlane::RemoteContactDirectory> TestVorlaneLdapSearch::addDirectory(VorlanePeer &peer,
                                                                                     const QString &url) {
    auto core = peer.core();
    auto params = core->createLdapParams();
    params->setServer(url.toStdString());
    params->setBaseObject(SlapdServer::kSuffix);
    params->setFilter("(|(cn=*%s*)(uid=*%s*))");
    params->setNameAttribute("cn");
    params->setSipAttribute("mobile");
    params->setSipDomain("tolvar.test");
    params->setAuthMethod(vorlane::Ldap::AuthMethod::Anonymous);
    params->enableTls(false);
    auto directory = core->createLdapRemoteContactDirectory(params);
    directory->setTimeout(2);
    core->addRemoteContactDirectory(directory);
    return directory;
}

std::list<std::shared_ptr<vorlane::SearchResult>> TestVorlaneLdapSearch::run(VorlanePeer &peer,
                                                                             const std::string &filter, int sources) {
    auto search = peer.core()->createMagicSearch();
    auto reports = std::make_shared<Reports>();
    search->addListener(reports);
    search->getContactsListAsync(filter, "", sources, MagicSearch::Aggregation::Friend);
    if (!TestWait::until(
            [&] {
                peer.iterate();
                return reports->count > 0;
            },
            20000))
        return {};
    return search->getLastSearch();
}

void TestVorlaneLdapSearch::directorySearch_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("found");
    QTest::newRow("plain, anonymous") << "plain"
                                      << "ali" << true;
    QTest::newRow("plain, simple bind") << "bind"
                                        << "ali" << true;
    QTest::newRow("plain, wrong bind password") << "bad-bind"
                                                << "ali" << false;
    QTest::newRow("filter injection finds nothing") << "plain"
                                                    << "*)(uid=*" << false;
    QTest::newRow("a star is no wildcard") << "plain"
                                           << "*" << false;
    QTest::newRow("StartTLS with the test CA") << "starttls"
                                               << "ali" << true;
    QTest::newRow("ldaps with the test CA") << "ldaps"
                                            << "ali" << true;
    QTest::newRow("ldaps, verification on, another CA") << "other-ca"
                                                        << "ali" << false;
    QTest::newRow("ldaps, verification off, another CA") << "unverified"
                                                         << "ali" << true;
    QTest::newRow("shorter than the minimum") << "min"
                                              << "ali" << false;
}

void TestVorlaneLdapSearch::directorySearch() {
    QFETCH(QString, kind);
    QFETCH(QString, filter);
    QFETCH(bool, found);
    VorlanePeer peer;
    QVERIFY(peer.start());
    const bool tls =
        kind == QLatin1String("ldaps") || kind == QLatin1String("other-ca") || kind == QLatin1String("unverified");
    auto directory = addDirectory(peer, tls ? m_server.ldapsUrl() : m_server.ldapUrl());
    auto params = directory->getLdapRemoteContactDirectory();
    params->setServerCertificatesVerificationMode(vorlane::Ldap::CertVerificationMode::Enabled);
    peer.core()->setRootCa(m_server.caFilePath().toStdString());
    if (kind == QLatin1String("bind") || kind == QLatin1String("bad-bind")) {
        params->setAuthMethod(vorlane::Ldap::AuthMethod::Simple);
        params->setBindDn("uid=reader,ou=people,dc=tolvar,dc=test");
        params->setPassword(kind == QLatin1String("bind") ? "reader-secret" : "wrong");
    } else if (kind == QLatin1String("starttls")) {
        params->enableTls(true);
    } else if (kind == QLatin1String("other-ca") || kind == QLatin1String("unverified")) {
        peer.core()->setRootCa(m_otherCa.caFilePath().toStdString());
        if (kind == QLatin1String("unverified"))
            params->setServerCertificatesVerificationMode(vorlane::Ldap::CertVerificationMode::Disabled);
    } else if (kind == QLatin1String("min")) {
        directory->setMinCharacters(4);
    }
    const auto results = run(peer, filter.toStdString(), kLdap);
    QCOMPARE(results.size(), size_t(found ? 1 : 0));
    if (!found)
        return;
    const auto alice = results.front()->getFriend();
    QVERIFY(alice);
    QCOMPARE(alice->getName(), std::string("Alice Liddell"));
    QCOMPARE(alice->getAddress()->asStringUriOnly(), std::string("sip:alice@tolvar.test"));
    QVERIFY(results.front()->hasSourceFlag(vorlane::MagicSearch::Source::LdapServers));
    QCOMPARE(alice->getCore(), peer.core());
    QVERIFY(!alice->getFriendList());
}

void TestVorlaneLdapSearch::knownEntryKeepsItsFriend() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    addDirectory(peer, m_server.ldapUrl());
    auto ldapList = peer.core()->createFriendList();
    ldapList->setDisplayName("ldap_friends");
    peer.core()->addFriendList(ldapList);
    auto first = run(peer, "ali", kLdap);
    QCOMPARE(first.size(), size_t(1));
    QCOMPARE(ldapList->addFriend(first.front()->getFriend()), vorlane::FriendList::Status::OK);
    auto second = run(peer, "ali", kLdap);
    QCOMPARE(second.size(), size_t(1));
    QCOMPARE(second.front()->getFriend(), first.front()->getFriend());
}

void TestVorlaneLdapSearch::closedPortGivesLocalResults() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto app = peer.core()->createFriendList();
    app->setDisplayName("app_friends");
    peer.core()->addFriendList(app);
    auto local = peer.core()->createFriend();
    local->setName("Alison");
    local->setAddress(vorlane::Address::parse("sip:alison@local.test"));
    QCOMPARE(app->addFriend(local), vorlane::FriendList::Status::OK);
    addDirectory(peer, QStringLiteral("ldap://127.0.0.1:%1").arg(SlapdServer::closedPort()));
    QElapsedTimer timer;
    timer.start();
    const auto results = run(peer, "ali", kFriends | kLdap);
    QVERIFY(timer.elapsed() < 2000 + 3000);
    QCOMPARE(results.size(), size_t(1));
    QCOMPARE(results.front()->getFriend(), local);
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneLdapSearch)
#include "tst_VorlaneLdapSearch.moc"
