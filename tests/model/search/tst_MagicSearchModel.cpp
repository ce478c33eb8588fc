// The contact search model: the source and limit rules, the results it caches and the directory friends it
// copies into "ldap_friends"; and the core model's address search.
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include "model/core/CoreModel.hpp"
#include "model/friend/FriendsManager.hpp"
#include "model/search/MagicSearchModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/Address.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/MagicSearch.hpp>
#include <vorlane/SearchResult.hpp>

namespace {

// The sources are single bits that are combined with |: friends and LDAP give 5, friends and
// CardDAV give 129.
constexpr int kFriends = 1;
constexpr int kLdap = 4;
constexpr int kCardDav = 128;

// Creates the friend in the core but puts it into no list; that is left to the caller.
std::shared_ptr<vorlane::Friend> newFriend(const std::string &address, const std::string &name) {
    auto contact = CoreModel::getInstance()->getCore()->createFriend();
    contact->setName(name);
    contact->setAddress(vorlane::Address::parse(address));
    return contact;
}

} // namespace

// The tests share one core fixture and run in the order of their declaration, so friends added by
// one are still there for the next. sourceRules() relies on Alice, Bob and Carla being the only
// matches for an empty filter, and runs before directoryFriendsCopied() adds more.
class TestMagicSearchModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sourceRules_data();
    void sourceRules();
    void limitRules();
    void resultsFillTheCache();
    void directoryFriendsCopied();
    void coreModelSearch();

private:
    std::shared_ptr<MagicSearchModel> makeModel();
    std::unique_ptr<CoreModelFixture> m_fixture;
};

void TestMagicSearchModel::initTestCase() {
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    // The spy has to exist before the lists are first requested, or it could miss their
    // announcements.
    QSignalSpy announced(CoreModel::getInstance().get(), &CoreModel::friendListCreated);
    auto app = ToolModel::getAppFriendList();
    QVERIFY(app);
    for (const auto &[address, name] : {std::pair{"sip:alice@search.test", "Alice"},
                                        {"sip:bob@search.test", "Bob"},
                                        {"sip:carla@search.test", "Carla"}})
        QCOMPARE(app->addFriend(newFriend(address, name)), vorlane::FriendList::Status::OK);
    // Requested here although it stays empty for now, so that its announcement is over before the
    // tests begin as well.
    auto ldap = ToolModel::getLdapFriendList();
    QVERIFY(ldap);
    // The core announces a list a moment after it was made, each of its friends as created: an announcement while a
    // test runs takes the friends its search found out of the unknown ones. The tests start once both are announced.
    const auto isAnnounced = [&announced](const std::shared_ptr<vorlane::FriendList> &list) {
        // Compares the list in the signal's second argument by pointer, so the announcement of
        // some other list does not end the wait.
        return std::any_of(announced.begin(), announced.end(), [&list](const QList<QVariant> &arguments) {
            return arguments.at(1).value<std::shared_ptr<vorlane::FriendList>>() == list;
        });
    };
    QTRY_VERIFY(isAnnounced(app) && isAnnounced(ldap));
}

std::shared_ptr<MagicSearchModel> TestMagicSearchModel::makeModel() {
    auto magicSearch = CoreModel::getInstance()->getCore()->createMagicSearch();
    // Starts without a limit. limitRules() needs this, as its first search with -1 must change
    // nothing.
    magicSearch->setLimitedSearch(false);
    auto model = std::make_shared<MagicSearchModel>(magicSearch);
    model->setSelf(model);
    return model;
}

// "sent" is the source mask expected after the rules have been applied, and "sentFilter" the text
// expected to reach the library: lower case, with "*" turned into an empty text.
void TestMagicSearchModel::sourceRules_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("sources");
    QTest::addColumn<bool>("syncLdap");
    QTest::addColumn<int>("minCharacters");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("sentFilter");
    // "*" asks for everything. Without LDAP sync the directory is left out, so 5 becomes 1.
    QTest::newRow("\"*\" without LDAP sync drops LDAP") << "*" << (kFriends | kLdap) << false << 0 << kFriends << "";
    QTest::newRow("\"*\" with LDAP sync keeps it")
        << "*" << (kFriends | kLdap) << true << 0 << (kFriends | kLdap) << "";
    QTest::newRow("a text keeps LDAP") << "Al" << (kFriends | kLdap) << false << 0 << (kFriends | kLdap) << "al";
    QTest::newRow("min 3: empty drops CardDAV") << "" << (kFriends | kCardDav) << false << 3 << kFriends << "";
    QTest::newRow("min 3: \"*\" drops CardDAV") << "*" << (kFriends | kCardDav) << false << 3 << kFriends << "";
    // Two characters are fewer than the minimum of 3, so CardDAV is dropped and 129 becomes 1. The
    // next row has exactly three characters and keeps 129.
    QTest::newRow("min 3: two letters drop CardDAV") << "AL" << (kFriends | kCardDav) << false << 3 << kFriends << "al";
    QTest::newRow("min 3: three letters keep CardDAV")
        << "Ali" << (kFriends | kCardDav) << false << 3 << (kFriends | kCardDav) << "ali";
    // With a minimum of 0 no filter is too short, not even the empty one that "*" stands for.
    QTest::newRow("min 0: CardDAV never dropped")
        << "*" << (kFriends | kCardDav) << false << 0 << (kFriends | kCardDav) << "";
}

void TestMagicSearchModel::sourceRules() {
    QFETCH(QString, filter);
    QFETCH(int, sources);
    QFETCH(bool, syncLdap);
    QFETCH(int, minCharacters);
    QFETCH(int, sent);
    QFETCH(QString, sentFilter);
    auto config = CoreModel::getInstance()->getCore()->getConfig();
    // The core is shared by the rows, so each row writes both settings and does not depend on what
    // an earlier one left.
    config->setBool("ui", "sync_ldap_contacts", syncLdap);
    config->setInt("carddav_0", "min_characters", minCharacters);
    auto model = makeModel();
    QSignalSpy results(model.get(), &MagicSearchModel::searchResultsReceived);
    // The sources sent are checked through this log line, which must appear or the test fails. The
    // filter "Al" with mask 5 gives "Searching al from 5 with limit -1"; "*" is still logged as
    // "*".
    QTest::ignoreMessage(
        QtInfoMsg,
        qPrintable(
            QStringLiteral("[MagicSearchModel]: Searching %1 from %2 with limit -1").arg(filter.toLower()).arg(sent)));
    model->search(filter, sources, VorlaneEnums::MagicSearchAggregation::Friend, -1);
    // The model keeps the lower-case text as typed, so "*" stays "*" here even though the library
    // gets an empty text.
    QCOMPARE(model->getLastSearch(), filter.toLower());
    QVERIFY(results.wait());
    // What the library searched for: "*" went as "", which every friend matches.
    const auto found = model->getLibraryObject()->getLastSearch();
    // An empty text matches all three friends, "al" and "ali" match Alice alone.
    const qsizetype expected = sentFilter.isEmpty() ? 3 : sentFilter.startsWith(QLatin1String("al")) ? 1 : 0;
    QCOMPARE(qsizetype(found.size()), expected);
}

void TestMagicSearchModel::limitRules() {
    auto model = makeModel();
    auto magicSearch = model->getLibraryObject();
    QSignalSpy changed(model.get(), &MagicSearchModel::maxResultsChanged);
    QSignalSpy results(model.get(), &MagicSearchModel::searchResultsReceived);
    // -1 on an unlimited search: nothing changes.
    model->search(QStringLiteral("a"), kFriends, VorlaneEnums::MagicSearchAggregation::Friend, -1);
    QCOMPARE(changed.size(), 0);
    // Going from unlimited to 50 switches the limit on, sets its value and counts as one change.
    model->search(QStringLiteral("a"), kFriends, VorlaneEnums::MagicSearchAggregation::Friend, 50);
    QCOMPARE(changed.size(), 1);
    QVERIFY(magicSearch->getLimitedSearch());
    QCOMPARE(magicSearch->getSearchLimit(), 50u);
    // The same limit again is no change, so the count stays at 1.
    model->search(QStringLiteral("a"), kFriends, VorlaneEnums::MagicSearchAggregation::Friend, 50);
    QCOMPARE(changed.size(), 1);
    model->search(QStringLiteral("a"), kFriends, VorlaneEnums::MagicSearchAggregation::Friend, 30);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().first().toInt(), 30);
    QCOMPARE(magicSearch->getSearchLimit(), 30u);
    // -1 on a limited search removes the limit, which is reported like any other change.
    model->search(QStringLiteral("a"), kFriends, VorlaneEnums::MagicSearchAggregation::Friend, -1);
    QCOMPARE(changed.size(), 3);
    QVERIFY(!magicSearch->getLimitedSearch());
    // Only the last search is reported.
    QVERIFY(results.wait());
    // Five searches were started without returning to the event loop in between, and a single
    // result signal comes of them.
    QTRY_COMPARE(results.size(), 1);
}

void TestMagicSearchModel::resultsFillTheCache() {
    auto cache = FriendsManager::getInstance();
    // The cache is a singleton and may still hold entries from earlier searches.
    cache->clearMaps();
    const QString uri = QStringLiteral("sip:bob@search.test");
    // Bob's address is placed among the other addresses first, so that the search has to move it:
    // found as a friend, it must leave them.
    cache->appendOtherAddress(uri);
    auto model = makeModel();
    QSignalSpy results(model.get(), &MagicSearchModel::searchResultsReceived);
    model->search(QStringLiteral("bob"), kFriends, VorlaneEnums::MagicSearchAggregation::Friend, -1);
    QVERIFY(results.wait());
    // Friends found by a search are cached as unknown friends under their address.
    const auto bob = cache->getUnknownFriendAtUri(uri);
    QVERIFY(bob);
    QCOMPARE(bob->getName(), std::string("Bob"));
    QVERIFY(!cache->isInOtherAddresses(uri));
    // A friend of "app_friends" is never copied into "ldap_friends".
    QVERIFY(!ToolModel::friendIsInFriendList(ToolModel::getLdapFriendList(), bob));

    // Created, updated or removed friends leave the cache.
    emit CoreModel::getInstance()->friendCreated(bob);
    QVERIFY(!cache->isInUnknownFriends(uri));
    // Fills all three maps with the same address, so that one update has to clear each of them.
    cache->appendKnownFriend(bob->getAddress(), bob);
    cache->appendUnknownFriend(bob->getAddress(), bob);
    cache->appendOtherAddress(uri);
    emit CoreModel::getInstance()->friendUpdated(bob);
    QVERIFY(!cache->isInKnownFriends(uri));
    QVERIFY(!cache->isInUnknownFriends(uri));
    QVERIFY(!cache->isInOtherAddresses(uri));
}

void TestMagicSearchModel::directoryFriendsCopied() {
    auto model = makeModel();
    auto ldap = ToolModel::getLdapFriendList();
    QVERIFY(ldap);
    QSignalSpy created(CoreModel::getInstance().get(), &CoreModel::friendCreated);

    auto first = newFriend("sip:dora@directory.test", "Dora");
    // Calls the copying step directly, without a directory or a search.
    model->updateFriendListWithFriend(first, ldap);
    // The event loop has not run since the call, so the announcement is made within it.
    QCOMPARE(created.size(), 1);
    QVERIFY(ToolModel::friendIsInFriendList(ldap, first));
    // Again: nothing.
    model->updateFriendListWithFriend(first, ldap);
    QCOMPARE(created.size(), 1);

    // A new entry at the same address replaces the old one, unannounced.
    auto second = newFriend("sip:dora@directory.test", "Dora D.");
    // Another friend object with the same address. The count of announcements stays at 1, while
    // the list now holds the second friend and no longer the first.
    model->updateFriendListWithFriend(second, ldap);
    QCOMPARE(created.size(), 1);
    QVERIFY(ToolModel::friendIsInFriendList(ldap, second));
    QVERIFY(!ToolModel::friendIsInFriendList(ldap, first));

    // The same by phone number.
    auto byNumber = CoreModel::getInstance()->getCore()->createFriend();
    // Has no address at all, so the entry can only be matched by its phone number.
    byNumber->addPhoneNumber("+33100");
    model->updateFriendListWithFriend(byNumber, ldap);
    QCOMPARE(created.size(), 2);
    auto replacement = CoreModel::getInstance()->getCore()->createFriend();
    replacement->addPhoneNumber("+33100");
    model->updateFriendListWithFriend(replacement, ldap);
    QCOMPARE(created.size(), 2);
    QVERIFY(ToolModel::friendIsInFriendList(ldap, replacement));
}

void TestMagicSearchModel::coreModelSearch() {
    auto coreModel = CoreModel::getInstance();
    QVERIFY(coreModel->getMagicSearchModel());
    // The core model's own search is limited from the start, unlike those of makeModel().
    QVERIFY(coreModel->getMagicSearchModel()->getLibraryObject()->getLimitedSearch());
    QSignalSpy received(coreModel.get(), &CoreModel::magicSearchResultReceived);
    coreModel->searchInMagicSearch(QStringLiteral("CARLA"), kFriends, 1, 50);
    QVERIFY(received.wait());
    // The signal carries the text in lower case, so a receiver comparing it with its own input has
    // to lower that too.
    QCOMPARE(received.first().first().toString(), QStringLiteral("carla"));
    // A search through the core model fills the same cache as one made on a search model directly.
    QVERIFY(FriendsManager::getInstance()->isInUnknownFriends(QStringLiteral("sip:carla@search.test")));
}

TOLVAR_TEST_GUILESS_MAIN(TestMagicSearchModel)
#include "tst_MagicSearchModel.moc"
