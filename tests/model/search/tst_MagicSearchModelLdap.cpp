// The contact search model against slapd: directory friends copied into "ldap_friends" and cached.
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "model/core/CoreModel.hpp"
#include "model/friend/FriendsManager.hpp"
#include "model/search/MagicSearchModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/SlapdServer.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/LdapParams.hpp>
#include <vorlane/MagicSearch.hpp>
#include <vorlane/RemoteContactDirectory.hpp>
#include <vorlane/SearchResult.hpp>

namespace {
constexpr int kLdap = 4;
// The key under which the cache is asked for Alice; its domain is the one given to setSipDomain()
// below.
const QString kAlice = QStringLiteral("sip:alice@tolvar.test");
} // namespace

// Both tests use the same server, core, "ldap_friends" list and cache, and run in the order of
// their declaration. The second therefore begins by removing what the first one left behind.
class TestMagicSearchModelLdap : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void copiedIntoLdapFriends();
    void existingEntryAtHerAddress();

private:
    std::shared_ptr<MagicSearchModel> makeModel();
    // Searches "ali" and returns Alice's friend.
    std::shared_ptr<vorlane::Friend> searchAlice(const std::shared_ptr<MagicSearchModel> &model);

    // Declared before the fixture and so destroyed after it: the core that queries the server goes
    // first.
    SlapdServer m_server;
    std::unique_ptr<CoreModelFixture> m_fixture;
};

void TestMagicSearchModelLdap::initTestCase() {
    QFile ldif(QStringLiteral(TOLVAR_TEST_DATA_DIR "/ldap/people.ldif"));
    QVERIFY(ldif.open(QIODevice::ReadOnly));
    // The server has to run before the directory is configured, because its URL is known only
    // then.
    QVERIFY2(m_server.start(ldif.readAll()), qPrintable(m_server.error()));
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    auto core = CoreModel::getInstance()->getCore();
    auto params = core->createLdapParams();
    params->setServer(m_server.ldapUrl().toStdString());
    params->setBaseObject(SlapdServer::kSuffix);
    // With the searched text in place of %s, "ali" gives (|(cn=*ali*)(uid=*ali*)): it may stand
    // anywhere in the name or the uid.
    params->setFilter("(|(cn=*%s*)(uid=*%s*))");
    params->setNameAttribute("cn");
    params->setSipAttribute("mobile");
    params->setSipDomain("tolvar.test");
    params->setAuthMethod(vorlane::Ldap::AuthMethod::Anonymous);
    params->enableTls(false);
    core->addRemoteContactDirectory(core->createLdapRemoteContactDirectory(params));
}

std::shared_ptr<MagicSearchModel> TestMagicSearchModelLdap::makeModel() {
    // The limit is left as the library sets it here; searchAlice() passes 50 with each search.
    auto magicSearch = CoreModel::getInstance()->getCore()->createMagicSearch();
    auto model = std::make_shared<MagicSearchModel>(magicSearch);
    model->setSelf(model);
    return model;
}

std::shared_ptr<vorlane::Friend> TestMagicSearchModelLdap::searchAlice(const std::shared_ptr<MagicSearchModel> &model) {
    QSignalSpy results(model.get(), &MagicSearchModel::searchResultsReceived);
    model->search(QStringLiteral("ali"), kLdap, VorlaneEnums::MagicSearchAggregation::Friend, 50);
    // A directory answers over a connection, so the wait is longer than the usual five seconds of
    // a spy. Null is returned on a timeout and also when there is not exactly one result, so
    // callers check it before use.
    if (!results.wait(20000))
        return nullptr;
    const auto found = model->getLibraryObject()->getLastSearch();
    return found.size() == 1 ? found.front()->getFriend() : nullptr;
}

void TestMagicSearchModelLdap::copiedIntoLdapFriends() {
    auto model = makeModel();
    QSignalSpy created(CoreModel::getInstance().get(), &CoreModel::friendCreated);
    const auto alice = searchAlice(model);
    QVERIFY(alice);
    QCOMPARE(alice->getName(), std::string("Alice Liddell"));
    QVERIFY(ToolModel::friendIsInFriendList(ToolModel::getLdapFriendList(), alice));
    // The copy into the list is announced once, through the signal that also removes cached
    // entries.
    QCOMPARE(created.size(), 1);
    // Announced as created: out of the unknown map again, found in the core from now on.
    QVERIFY(!FriendsManager::getInstance()->isInUnknownFriends(kAlice));

    // Again: the same friend, nothing announced, cached as returned.
    QCOMPARE(searchAlice(model), alice);
    QCOMPARE(created.size(), 1);
    // No friendCreated followed this time to clear the entry, so she stays among the unknown
    // friends, unlike after the first search.
    QCOMPARE(FriendsManager::getInstance()->getUnknownFriendAtUri(kAlice), alice);
}

void TestMagicSearchModelLdap::existingEntryAtHerAddress() {
    auto ldap = ToolModel::getLdapFriendList();
    // Removes the copy of Alice made by the previous test; otherwise the list would hold her
    // before the old entry is added.
    for (const auto &contact : ldap->getFriends())
        ldap->removeFriend(contact);
    FriendsManager::getInstance()->clearMaps();
    // A friend at her address (with a transport parameter) already in the list: no new friend is announced.
    auto old = CoreModel::getInstance()->getCore()->createFriend();
    old->setName("Old Alice");
    // The parameter makes this text differ from the address found in the directory, yet both must
    // count as the same contact.
    old->setAddress(vorlane::Address::parse("sip:alice@tolvar.test;transport=tcp"));
    QCOMPARE(ldap->addFriend(old), vorlane::FriendList::Status::OK);

    auto model = makeModel();
    // Created after the old entry was added, so that only announcements made from the search on
    // are counted.
    QSignalSpy created(CoreModel::getInstance().get(), &CoreModel::friendCreated);
    const auto alice = searchAlice(model);
    QVERIFY(alice);
    QCOMPARE(created.size(), 0);
    QVERIFY(ToolModel::friendIsInFriendList(ldap, alice));
    // Still one friend: the entry from the directory took the place of the old one instead of
    // joining it.
    QCOMPARE(ldap->getFriends().size(), size_t(1));
    // Read from the returned friend, so the check holds whichever form her address has.
    const QString uri = QString::fromStdString(alice->getAddress()->asStringUriOnly());
    QVERIFY(FriendsManager::getInstance()->isInUnknownFriends(uri));
    // The replacement was not announced, so the cached entry remains until a signal such as this
    // one removes it.
    emit CoreModel::getInstance()->friendUpdated(alice);
    QVERIFY(!FriendsManager::getInstance()->isInUnknownFriends(uri));
}

TOLVAR_TEST_GUILESS_MAIN(TestMagicSearchModelLdap)
#include "tst_MagicSearchModelLdap.moc"
