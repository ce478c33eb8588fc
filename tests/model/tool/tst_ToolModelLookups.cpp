#include <QSignalSpy>
#include <QTest>

#include "model/core/CoreModel.hpp"
#include "model/friend/FriendsManager.hpp"
#include "model/search/MagicSearchModel.hpp"
#include "model/tool/DisplayNameScope.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/LogCapture.hpp"
#include "support/SlapdServer.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/LdapParams.hpp>
#include <vorlane/RemoteContactDirectory.hpp>

namespace {
constexpr const char *kDomain = "lookups.test";

} // namespace

class TestToolModelLookups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void displayName_data();
    void displayName();
    void displayNameScopeKeepsEachAddressOwnName();
    void ownAddresses_data();
    void ownAddresses();
    void addressWithoutContactWithoutDirectory();
    void addressFoundInDirectory();

private:
    // The directory searches the contact lookup announced so far.
    [[nodiscard]] int directorySearches() const {
        // Counts the log lines containing this fragment, so the wording has to stay in step with
        // what the lookup logs. The tests compare with a count taken beforehand, because the
        // capture covers the whole run.
        return m_log->count(QStringLiteral("in core or in maps, use magic search"));
    }

    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<CoreModelFixture> m_fixture;
    std::shared_ptr<vorlane::Account> m_me, m_other;
    SlapdServer m_server;
};

void TestToolModelLookups::initTestCase() {
    // The capture starts before the core is created, so that it covers the core's start as well.
    m_log = std::make_unique<LogCapture>();
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    // Only this account gets a display name. The other one goes without, which the displayName()
    // rows use to reach the fallback to the user name.
    m_me = m_fixture->addAccount("me", kDomain, "", false, false, "Me Myself");
    m_other = m_fixture->addAccount("second", kDomain, "", false, false);
    // Set explicitly, so that the default does not depend on the order in which the accounts were
    // added.
    m_fixture->core()->setDefaultAccount(m_me);
    auto bob = m_fixture->core()->createFriend();
    bob->setName("Bob Builder");
    bob->addAddress(vorlane::Address::parse(std::string("sip:bob@") + kDomain));
    ToolModel::getAppFriendList()->addFriend(bob);
}

void TestToolModelLookups::cleanupTestCase() {
    // Ends the capture while the fixture still exists, since the fixture is destroyed only with
    // the test object.
    m_log.reset();
}

void TestToolModelLookups::displayName_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The address brings the name Robert, but the contact's name wins. carol in the next row has
    // no contact, so the name in her address is used.
    QTest::newRow("contact name first") << "\"Robert\" <sip:bob@lookups.test>"
                                        << "Bob Builder";
    QTest::newRow("address display name") << "\"Carla\" <sip:carol@lookups.test>"
                                          << "Carla";
    QTest::newRow("account display name") << "sip:me@lookups.test"
                                          << "Me Myself";
    QTest::newRow("account without display name gives the user name") << "sip:second@lookups.test"
                                                                      << "second";
    QTest::newRow("user name") << "sip:dave@lookups.test"
                               << "dave";
    // With neither a name nor a user part left, the address itself is shown. The row after this
    // one goes a step further and returns the typed text as it is.
    QTest::newRow("address without user name") << "sip:lookups.test"
                                               << "sip:lookups.test";
    QTest::newRow("text that cannot be interpreted") << "bo b"
                                                     << "bo b";
}

void TestToolModelLookups::displayName() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ToolModel::getDisplayName(text), expected);
    // Within a scope the same, looked up and found again.
    const DisplayNameScope names;
    QCOMPARE(ToolModel::getDisplayName(text), expected);
    QCOMPARE(ToolModel::getDisplayName(text), expected);
}

// One scope, one URI: each display name gives its own name, and the friend's name stands over any.
void TestToolModelLookups::displayNameScopeKeepsEachAddressOwnName() {
    const DisplayNameScope names;
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("\"Carla\" <sip:carol@lookups.test>"), QStringLiteral("Carla")},
        {QStringLiteral("\"Carol K\" <sip:carol@lookups.test>"), QStringLiteral("Carol K")},
        {QStringLiteral("sip:carol@lookups.test"), QStringLiteral("carol")},
        {QStringLiteral("\"Carla\" <sip:carol@lookups.test>"), QStringLiteral("Carla")},
        {QStringLiteral("\"Robert\" <sip:bob@lookups.test>"), QStringLiteral("Bob Builder")},
        {QStringLiteral("sip:bob@lookups.test"), QStringLiteral("Bob Builder")},
    };
    for (const auto &[text, expected] : cases)
        QCOMPARE(ToolModel::getDisplayName(text), expected);
}

void TestToolModelLookups::ownAddresses_data() {
    QTest::addColumn<bool>("withDefault");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isMe");
    QTest::addColumn<bool>("isLocal");
    QTest::newRow("default account's address") << true << "sip:me@lookups.test" << true << true;
    QTest::newRow("other account, with a default") << true << "sip:second@lookups.test" << false << false;
    QTest::newRow("stranger, with a default") << true << "sip:dave@lookups.test" << false << false;
    QTest::newRow("empty text") << true << "" << false << false;
    // Here the two questions part ways. Without a default account isMe() accepts any of the core's
    // accounts, so second changes from false to true, while isLocal() still answers false.
    QTest::newRow("any account without a default") << false << "sip:second@lookups.test" << true << false;
    QTest::newRow("stranger without a default") << false << "sip:dave@lookups.test" << false << false;
}

void TestToolModelLookups::ownAddresses() {
    QFETCH(bool, withDefault);
    QFETCH(QString, text);
    QFETCH(bool, isMe);
    QFETCH(bool, isLocal);
    m_fixture->core()->setDefaultAccount(withDefault ? m_me : nullptr);
    QCOMPARE(ToolModel::isMe(text), isMe);
    QCOMPARE(ToolModel::isLocal(text), isLocal);
    // The overload taking an address has to agree with the one taking text, so both are held to
    // the same expected value.
    const auto address = ToolModel::interpretUrl(text);
    QCOMPARE(ToolModel::isMe(address), isMe);
    // Puts back the default chosen in initTestCase(), as the setting belongs to the shared core.
    m_fixture->core()->setDefaultAccount(m_me);
}

void TestToolModelLookups::addressWithoutContactWithoutDirectory() {
    const QString key = QStringLiteral("sip:nobody@lookups.test");
    // No directory is configured yet, so neither of the two failing lookups below may announce a
    // search, and the count has to stay as it is.
    const int searches = directorySearches();
    auto cache = FriendsManager::getInstance();
    QVERIFY(!ToolModel::findFriendByAddress(key));
    // The first miss is remembered among the other addresses. The second lookup runs with that
    // entry in place and must still find nobody.
    QVERIFY(cache->isInOtherAddresses(key));
    QVERIFY(!ToolModel::findFriendByAddress(key));
    QCOMPARE(directorySearches(), searches);
    // A contact the core knows is cached as known.
    QVERIFY(ToolModel::findFriendByAddress(QStringLiteral("sip:bob@lookups.test")));
    QVERIFY(cache->isInKnownFriends(QStringLiteral("sip:bob@lookups.test")));
}

void TestToolModelLookups::addressFoundInDirectory() {
    // The unit comes first because an LDAP entry needs its parent to exist. The person carries the
    // SIP address in the description attribute.
    QVERIFY2(m_server.start("dn: ou=people,dc=tolvar,dc=test\n"
                            "objectClass: organizationalUnit\n"
                            "ou: people\n\n"
                            "dn: uid=dora,ou=people,dc=tolvar,dc=test\n"
                            "objectClass: inetOrgPerson\n"
                            "uid: dora\n"
                            "cn: Dora Marquez\n"
                            "sn: Marquez\n"
                            "description: sip:dora@lookups.test\n"),
             qPrintable(m_server.error()));
    auto core = m_fixture->core();
    auto params = core->createLdapParams();
    params->setServer(m_server.ldapUrl().toStdString());
    params->setBaseObject(SlapdServer::kSuffix);
    // Filter and SIP attribute both point at description and the name attribute at cn, matching
    // the entry above. A search for dora's address therefore finds her and yields the name Dora
    // Marquez.
    params->setFilter("(description=*%s*)");
    params->setNameAttribute("cn");
    params->setSipAttribute("description");
    params->setAuthMethod(vorlane::Ldap::AuthMethod::Anonymous);
    params->enableTls(false);
    core->addRemoteContactDirectory(core->createLdapRemoteContactDirectory(params));

    const QString key = QStringLiteral("sip:dora@lookups.test");
    const int searches = directorySearches();
    // Attached before the lookup that starts the search, so that a quick result cannot be missed.
    QSignalSpy results(m_fixture->model()->getMagicSearchModel().get(), &MagicSearchModel::searchResultsReceived);
    // This first call returns nothing, but it starts the directory search, which raises the count
    // by one. The contact is only available to a later call, once the results have arrived.
    QVERIFY(!ToolModel::findFriendByAddress(key));
    QCOMPARE(directorySearches(), searches + 1);
    QVERIFY(results.wait(20000));
    // The directory's friend, cached, or known to the core once it joined "ldap_friends".
    QTRY_VERIFY(ToolModel::findFriendByAddress(key));
    const auto dora = ToolModel::findFriendByAddress(key);
    auto cache = FriendsManager::getInstance();
    QVERIFY(cache->isInUnknownFriends(key) || cache->isInKnownFriends(key));
    // An entry here would mean that dora was remembered as a miss, like nobody in the previous
    // test.
    QVERIFY(!cache->isInOtherAddresses(key));
    QCOMPARE(dora->getName(), std::string("Dora Marquez"));
    QCOMPARE(ToolModel::getDisplayName(key), QStringLiteral("Dora Marquez"));
    // The repeated lookups and the display name were answered without a further search, so the
    // count is still just one above the start.
    QCOMPARE(directorySearches(), searches + 1);
}

TOLVAR_TEST_GUILESS_MAIN(TestToolModelLookups)
#include "tst_ToolModelLookups.moc"
