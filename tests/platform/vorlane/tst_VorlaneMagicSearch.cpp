// Contact search of the stand-in over local sources: matching, aggregation, order, limits and supersession.
#include <QElapsedTimer>
#include <QTest>

#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"

#include <vorlane/Address.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/MagicSearch.hpp>
#include <vorlane/MagicSearchListener.hpp>
#include <vorlane/ParticipantInfo.hpp>
#include <vorlane/SearchResult.hpp>
#include <vorlane/Switchboard.hpp>

using vorlane::Address;
using vorlane::MagicSearch;

namespace {

constexpr int kFriends = 1;
constexpr int kFavorites = 32;
constexpr int kCardDav = 128;
constexpr int kRequest = 16;
constexpr int kMeetings = 64;

struct Reports : vorlane::MagicSearchListener {
    int count = 0;
    void onSearchResultsReceived(const std::shared_ptr<MagicSearch> &) override { ++count; }
};

std::shared_ptr<vorlane::FriendList> addList(const std::shared_ptr<vorlane::Core> &core, const std::string &name,
                                             vorlane::FriendList::Type type = vorlane::FriendList::Type::Default) {
    auto list = core->createFriendList();
    list->setDisplayName(name);
    list->setType(type);
    core->addFriendList(list);
    return list;
}

std::shared_ptr<vorlane::Friend> addFriend(const std::shared_ptr<vorlane::FriendList> &list, const std::string &name,
                                           const std::string &address, bool starred = false) {
    auto contact = list->getCore()->createFriend();
    contact->edit();
    contact->setName(name);
    contact->setAddress(Address::parse(address));
    contact->setStarred(starred);
    contact->done();
    list->addFriend(contact);
    return contact;
}

QStringList names(const std::list<std::shared_ptr<vorlane::SearchResult>> &results) {
    QStringList out;
    for (const auto &result : results)
        out << (result->getFriend() ? QString::fromStdString(result->getFriend()->getName())
                                    : QString::fromStdString(result->getAddress()->asStringUriOnly()));
    return out;
}

} // namespace

class TestVorlaneMagicSearch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void sources_data();
    void sources();
    void limitAndSupersession();
    void changedFriendsSearched();
    void fiftyThousandFriends();

private:
    // Starts the search and iterates until its report.
    std::list<std::shared_ptr<vorlane::SearchResult>> run(VorlanePeer &peer, const std::shared_ptr<MagicSearch> &search,
                                                          const std::string &filter, int sources);
};

void TestVorlaneMagicSearch::init() {
    vorlane::Switchboard::instance().reset();
}

std::list<std::shared_ptr<vorlane::SearchResult>>
TestVorlaneMagicSearch::run(VorlanePeer &peer, const std::shared_ptr<MagicSearch> &search, const std::string &filter,
                            int sources) {
    auto reports = std::make_shared<Reports>();
    search->addListener(reports);
    search->getContactsListAsync(filter, "", sources, MagicSearch::Aggregation::Friend);
    // Results never come before an iterate.
    if (reports->count != 0)
        return {};
    if (!TestWait::until(
            [&] {
                peer.iterate();
                return reports->count > 0;
            },
            5000))
        return {};
    search->removeListener(reports);
    return reports->count == 1 ? search->getLastSearch() : std::list<std::shared_ptr<vorlane::SearchResult>>{};
}

void TestVorlaneMagicSearch::sources_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("sources");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("flags");
    QTest::newRow("every friend by name, CardDAV friends included")
        << "" << kFriends << QStringList{"alice", "Bob", "carol"} << QList<int>{1, 1, 1};
    QTest::newRow("name match is case-insensitive") << "BO" << kFriends << QStringList{"Bob"} << QList<int>{1};
    QTest::newRow("address match") << "carol@" << kFriends << QStringList{"carol"} << QList<int>{1};
    QTest::newRow("favourites only") << "" << kFavorites << QStringList{"Bob"} << QList<int>{32};
    QTest::newRow("CardDAV as synchronised friends") << "" << kCardDav << QStringList{"carol"} << QList<int>{128};
    QTest::newRow("sources merged per friend")
        << "" << (kFriends | kFavorites | kCardDav) << QStringList{"alice", "Bob", "carol"} << QList<int>{1, 33, 129};
    QTest::newRow("request gives the typed address")
        << "sip:zed@search.test" << kRequest << QStringList{"sip:zed@search.test"} << QList<int>{16};
    QTest::newRow("request of a friend's address gives the friend")
        << "sip:bob@search.test" << (kFriends | kRequest) << QStringList{"Bob"} << QList<int>{17};
    QTest::newRow("stored meetings give their participants, a friend as the friend")
        << "" << kMeetings << QStringList{"alice", "sip:dora@search.test"} << QList<int>{64, 64};
    QTest::newRow("stored meetings filtered by address")
        << "DORA" << kMeetings << QStringList{"sip:dora@search.test"} << QList<int>{64};
    QTest::newRow("a meeting's participant merged with the friend")
        << "alice" << (kFriends | kMeetings) << QStringList{"alice"} << QList<int>{65};
    QTest::newRow("nothing") << "nobody" << kFriends << QStringList{} << QList<int>{};
}

void TestVorlaneMagicSearch::sources() {
    QFETCH(QString, filter);
    QFETCH(int, sources);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, flags);
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto core = peer.core();
    auto app = addList(core, "app_friends");
    addFriend(app, "Bob", "sip:bob@search.test", true);
    addFriend(app, "alice", "sip:alice@search.test");
    auto dav = addList(core, "Office", vorlane::FriendList::Type::CardDAV);
    addFriend(dav, "carol", "sip:carol@search.test");
    // A stored meeting inviting a friend and someone unknown; its organizer is no participant.
    auto meeting = vorlane::Factory::get()->createConferenceInfo();
    meeting->setUri(Address::parse("sip:meeting-1@search.test"));
    meeting->setOrganizer(Address::parse("sip:erin@search.test"));
    meeting->setParticipantInfos(
        {vorlane::Factory::get()->createParticipantInfo(Address::parse("sip:alice@search.test")),
         vorlane::Factory::get()->createParticipantInfo(Address::parse("sip:dora@search.test"))});
    vorlane::importConferenceInformation(*core, {meeting});

    auto search = core->createMagicSearch();
    search->setLimitedSearch(false);
    const auto results = run(peer, search, filter.toStdString(), sources);
    QCOMPARE(names(results), expected);
    QList<int> got;
    for (const auto &result : results)
        got << result->getSourceFlags();
    QCOMPARE(got, flags);
}

void TestVorlaneMagicSearch::limitAndSupersession() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto core = peer.core();
    auto app = addList(core, "app_friends");
    for (int i = 0; i < 40; ++i)
        addFriend(app, "friend " + std::to_string(100 + i), "sip:f" + std::to_string(i) + "@search.test");
    auto search = core->createMagicSearch();
    QVERIFY(search->getLimitedSearch());
    QCOMPARE(search->getSearchLimit(), 30u);
    QCOMPARE(run(peer, search, "", kFriends).size(), size_t(30));
    search->setSearchLimit(5);
    QCOMPARE(names(run(peer, search, "friend", kFriends)),
             (QStringList{"friend 100", "friend 101", "friend 102", "friend 103", "friend 104"}));
    search->setLimitedSearch(false);
    QCOMPARE(run(peer, search, "", kFriends).size(), size_t(40));

    // Two searches before an iterate: one report, with the second one's results.
    auto reports = std::make_shared<Reports>();
    search->addListener(reports);
    search->getContactsListAsync("", "", kFriends, MagicSearch::Aggregation::Friend);
    search->getContactsListAsync("friend 139", "", kFriends, MagicSearch::Aggregation::Friend);
    QTRY_VERIFY((peer.iterate(), reports->count > 0));
    for (int i = 0; i < 5; ++i)
        peer.iterate();
    QCOMPARE(reports->count, 1);
    QCOMPARE(names(search->getLastSearch()), QStringList{"friend 139"});
}

void TestVorlaneMagicSearch::changedFriendsSearched() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto core = peer.core();
    auto app = addList(core, "app_friends");
    auto bob = addFriend(app, "Bob", "sip:bob@search.test");
    auto alice = addFriend(app, "alice", "sip:alice@search.test");
    auto carol = addFriend(app, "carol", "sip:carol@search.test");
    auto search = core->createMagicSearch();
    search->setLimitedSearch(false);
    const auto found = [&](const std::string &filter) { return names(run(peer, search, filter, kFriends)); };
    QCOMPARE(found("BOB@Search"), QStringList{"Bob"});

    // What is searched follows each edit made after a search: a text as long as before, a longer one, another
    // address, a member leaving.
    bob->setName("Tom");
    QCOMPARE(found("tom"), QStringList{"Tom"});
    QCOMPARE(found("bo"), QStringList{"Tom"}); // by its address
    alice->setName("alina");
    bob->removeAddress(Address::parse("sip:bob@search.test"));
    bob->addAddress(Address::parse("sip:robert@other.test"));
    QCOMPARE(found("bob@search"), QStringList{});
    QCOMPARE(found("robert@other"), QStringList{"Tom"});
    QCOMPARE(found("alin"), QStringList{"alina"});
    QCOMPARE(found("carol"), QStringList{"carol"});
    app->removeFriend(carol);
    QCOMPARE(found("carol"), QStringList{});
    QCOMPARE(found(""), (QStringList{"alina", "Tom"}));

    // Members joining and leaving between searches, one edited before it leaves: the later members keep their texts.
    auto dora = addFriend(app, "dora", "sip:dora@search.test");
    auto erin = addFriend(app, "erin", "sip:erin@search.test");
    QCOMPARE(found("dora"), QStringList{"dora"});
    alice->setName("alice");
    app->removeFriend(alice);
    QCOMPARE(found("ali"), QStringList{});
    QCOMPARE(found("erin@"), QStringList{"erin"});
    QCOMPARE(found(""), (QStringList{"dora", "erin", "Tom"}));
    app->removeFriend(erin);
    addFriend(app, "fay", "sip:fay@search.test");
    dora->setName("dorothy");
    QCOMPARE(found("o"), (QStringList{"dorothy", "Tom"}));
    QCOMPARE(found("fay"), QStringList{"fay"});
}

void TestVorlaneMagicSearch::fiftyThousandFriends() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto core = peer.core();
    auto list = core->createFriendList();
    list->setDisplayName("app_friends");
    // Filled before the list joins the core, so nothing is written one by one.
    for (int i = 0; i < 50000; ++i) {
        auto contact = core->createFriend();
        contact->setName("Person " + std::to_string(i));
        contact->setAddress(Address::parse("sip:p" + std::to_string(i) + "@big.test"));
        list->addFriend(contact);
    }
    core->addFriendList(list);
    auto search = core->createMagicSearch();
    search->setLimitedSearch(false);
    QElapsedTimer timer;
    timer.start();
    const auto all = run(peer, search, "", kFriends);
    const qint64 allMs = timer.restart();
    const auto some = run(peer, search, "person 4999", kFriends);
    const qint64 someMs = timer.elapsed();
    QCOMPARE(all.size(), size_t(50000));
    QCOMPARE(some.size(), size_t(11));
    // One member more, then one fewer: each next search finds the list as it is.
    auto joined = core->createFriend();
    joined->setName("Newcomer");
    joined->setAddress(Address::parse("sip:newcomer@big.test"));
    list->addFriend(joined);
    timer.restart();
    QCOMPARE(names(run(peer, search, "newcomer", kFriends)), QStringList{"Newcomer"});
    const qint64 afterJoinMs = timer.restart();
    list->removeFriend(joined);
    QCOMPARE(names(run(peer, search, "newcomer", kFriends)), QStringList{});
    const qint64 afterLeaveMs = timer.elapsed();
    qInfo("50 000 friends: every friend in %lld ms, a filter in %lld ms, after a member joined %lld ms, after it "
          "left %lld ms",
          allMs, someMs, afterJoinMs, afterLeaveMs);
    QVERIFY2(allMs < 5000 && someMs < 5000, "a search over 50 000 friends takes seconds");
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneMagicSearch)
#include "tst_VorlaneMagicSearch.moc"
