// The contact search proxy: sections sharing one search, kinds, hiding, order, contacts created meanwhile,
// lookups and the display limit.
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "core/friend/FriendCore.hpp"
#include "core/friend/FriendGui.hpp"
#include "core/search/MagicSearchList.hpp"
#include "core/search/MagicSearchProxy.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/LibraryThreadFixture.hpp"

#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>

namespace {

using Kind = MagicSearchProxy::FilteringTypes;

// Joins kinds into the int mask that setFilterType() takes. A contact of any of the kinds passes,
// and an empty list gives 0, for no kind at all.
int bits(std::initializer_list<Kind> kinds) {
    int value = 0;
    for (Kind kind : kinds)
        value |= int(kind);
    return value;
}

// A contact in a list of the core ("app_friends" unless another is given); library thread.
std::shared_ptr<vorlane::Friend> storeFriend(const std::string &name, const std::string &address, bool starred = false,
                                             std::shared_ptr<vorlane::FriendList> list = nullptr) {
    auto contact = CoreModel::getInstance()->getCore()->createFriend();
    contact->edit();
    contact->setName(name);
    contact->createVcard(name);
    contact->setAddress(vorlane::Address::parse(address));
    contact->setStarred(starred);
    contact->done();
    // The default is resolved here and not in the signature, so that the friend list is fetched at
    // the time of the call, on the library thread.
    if (!list)
        list = ToolModel::getAppFriendList();
    return list->addFriend(contact) == vorlane::FriendList::Status::OK ? contact : nullptr;
}

QStringList names(const MagicSearchProxy &proxy) {
    QStringList out;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        // Each getAt() gives a handle the caller owns, so it is deleted after its name is read. A
        // row without a handle becomes "?", which shows up in the comparison instead of crashing
        // the test.
        auto *handle = proxy.getAt(row).value<FriendGui *>();
        out << (handle ? handle->getCore()->getFullName() : QStringLiteral("?"));
        delete handle;
    }
    return out;
}

// A view's proxies: a main one with the text and sections under it.
struct View {
    // Declared first so that it is destroyed last: members go in reverse order, and the two
    // sections under it refer to it.
    MagicSearchProxy main;
    MagicSearchProxy favorites;
    MagicSearchProxy contacts;
    View() {
        // The favourites need no hidden rows. Like the contacts below, they get their kind first
        // and then join the list of the main proxy.
        favorites.setFilterType(bits({Kind::Favorites}));
        favorites.setParentProxy(&main);
        // Set before the parent: the kind and the hidden rows carry over to the parent's list.
        contacts.setFilterType(bits({Kind::App, Kind::Ldap, Kind::CardDAV}));
        contacts.setHideListProxy(&favorites);
        contacts.setParentProxy(&main);
    }
};

} // namespace

// The tests share the fixture and its stored contacts, and run in the order declared here.
// createdContactsReported() and the test after it store further contacts, so the fixed number of
// 43 in forceUpdateAndSearchText() holds only because that test runs earlier.
class TestMagicSearchProxy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sectionsShareOneSearch();
    void forceUpdateAndSearchText();
    void requestedUpdatesRunOncePerTurn();
    void settingsFollowTheList();
    void kindsAndOrder();
    void orderFollowsChanges();
    void hidingSectionMadeFirst();
    void createdContactsReported();
    void createdContactReportedAfterDeferredDeletes();
    void lookups();
    void loadUntil_data();
    void loadUntil();

private:
    bool search(MagicSearchProxy &main, const QString &text);
    std::unique_ptr<LibraryThreadFixture> m_fixture;
};

void TestMagicSearchProxy::initTestCase() {
    m_fixture = std::make_unique<LibraryThreadFixture>();
    QVERIFY(m_fixture->isReady());
    QVERIFY(m_fixture->createFriendLists());
    bool stored = true;
    m_fixture->run([&] {
        // One starred and two unstarred contacts, so a search for "sana" fills the favourites as
        // well as the contacts section. The chain stops at the first that cannot be stored.
        stored = storeFriend("Sana Fox", "sip:sana.fox@proxy.test", true) &&
                 storeFriend("Sana Gray", "sip:sana.gray@proxy.test") &&
                 storeFriend("Sana Hill", "sip:sana.hill@proxy.test");
        // The two-digit numbers make the order by name equal to the order by number: "Lane 00" to
        // "Lane 39" take rows 0 to 39, which lets loadUntil() expect lane30 at row 30. The .get()
        // is there because a shared pointer does not convert to bool in a plain assignment.
        for (int i = 0; i < 40 && stored; ++i)
            stored = storeFriend(QStringLiteral("Lane %1").arg(i, 2, 10, QLatin1Char('0')).toStdString(),
                                 QStringLiteral("sip:lane%1@proxy.test").arg(i, 2, 10, QLatin1Char('0')).toStdString())
                         .get();
    });
    QVERIFY(stored);
}

void TestMagicSearchProxy::cleanupTestCase() {
    m_fixture.reset();
}

// Types a text into an initialised main proxy and waits for the results.
bool TestMagicSearchProxy::search(MagicSearchProxy &main, const QString &text) {
    // Made before the text is set so that the signal cannot be missed. The result is false when no
    // results come in time, and callers check it. A search that finds nothing still ends with this
    // signal.
    QSignalSpy processed(&main, &MagicSearchProxy::resultsProcessed);
    main.setSearchText(text);
    return processed.wait();
}

void TestMagicSearchProxy::sectionsShareOneSearch() {
    View view;
    QSignalSpy initialized(&view.main, &MagicSearchProxy::initialized);
    QVERIFY(initialized.wait());
    // The sections have given up their own lists for that of the main proxy. One search text
    // therefore serves the whole view, and only the main proxy's initialisation has to be awaited.
    QCOMPARE(view.favorites.getList(), view.main.getList());
    QCOMPARE(view.contacts.getList(), view.main.getList());
    QCOMPARE(view.contacts.getHideListProxy(), &view.favorites);
    QCOMPARE(view.contacts.getFilterType(), bits({Kind::App, Kind::Ldap, Kind::CardDAV}));

    // The spy sits on the shared list, so it would also count a search started through one of the
    // sections.
    QSignalSpy searches(view.main.getList().get(), &MagicSearchList::lSearch);
    QVERIFY(search(view.main, QStringLiteral("sana")));
    QCOMPARE(searches.count(), 1);
    QCOMPARE(view.main.rowCount(), 0); // a main proxy without kind shows nothing itself
    QCOMPARE(names(view.favorites), (QStringList{"Sana Fox"}));
    QCOMPARE(names(view.contacts), (QStringList{"Sana Gray", "Sana Hill"}));

    // Starred, a contact moves into the favourites and out of the contacts.
    const auto gray = view.main.getList()->findFriendByAddress(QStringLiteral("sip:sana.gray@proxy.test"));
    QVERIFY(gray);
    // This asks for the change and does not make it directly, so the sections follow only later
    // and the checks retry. Both have to move: the favourites gain the row and the contacts, which
    // hide what the favourites show, lose it.
    emit gray->lSetStarred(true);
    QTRY_COMPARE(names(view.favorites), (QStringList{"Sana Fox", "Sana Gray"}));
    QTRY_COMPARE(names(view.contacts), (QStringList{"Sana Hill"}));
    // The star is taken back, which also checks the opposite way: out of the favourites and into
    // the contacts again.
    emit gray->lSetStarred(false);
    QTRY_COMPARE(names(view.contacts), (QStringList{"Sana Gray", "Sana Hill"}));

    // Without hide proxy the favourite is listed among the contacts too.
    QSignalSpy hideChanged(&view.contacts, &MagicSearchProxy::hideListProxyChanged);
    view.contacts.setHideListProxy(nullptr);
    QCOMPARE(hideChanged.count(), 1);
    // "Sana Fox" is a stored contact as well as a favourite, so she passes the kinds of this
    // section and was kept out only by the hide proxy. The change applies at once, without a new
    // search.
    QCOMPARE(names(view.contacts), (QStringList{"Sana Fox", "Sana Gray", "Sana Hill"}));
}

void TestMagicSearchProxy::forceUpdateAndSearchText() {
    MagicSearchProxy main;
    main.setFilterType(bits({Kind::App}));
    QSignalSpy initialized(&main, &MagicSearchProxy::initialized);
    QVERIFY(initialized.wait());
    QSignalSpy searches(main.getList().get(), &MagicSearchList::lSearch);
    QSignalSpy processed(&main, &MagicSearchProxy::resultsProcessed);

    // Emptying the text only empties; asking again searches with an empty filter, which finds everyone.
    main.setSearchText(QStringLiteral("x"));
    main.setSearchText(QString());
    // The one search is that for "x"; emptying the text added none.
    QCOMPARE(searches.count(), 1);
    QCOMPARE(main.getList()->getSearchText(), QString());
    emit main.forceUpdate();
    QCOMPARE(searches.count(), 2);
    // Looks at the argument of the request itself, to show that the empty filter was really sent
    // and not the earlier "x".
    QCOMPARE(searches.last().at(0).toString(), QString());
    QVERIFY(processed.wait());
    // All contacts stored in initTestCase(): 3 named "Sana" and 40 named "Lane".
    QCOMPARE(main.rowCount(), 43);

    // The proxy's own text again: no search (the list's setter would search again).
    QSignalSpy textChanged(&main, &MagicSearchProxy::searchTextChanged);
    main.setSearchText(QString());
    QCOMPARE(textChanged.count(), 0);
    QCOMPARE(searches.count(), 2);

    // A parent that is no proxy changes nothing.
    QSignalSpy parentChanged(&main, &MagicSearchProxy::parentProxyChanged);
    const auto list = main.getList();
    // Null stands for a parent of another type. The proxy keeps its list, so its rows and its
    // running searches are not disturbed, and it still reports no parent.
    main.setParentProxy(nullptr);
    QCOMPARE(parentChanged.count(), 0);
    QCOMPARE(main.getList(), list);
    QVERIFY(!main.getParentProxy());
}

void TestMagicSearchProxy::requestedUpdatesRunOncePerTurn() {
    MagicSearchProxy main;
    QSignalSpy initialized(&main, &MagicSearchProxy::initialized);
    QVERIFY(initialized.wait());
    QSignalSpy updates(&main, &MagicSearchProxy::forceUpdate);
    QSignalSpy searches(main.getList().get(), &MagicSearchList::lSearch);

    // A directory change seen by a view and its three sections: four requests, one search.
    for (int request = 0; request < 4; ++request)
        main.requestUpdate();
    // The requests only schedule the update. Nothing is emitted until the event loop runs, which
    // is what allows several of them to be merged.
    QCOMPARE(updates.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(updates.count(), 1, 15000);
    // Runs whatever is still queued, so that a second update left over from the four requests
    // would show before the count is checked again.
    QCoreApplication::processEvents();
    QCOMPARE(updates.count(), 1);
    QCOMPARE(searches.count(), 1);

    // A later turn asks again.
    main.requestUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(updates.count(), 2, 15000);
}

void TestMagicSearchProxy::settingsFollowTheList() {
    View view;
    QSignalSpy maxResults(&view.contacts, &MagicSearchProxy::maxResultsChanged);
    QSignalSpy showMe(&view.favorites, &MagicSearchProxy::showMeChanged);
    QSignalSpy flags(&view.contacts, &MagicSearchProxy::sourceFlagsChanged);
    // Set without waiting for initialisation: settings are plain values of the shared list and
    // need no search model. Each value differs from the one the list starts with, since an
    // unchanged value would not be signalled.
    view.main.setMaxResults(10);
    view.main.setShowMe(true);
    view.main.setSourceFlags(1);
    // The sections read the values from the shared list, so these are right immediately, while the
    // change signals of the proxies follow in a later turn. Code that needs the value now must not
    // wait for the signal.
    QCOMPARE(view.contacts.getMaxResults(), 10);
    QVERIFY(view.favorites.getShowMe());
    // Re-emitted by every proxy of the list, after the list's signal.
    QCOMPARE(maxResults.count(), 0);
    QTRY_COMPARE(maxResults.count(), 1);
    // No retry is needed here: all three signals come in the same turn, so they have arrived once
    // the first one is seen.
    QCOMPARE(showMe.count(), 1);
    QCOMPARE(flags.count(), 1);
    QCOMPARE(maxResults.first().at(0).toInt(), 10);
}

void TestMagicSearchProxy::kindsAndOrder() {
    // Has no kind, so it shows nothing itself and serves as the parent whose list the four
    // sections below share.
    MagicSearchProxy none;
    MagicSearchProxy stored;
    stored.setFilterType(bits({Kind::App}));
    stored.setParentProxy(&none);
    MagicSearchProxy everyone;
    everyone.setFilterType(bits({Kind::App, Kind::Other}));
    everyone.setParentProxy(&none);
    MagicSearchProxy others;
    others.setFilterType(bits({Kind::Other}));
    others.setParentProxy(&none);
    MagicSearchProxy directory;
    directory.setFilterType(bits({Kind::Ldap}));
    directory.setParentProxy(&none);

    QList<QSharedPointer<FriendCore>> cores;
    m_fixture->run([&] {
        auto core = CoreModel::getInstance()->getCore();
        const auto make = [&](const char *name, bool isStored, int flags) {
            auto contact = core->createFriend();
            contact->setName(name);
            contact->createVcard(name);
            contact->setAddress(
                vorlane::Address::parse(std::string("sip:") + std::to_string(cores.size()) + "@o.test"));
            cores << FriendCore::create(contact, isStored, flags);
        };
        make("Kimberly", true, 1);
        make("kim", true, 1);
        make("Akim", true, 1);
        make("Kim", true, 1);
        make("Aaron Passerby", false, 1);
        make("Dir Entry", false, 4);
    });
    // The list is not initialised yet, so this starts no search; the text is only needed for the
    // sorting, which puts names equal to it first. The contacts then come from setResults(), with
    // no search involved.
    none.getList()->setSearchText(QStringLiteral("kim"));
    none.getList()->setResults(cores);

    QCOMPARE(none.rowCount(), 0);
    // Names equal to the search text first, then by lower-cased name; stored contacts before the others.
    const QStringList storedNames = names(stored);
    QCOMPARE(storedNames.size(), 4);
    // "kim" and "Kim" are equal once lower-cased, so their order is not fixed and the two are
    // compared as a set. "Akim" only contains the text and "Kimberly" only starts with it: neither
    // gets ahead.
    QCOMPARE(QSet<QString>(storedNames.begin(), storedNames.begin() + 2), (QSet<QString>{"kim", "Kim"}));
    QCOMPARE(storedNames.mid(2), (QStringList{"Akim", "Kimberly"}));
    // The two exact matches are skipped, as their order may vary. "Aaron Passerby" comes last
    // despite his name because he is not stored, and "Dir Entry" is missing because the directory
    // kind was not asked for.
    QCOMPARE(names(everyone).mid(2), (QStringList{"Akim", "Kimberly", "Aaron Passerby"}));
    QCOMPARE(names(others), (QStringList{"Aaron Passerby"}));
    QCOMPARE(names(directory), (QStringList{"Dir Entry"}));
}

// Contacts built on the library thread, each with its own address in "order.test".
static QList<QSharedPointer<FriendCore>> makeContacts(LibraryThreadFixture &fixture,
                                                      const QList<std::pair<const char *, bool>> &namesAndStars) {
    QList<QSharedPointer<FriendCore>> cores;
    fixture.run([&] {
        auto core = CoreModel::getInstance()->getCore();
        for (const auto &[name, starred] : namesAndStars) {
            auto contact = core->createFriend();
            contact->setName(name);
            contact->createVcard(name);
            contact->setStarred(starred);
            // The name becomes the user part of the address, so callers have to pass names without
            // spaces and without duplicates.
            contact->setAddress(vorlane::Address::parse(std::string("sip:") + name + "@order.test"));
            cores << FriendCore::create(contact, true, 1);
        }
    });
    return cores;
}

void TestMagicSearchProxy::orderFollowsChanges() {
    MagicSearchProxy main;
    MagicSearchProxy favorites;
    favorites.setFilterType(bits({Kind::Favorites}));
    favorites.setParentProxy(&main);
    auto cores = makeContacts(*m_fixture, {{"Cora", true}, {"Anna", true}, {"Bella", true}, {"Dora", true}});
    // Held back from the first results to be appended later.
    const auto dora = cores.takeLast();
    main.getList()->setResults(cores);
    QCOMPARE(names(favorites), (QStringList{"Anna", "Bella", "Cora"}));

    // A renamed contact is ordered by its new name when the section sorts again (here on a starred change).
    cores.at(1)->setFullName(QStringLiteral("Zoe"));
    emit cores.at(0)->starredChanged();
    QTRY_COMPARE(names(favorites), (QStringList{"Bella", "Cora", "Zoe"}));
    // An appended contact takes its place among them.
    main.getList()->add(dora);
    // The list itself appends at its end; the place between Cora and Zoe comes from the section.
    // It is right as soon as add() returns.
    QCOMPARE(names(favorites), (QStringList{"Bella", "Cora", "Dora", "Zoe"}));

    // A result set that comes in order keeps it; a rename and an appended contact still find their places.
    auto sorted = makeContacts(*m_fixture, {{"Gina", true}, {"Hana", true}, {"Ines", true}, {"Fay", true}});
    const auto fay = sorted.takeLast();
    // Makes sure that this set takes the path for results already in order, which is the case the
    // following steps are about. If the check failed, they would merely repeat the first half.
    QVERIFY(main.getList()->contactsInOrder(sorted));
    main.getList()->setResults(sorted);
    QCOMPARE(names(favorites), (QStringList{"Gina", "Hana", "Ines"}));
    sorted.at(0)->setFullName(QStringLiteral("Jade"));
    emit sorted.at(1)->starredChanged();
    QTRY_COMPARE(names(favorites), (QStringList{"Hana", "Ines", "Jade"}));
    // Shows the set without its first contact, which is now called Jade, so the section starts
    // again from two contacts in order. "Fay" then has to go before both and not where the list
    // appended her.
    main.getList()->setResults(sorted.mid(1));
    QCOMPARE(names(favorites), (QStringList{"Hana", "Ines"}));
    main.getList()->add(fay);
    QCOMPARE(names(favorites), (QStringList{"Fay", "Hana", "Ines"}));
}

void TestMagicSearchProxy::hidingSectionMadeFirst() {
    // The contacts section takes each reset of the shared list before the favourites it hides.
    MagicSearchProxy main;
    MagicSearchProxy contacts;
    contacts.setFilterType(bits({Kind::App}));
    // Joining the list first is the point of this test: Qt calls receivers in the order they were
    // connected, so this section learns of a reset while the favourites still have the previous
    // rows.
    contacts.setParentProxy(&main);
    MagicSearchProxy favorites;
    favorites.setFilterType(bits({Kind::Favorites}));
    favorites.setParentProxy(&main);
    contacts.setHideListProxy(&favorites);
    const auto first = makeContacts(*m_fixture, {{"Xena", false}, {"Yuri", true}});
    // New objects in another order: Yuri moves from row 0 of the hidden favourites' first set at
    // list row 1 to list row 0. Hiding by what the favourites held before would leave him among
    // the contacts.
    const auto second = makeContacts(*m_fixture, {{"Yuri", true}, {"Xena", false}, {"Wade", false}});
    main.getList()->setResults(first);
    QCOMPARE(names(contacts), QStringList{"Xena"});
    QCOMPARE(names(favorites), QStringList{"Yuri"});
    main.getList()->setResults(second);
    QCOMPARE(names(contacts), (QStringList{"Wade", "Xena"}));
    QCOMPARE(names(favorites), QStringList{"Yuri"});
}

void TestMagicSearchProxy::createdContactsReported() {
    MagicSearchProxy main;
    MagicSearchProxy stored;
    stored.setFilterType(bits({Kind::App}));
    stored.setParentProxy(&main);
    MagicSearchProxy others;
    others.setFilterType(bits({Kind::Other}));
    others.setParentProxy(&main);
    QSignalSpy initialized(&main, &MagicSearchProxy::initialized);
    QVERIFY(initialized.wait());
    QVERIFY(search(main, QStringLiteral("sana")));
    // The three stored "Sana" contacts, the favourite included, since this section has no hide
    // proxy.
    QCOMPARE(stored.rowCount(), 3);

    QSignalSpy storedCreated(&stored, &MagicSearchProxy::localFriendCreated);
    QSignalSpy othersCreated(&others, &MagicSearchProxy::localFriendCreated);
    m_fixture->run(
        [&] { emit CoreModel::getInstance()->friendCreated(storeFriend("Sana Baker", "sip:sana.baker@proxy.test")); });
    QVERIFY(storedCreated.wait());
    // The other section is told too, but with -1 as the row because it does not show a stored
    // contact. Receivers have to expect that value.
    QTRY_COMPARE(othersCreated.count(), 1);
    // The list appended the contact after the three found ones, while the section reports the row
    // in its own sorted order, where it is the first.
    QCOMPARE(storedCreated.first().at(0).toInt(), 0); // "sana baker" comes first
    QCOMPARE(names(stored).first(), QString("Sana Baker"));
    QCOMPARE(othersCreated.first().at(0).toInt(), -1);

    // A directory contact is listed but reported to no section.
    QSignalSpy listed(main.getList().get(), &MagicSearchList::friendCreated);
    m_fixture->run([&] {
        emit CoreModel::getInstance()->friendCreated(
            storeFriend("Sana Dir", "sip:sana.dir@dir.test", false, ToolModel::getLdapFriendList()));
    });
    QVERIFY(listed.wait());
    // Leaves time for a report that should not come, so the unchanged counts below mean something.
    m_fixture->flush();
    QCOMPARE(storedCreated.count(), 1);
    QCOMPARE(othersCreated.count(), 1);
    // Three contacts found by the search, then "Sana Baker" and "Sana Dir". The list takes in both
    // kinds, and each section decides for itself what it shows.
    QCOMPARE(main.getList()->rowCount(), 5);
}

// A nested loop that flushes deferred deletions (as QTest::qWaitFor does) runs before the sections read the
// announced contact: they still get it.
void TestMagicSearchProxy::createdContactReportedAfterDeferredDeletes() {
    MagicSearchProxy main;
    MagicSearchProxy stored;
    stored.setFilterType(bits({Kind::App}));
    stored.setParentProxy(&main);
    QSignalSpy initialized(&main, &MagicSearchProxy::initialized);
    QVERIFY(initialized.wait());
    // Nobody matches "tove" yet, so the section starts empty and the contact announced later has
    // to take row 0.
    QVERIFY(search(main, QStringLiteral("tove")));

    QSignalSpy storedCreated(&stored, &MagicSearchProxy::localFriendCreated);
    QSignalSpy listed(main.getList().get(), &MagicSearchList::friendCreated);
    m_fixture->run(
        [&] { emit CoreModel::getInstance()->friendCreated(storeFriend("Tove Lund", "sip:tove.lund@proxy.test")); });
    QVERIFY(listed.wait());
    // The list has announced the contact, but the section has not reported it yet. The deletions
    // below therefore fall exactly between the two steps.
    QCOMPARE(storedCreated.count(), 0);
    // Carries out pending deleteLater() calls right away. If the handle sent with the announcement
    // were released this early, the section would have nothing left to read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(storedCreated.wait());
    QCOMPARE(storedCreated.first().at(0).toInt(), 0);
    QCOMPARE(names(stored), QStringList{QStringLiteral("Tove Lund")});
}

void TestMagicSearchProxy::lookups() {
    View view;
    QSignalSpy initialized(&view.main, &MagicSearchProxy::initialized);
    QVERIFY(initialized.wait());
    QVERIFY(search(view.main, QStringLiteral("sana")));
    const QString hill = QStringLiteral("sip:sana.hill@proxy.test");
    const QString fox = QStringLiteral("sip:sana.fox@proxy.test");
    // The index is the row within this section, not within the shared list, so it is compared with
    // the section's own names.
    QCOMPARE(view.contacts.findFriendIndexByAddress(hill), names(view.contacts).indexOf("Sana Hill"));
    QCOMPARE(view.contacts.findFriendIndexByAddress(fox), -1); // shown by the favourites
    QCOMPARE(view.favorites.findFriendIndexByAddress(fox), 0);
    QCOMPARE(view.contacts.findFriendIndexByAddress(QStringLiteral("sip:SANA.HILL@proxy.test")), -1);
    // The returned handle belongs to the caller, so a unique_ptr takes it. For an unknown address
    // the result is null and there is nothing to delete.
    std::unique_ptr<FriendGui> found(view.contacts.findFriendByAddress(hill));
    QVERIFY(found);
    QCOMPARE(found->getCore()->getFullName(), QString("Sana Hill"));
    QVERIFY(!view.contacts.findFriendByAddress(QStringLiteral("sip:nobody@proxy.test")));
}

void TestMagicSearchProxy::loadUntil_data() {
    QTest::addColumn<int>("maxDisplay");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("maxAfter");
    // Row 30 lies outside a limit of 20, so the limit becomes the row plus one step: 30 + 5 = 35.
    QTest::newRow("beyond the limit: shown with a step more") << 20 << "sip:lane30@proxy.test" << 30 << 35;
    QTest::newRow("within the limit: unchanged") << 40 << "sip:lane30@proxy.test" << 30 << 40;
    // A limit of 30 shows rows 0 to 29, so row 30 is the first one hidden and the limit has to
    // grow. This catches a comparison that is off by one.
    QTest::newRow("at the limit: grows") << 30 << "sip:lane30@proxy.test" << 30 << 35;
    QTest::newRow("unknown address: unchanged") << 20 << "sip:nobody@proxy.test" << -1 << 20;
    // A negative limit means that all rows are shown. Replacing it by 35 would hide rows that were
    // visible before.
    QTest::newRow("no limit: stays unlimited") << -1 << "sip:lane30@proxy.test" << 30 << -1;
}

void TestMagicSearchProxy::loadUntil() {
    QFETCH(int, maxDisplay);
    QFETCH(QString, address);
    QFETCH(int, row);
    QFETCH(int, maxAfter);
    MagicSearchProxy proxy;
    proxy.setFilterType(bits({Kind::App}));
    QSignalSpy initialized(&proxy, &MagicSearchProxy::initialized);
    QVERIFY(initialized.wait());
    QVERIFY(search(proxy, QStringLiteral("lane")));
    // The step decides how far loadUntil() goes beyond the row found; the expected values of 35
    // are based on 5.
    proxy.setDisplayItemsStep(5);
    proxy.setMaxDisplayItems(maxDisplay);
    // Checks the starting point before the call: a limit of 20 shows 20 of the 40 "Lane" contacts,
    // and a limit of -1 all of them.
    QCOMPARE(proxy.rowCount(), maxDisplay < 0 ? 40 : std::min(40, maxDisplay));
    QCOMPARE(proxy.loadUntil(address), row);
    QCOMPARE(proxy.getMaxDisplayItems(), maxAfter);
    // The purpose of the call is that the returned row can be shown, so it has to lie within the
    // rows now visible: 30 < 35 in the first case. The unknown address has no row to check.
    if (row >= 0)
        QVERIFY(row < proxy.rowCount());
}

TOLVAR_TEST_MAIN(TestMagicSearchProxy)
#include "tst_MagicSearchProxy.moc"
