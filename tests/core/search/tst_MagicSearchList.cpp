// The contact search list: searches on the library thread, results turned into contacts, older results
// dropped, contacts created meanwhile appended, and the address lookups.
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include "core/friend/FriendCore.hpp"
#include "core/friend/FriendGui.hpp"
#include "core/search/MagicSearchList.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/LibraryThreadFixture.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/SearchResult.hpp>
#include <vorlane/Vcard.hpp>

namespace {

// The default account "sip:me@own.test", not registering; on the library thread.
std::shared_ptr<vorlane::Account> addOwnAccount(const std::shared_ptr<vorlane::Core> &core) {
    auto params = core->createAccountParams();
    params->setIdentityAddress(vorlane::Address::parse("sip:me@own.test"));
    params->setServerAddress(vorlane::Address::parse("sip:own.test"));
    // With registration off, the account serves only to give the core an own address; nothing is
    // sent to "own.test".
    params->enableRegister(false);
    auto account = core->createAccount(params);
    core->addAccount(account);
    // The own address stays known to the core until the account is removed, so each test that
    // calls this removes the account at its end. Otherwise later tests would run with it, as they
    // all share one core.
    core->setDefaultAccount(account);
    return account;
}

// Source flags, used as bits: a list starts with both set (1 | 4 = 5), and each search result
// carries the one for where it was found.
constexpr int kFriends = 1;
constexpr int kLdap = 4;

// A stored contact of "app_friends"; library thread.
std::shared_ptr<vorlane::Friend> storeFriend(const std::string &name, const std::string &address) {
    auto contact = CoreModel::getInstance()->getCore()->createFriend();
    // The changes to name, vCard and address are made between edit() and done(), and the contact
    // joins the list only afterwards.
    contact->edit();
    contact->setName(name);
    contact->createVcard(name);
    contact->setAddress(vorlane::Address::parse(address));
    contact->done();
    // Null tells the caller that the list refused the contact; initTestCase() uses the pointer as
    // a yes or no.
    return ToolModel::getAppFriendList()->addFriend(contact) == vorlane::FriendList::Status::OK ? contact : nullptr;
}

// Reads the contacts in row order, so a comparison with an expected list checks the order and the
// number of rows as well as the names. The contacts stay owned by the list.
QStringList names(const MagicSearchList &list) {
    QStringList out;
    for (int row = 0; row < list.rowCount(); ++row)
        out << list.getCoreAt(row)->getFullName();
    return out;
}

} // namespace

// All tests share one fixture and the four contacts stored in initTestCase(), while each makes its
// own list. Qt Test runs the slots in the order declared here, and what a test stores in
// "app_friends" stays for those after it: "Cleo Vance" from createdInCoreAppended() is one. Tests
// further down therefore look up their rows or compare with what was shown before.
class TestMagicSearchList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void searchFillsTheList();
    void searchTextRules();
    void newSearchReusesShownContacts();
    void refreshKeepsItsRows();
    void notInitialisedListNeverSearches();
    void olderResultsDropped();
    void resultConversion_data();
    void resultConversion();
    void ownAddressLeftOut();
    void createdInCoreAppended();
    void announcedListAddsItsNewMembersAtOnce();
    void ownContactCreatedLeftOut();
    void addressLookups();
    void contactsReachTheirListsOnly();

private:
    // A list that has reported being initialised and so can search, or null if that signal did not
    // come in time. Callers have to check the result before using it.
    QSharedPointer<MagicSearchList> makeList();
    // A list whose search of `text` has ended, or null.
    QSharedPointer<MagicSearchList> searchedList(const QString &text);
    std::unique_ptr<LibraryThreadFixture> m_fixture;
    // A member because installing a translator does not pass on ownership: it must live as long as
    // its texts are needed. The expected label "Phone" in resultConversion_data() is the English
    // one.
    QTranslator m_translator;
};

// Qt Test runs none of the tests when this function fails, so they can rely on the fixture, the
// friend lists and the four contacts without checking again.
void TestMagicSearchList::initTestCase() {
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    m_fixture = std::make_unique<LibraryThreadFixture>();
    QVERIFY(m_fixture->isReady());
    QVERIFY(m_fixture->createFriendLists());
    // The outcome is carried out of the lambda and checked on this thread, because a QVERIFY
    // inside would only return from the lambda. Reading it right after run() relies on run()
    // coming back once the lambda has ended.
    bool stored = true;
    m_fixture->run([&] {
        // Three of the names start with "Al" and two of those with "Ali", so "al" finds three
        // contacts, "ali" two of these and "bruno" a single other one. Many row counts below rest
        // on this. After a first failure the && stores no more.
        for (const auto &[name, address] : {std::pair{"Alba Reyes", "sip:alba@search.test"},
                                            {"Alicia Stone", "sip:alicia@search.test"},
                                            {"Alina Marsh", "sip:alina@search.test"},
                                            {"Bruno Keller", "sip:bruno@search.test"}})
            stored = stored && storeFriend(name, address);
    });
    QVERIFY(stored);
}

void TestMagicSearchList::cleanupTestCase() {
    m_fixture.reset();
}

// The signal comes from the event loop, not from within create(), so a spy made right after
// create() still catches it. Once this returns a list, a search text set on it is really searched.
QSharedPointer<MagicSearchList> TestMagicSearchList::makeList() {
    auto list = MagicSearchList::create();
    QSignalSpy initialized(list.get(), &MagicSearchList::initialized);
    if (!initialized.wait())
        return nullptr;
    return list;
}

// The spy has to exist before the text is set, and the text is set only after makeList() has
// waited, since a text given earlier starts no search. On a timeout the list is dropped and null
// returned.
QSharedPointer<MagicSearchList> TestMagicSearchList::searchedList(const QString &text) {
    auto list = makeList();
    if (!list)
        return nullptr;
    QSignalSpy processed(list.get(), &MagicSearchList::resultsProcessed);
    list->setSearchText(text);
    return processed.wait() ? list : nullptr;
}

void TestMagicSearchList::searchFillsTheList() {
    auto list = MagicSearchList::create();
    QSignalSpy initialized(list.get(), &MagicSearchList::initialized);
    QSignalSpy processed(list.get(), &MagicSearchList::resultsProcessed);
    // Asked before the search model exists: lost.
    list->setSearchText(QStringLiteral("ali"));
    QVERIFY(initialized.wait());
    // The text given before initialisation is not made up for: no results were processed and the
    // list is empty. The same text has to be set once more to be searched.
    QCOMPARE(processed.count(), 0);
    QCOMPARE(list->rowCount(), 0);

    list->setSearchText(QStringLiteral("ali"));
    QVERIFY(processed.wait());
    QCOMPARE(names(*list), (QStringList{"Alicia Stone", "Alina Marsh"}));
    // Role 1 is what QML reads as "isStored", so the number and the name have to stay together.
    // Role 0 yields the contact's handle.
    QCOMPARE(list->roleNames().value(1), QByteArray("isStored"));
    QCOMPARE(list->data(list->index(0), MagicSearchList::IsStoredRole).toBool(), true);
    QVERIFY(!list->data(list->index(5), 0).isValid());
    // Each read of role 0 hands out a handle the caller must delete, as done below. The handle
    // refers to the contact object of the row itself, not to a copy.
    auto *handle = list->data(list->index(0), 0).value<FriendGui *>();
    QVERIFY(handle);
    QCOMPARE(handle->getCore(), list->getCoreAt(0));
    delete handle;
}

void TestMagicSearchList::newSearchReusesShownContacts() {
    auto list = searchedList(QStringLiteral("al"));
    QVERIFY(list);
    QCOMPARE(names(*list), (QStringList{"Alba Reyes", "Alicia Stone", "Alina Marsh"}));
    // QPointer does not keep the contact alive and turns null when it is destroyed, so the test
    // can tell a reused object from a new one and see when the list lets go.
    const QPointer<FriendCore> alicia = list->getCoreAt(1);
    const QPointer<FriendCore> alba = list->getCoreAt(0);

    // A narrower search shows the same contact objects; the rows it no longer shows go once it answered.
    QSignalSpy processed(list.get(), &MagicSearchList::resultsProcessed);
    list->setSearchText(QStringLiteral("ali"));
    // The rows are gone at once, yet the contacts behind them are kept until the answer comes.
    // Without that, "Alicia Stone" would come back as another object and the pointer comparison
    // below would fail.
    QCOMPARE(list->rowCount(), 0);
    QVERIFY(processed.wait());
    QCOMPARE(names(*list), (QStringList{"Alicia Stone", "Alina Marsh"}));
    QCOMPARE(list->getCoreAt(0), alicia.data());
    QTRY_VERIFY(alba.isNull());

    // Searches that replace each other before answering keep the rows shown last.
    list->setSearchText(QStringLiteral("alicia"));
    list->setSearchText(QStringLiteral("alicia stone"));
    // The count was 1 after "ali" and becomes 2, not 3, though two more searches were asked: the
    // one replaced before it answered reports nothing. The later expectation of 3 after one
    // further search confirms it.
    QTRY_COMPARE(processed.count(), 2);
    QCOMPARE(names(*list), (QStringList{"Alicia Stone"}));
    QCOMPARE(list->getCoreAt(0), alicia.data());

    // An emptied list holds nothing: the next results are new contacts.
    list->setSearchText(QString());
    // Here the list was the last holder of the contact. Its release takes a later turn of the
    // event loop, so the check retries.
    QTRY_VERIFY(alicia.isNull());
    list->setSearchText(QStringLiteral("alicia"));
    QTRY_COMPARE(processed.count(), 3);
    QCOMPARE(list->rowCount(), 1);
}

void TestMagicSearchList::refreshKeepsItsRows() {
    auto list = searchedList(QStringLiteral("al"));
    QVERIFY(list);
    // Rows 0 to 2 are Alba, Alicia and Alina. Later checks compare these pointers, so a row
    // rebuilt with an equal but new contact would be noticed.
    const QList<QPointer<FriendCore>> shown = {list->getCoreAt(0), list->getCoreAt(1), list->getCoreAt(2)};
    QSignalSpy processed(list.get(), &MagicSearchList::resultsProcessed);
    QSignalSpy reset(list.get(), &QAbstractItemModel::modelReset);

    // The same search again: the rows stay while it runs, and the same answer changes nothing.
    list->setSearchText(QStringLiteral("al"));
    QCOMPARE(list->rowCount(), 3);
    QVERIFY(processed.wait());
    // No reset means that views keep their state, such as scroll position and selection, when a
    // search is merely repeated. The results still count as processed, so waiting for that signal
    // works in both cases.
    QCOMPARE(reset.count(), 0);
    for (int row = 0; row < shown.size(); ++row)
        QCOMPARE(list->getCoreAt(row), shown.at(row).data());

    // A held contact renamed meanwhile: the answer is applied again, so the sections sort it anew.
    list->getCoreAt(1)->setFullName(QStringLiteral("Alicia Stonehill"));
    list->setSearchText(QStringLiteral("al"));
    QVERIFY(processed.wait());
    QCOMPARE(reset.count(), 1);
    // The old name is put back because the list may show this same object again, and the last
    // check of this test expects "Alicia Stone".
    list->getCoreAt(1)->setFullName(QStringLiteral("Alicia Stone"));

    // Another search, or the same with other settings, empties the list at once.
    list->setMaxResults(2);
    // Changing the limit alone starts nothing; it takes effect with the next search text. The text
    // is still "al", so it is the changed setting that makes this a different search and empties
    // the rows.
    list->setSearchText(QStringLiteral("al"));
    QCOMPARE(list->rowCount(), 0);
    QVERIFY(processed.wait());
    list->setMaxResults(-1);
    list->setSearchText(QStringLiteral("ali"));
    QCOMPARE(list->rowCount(), 0);
    QVERIFY(processed.wait());
    QCOMPARE(names(*list), (QStringList{"Alicia Stone", "Alina Marsh"}));
}

void TestMagicSearchList::searchTextRules() {
    auto list = makeList();
    QVERIFY(list);
    // lSearch is the request sent towards the library thread. It is emitted within
    // setSearchText(), so its count can be checked at once, without waiting for an answer.
    QSignalSpy searches(list.get(), &MagicSearchList::lSearch);
    QSignalSpy processed(list.get(), &MagicSearchList::resultsProcessed);
    list->setSearchText(QStringLiteral("bruno"));
    QVERIFY(processed.wait());
    QCOMPARE(list->rowCount(), 1);

    // The same text again searches again.
    list->setSearchText(QStringLiteral("bruno"));
    QCOMPARE(searches.count(), 2);
    QVERIFY(processed.wait());
    QCOMPARE(list->rowCount(), 1);

    // An empty text empties the list at once and searches nothing.
    QSignalSpy reset(list.get(), &QAbstractItemModel::modelReset);
    list->setSearchText(QString());
    QCOMPARE(reset.count(), 1);
    QCOMPARE(list->rowCount(), 0);
    QCOMPARE(searches.count(), 2);
    QCOMPARE(list->getSearchText(), QString());

    // Settings change their values only; none searches.
    QSignalSpy flags(list.get(), &MagicSearchList::sourceFlagsChanged);
    QSignalSpy maxResults(list.get(), &MagicSearchList::maxResultsChanged);
    QSignalSpy showMe(list.get(), &MagicSearchList::showMeChanged);
    QCOMPARE(list->getSourceFlags(), kFriends | kLdap);
    // Setting the current value is silent: 5 to 5 emits nothing and 5 to 1 emits once, hence a
    // count of 1. The limit behaves alike: -1 is the value it starts with, so only the change to
    // 10 is signalled.
    list->setSourceFlags(kFriends | kLdap);
    list->setSourceFlags(kFriends);
    list->setMaxResults(-1);
    list->setMaxResults(10);
    list->setShowMe(true);
    QCOMPARE(flags.count(), 1);
    QCOMPARE(maxResults.count(), 1);
    QCOMPARE(showMe.count(), 1);
    QCOMPARE(searches.count(), 2);
}

void TestMagicSearchList::notInitialisedListNeverSearches() {
    // Built directly instead of through MagicSearchList::create(), so it does not get initialised
    // and its search text reaches no search.
    MagicSearchList list;
    QSignalSpy initialized(&list, &MagicSearchList::initialized);
    QSignalSpy processed(&list, &MagicSearchList::resultsProcessed);
    list.setSearchText(QStringLiteral("alba"));
    m_fixture->flush();
    // A check that something does not happen can only wait for a while. The flush before it lets
    // work queued on the library thread run first, so the 200 ms are not spent waiting for that.
    QVERIFY(!initialized.wait(200));
    QCOMPARE(processed.count(), 0);
    QCOMPARE(list.rowCount(), 0);
}

void TestMagicSearchList::olderResultsDropped() {
    auto list = makeList();
    QVERIFY(list);
    QSignalSpy processed(list.get(), &MagicSearchList::resultsProcessed);
    // Separates resets before the second search from those after it. Only the latter may not show
    // older results.
    bool newerAsked = false;
    QStringList shownAfterNewer;
    const auto watch = connect(list.get(), &QAbstractItemModel::modelReset, this, [&] {
        // Noting the rows at each reset also catches older results that appear briefly and are
        // replaced, which a look at the final rows would miss.
        if (newerAsked)
            shownAfterNewer << names(*list);
    });

    list->setSearchText(QStringLiteral("al"));
    // The library finishes the first search and posts its results here, where they wait.
    m_fixture->run([&] { m_fixture->core()->iterate(); });
    newerAsked = true;
    // The posted results of "al" are still undelivered, because this thread has not returned to
    // its event loop since. They arrive in the wait below, after the newer request, and must be
    // recognised as outdated then.
    list->setSearchText(QStringLiteral("ali"));
    QVERIFY(processed.wait());
    QCOMPARE(processed.count(), 1);
    QCOMPARE(names(*list), (QStringList{"Alicia Stone", "Alina Marsh"}));
    // The lambda refers to local variables that are destroyed before the list is, so it is cut off
    // before they go.
    disconnect(watch);
    // "Alba Reyes" matches "al" but not "ali", so her name appears only if the older results were
    // shown.
    QVERIFY2(!shownAfterNewer.contains(QStringLiteral("Alba Reyes")), qPrintable(shownAfterNewer.join(", ")));
}

void TestMagicSearchList::resultConversion_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("expected"); // givenName|familyName|defaultAddress|stored|phone entries

    QTest::newRow("three words: first is the given name") << "sip:ana@conv.test"
                                                          << "Ana Maria Lopez"
                                                          << ""
                                                          << "Ana|Maria Lopez|sip:ana@conv.test|false|";
    QTest::newRow("one word: no family name") << "sip:cher@conv.test"
                                              << "Cher"
                                              << ""
                                              << "Cher||sip:cher@conv.test|false|";
    QTest::newRow("no display name: the user name") << "sip:nobody@conv.test"
                                                    << ""
                                                    << ""
                                                    << "nobody||sip:nobody@conv.test|false|";
    // The name is split at its first space, not trimmed: " Lead Space" gives an empty part before
    // that space and "Lead Space" after it.
    QTest::newRow("leading space: empty given name") << "sip:space@conv.test"
                                                     << " Lead Space"
                                                     << ""
                                                     << "|Lead Space|sip:space@conv.test|false|";
    // Without an address there is no display or user name, so the number itself becomes the given
    // name. It is listed once more as a phone entry, while family name and default address stay
    // empty.
    QTest::newRow("phone only: one labelled entry") << ""
                                                    << ""
                                                    << "+3312345"
                                                    << "+3312345|||false|Phone=+3312345";
}

void TestMagicSearchList::resultConversion() {
    QFETCH(QString, address);
    QFETCH(QString, displayName);
    QFETCH(QString, phone);
    QFETCH(QString, expected);
    auto list = makeList();
    QVERIFY(list);
    QList<QSharedPointer<FriendCore>> contacts;
    m_fixture->run([&] {
        std::shared_ptr<vorlane::Address> parsed;
        // An empty address column leaves the pointer null, which is how a result with only a phone
        // number looks. The display name belongs to the address, so it can be set only when there
        // is one.
        if (!address.isEmpty()) {
            parsed = vorlane::Address::parse(address.toStdString());
            parsed->setDisplayName(displayName.toStdString());
        }
        // Called directly with a made-up result, so no search runs and the outcome depends on the
        // conversion alone. The friend is null: the contact has to be built from the address or
        // the number, and counts as not stored.
        contacts = list->buildContacts(
            {std::make_shared<vorlane::SearchResult>(nullptr, parsed, phone.toStdString(), kFriends)});
    });
    QCOMPARE(contacts.size(), 1);
    const auto &contact = contacts.first();
    QStringList phones;
    for (const QVariant &entry : contact->getPhoneNumbers())
        phones << entry.toMap().value("label").toString() + "=" + entry.toMap().value("address").toString();
    const QString actual = QStringList{contact->getGivenName(), contact->getFamilyName(), contact->getDefaultAddress(),
                                       contact->getIsStored() ? "true" : "false", phones.join(",")}
                               .join("|");
    QCOMPARE(actual, expected);
}

void TestMagicSearchList::ownAddressLeftOut() {
    auto list = makeList();
    QVERIFY(list);
    QList<QSharedPointer<FriendCore>> withoutMe, withMe, directory;
    // The own address found alone, and a stored contact whose only address is the own one (no default address).
    QTest::ignoreMessage(QtWarningMsg, "[MagicSearchList]: do not show my own address in this contact list");
    // Each call accounts for one message, and two results are left out in the first build. An
    // announced message that does not come fails the test, so this also shows that both were
    // dropped by this rule.
    QTest::ignoreMessage(QtWarningMsg, "[MagicSearchList]: do not show my own address in this contact list");
    m_fixture->run([&] {
        auto core = m_fixture->core();
        auto account = addOwnAccount(core);

        // addAddress() instead of setAddress() leaves the contact without a default address, and
        // its result carries none either. The own address can be found only among the contact's
        // addresses.
        auto myself = core->createFriend();
        myself->setName("Me Myself");
        myself->addAddress(vorlane::Address::parse("sip:me@own.test"));
        // The first address has a transport parameter the account's identity lacks and is still
        // taken as the own one. The third shares only the domain and has to stay.
        const std::list<std::shared_ptr<vorlane::SearchResult>> results = {
            std::make_shared<vorlane::SearchResult>(nullptr, vorlane::Address::parse("sip:me@own.test;transport=tcp"),
                                                    "", kFriends),
            std::make_shared<vorlane::SearchResult>(myself, nullptr, "", kFriends),
            std::make_shared<vorlane::SearchResult>(nullptr, vorlane::Address::parse("sip:other@own.test"), "",
                                                    kFriends)};
        // The same results are converted twice with only the setting changed: three results give
        // one contact without it and all three with it.
        withoutMe = list->buildContacts(results);
        list->setShowMe(true);
        withMe = list->buildContacts(results);

        // A directory friend kept in "ldap_friends" is built as not stored; a contact of "app_friends" as stored.
        auto entry = core->createFriend();
        entry->setName("Dana Dir");
        entry->setAddress(vorlane::Address::parse("sip:dana@dir.test"));
        ToolModel::getLdapFriendList()->addFriend(entry);
        auto stored =
            ToolModel::getAppFriendList()->findFriendByAddress(vorlane::Address::parse("sip:alba@search.test"));
        // The two contacts differ both in the friend list that holds them and in the source flag
        // of their result: 4 gives a directory contact, 1 an ordinary stored one.
        directory =
            list->buildContacts({std::make_shared<vorlane::SearchResult>(entry, entry->getAddress(), "", kLdap),
                                 std::make_shared<vorlane::SearchResult>(stored, stored->getAddress(), "", kFriends)});
        core->removeAccount(account);
    });
    QCOMPARE(withoutMe.size(), 1);
    QCOMPARE(withoutMe.first()->getDefaultAddress(), QString("sip:other@own.test"));
    QCOMPARE(withMe.size(), 3);
    QCOMPARE(directory.size(), 2);
    QVERIFY(!directory.at(0)->getIsStored());
    QVERIFY(directory.at(0)->getIsLdap());
    QVERIFY(directory.at(1)->getIsStored());
}

void TestMagicSearchList::createdInCoreAppended() {
    auto list = searchedList(QStringLiteral("bruno"));
    QVERIFY(list);
    QCOMPARE(list->rowCount(), 1);

    QSignalSpy created(list.get(), &MagicSearchList::friendCreated);
    QPointer<FriendGui> handle;
    // The handle arrives as a signal argument and is not owned by the receiver. A QPointer lets
    // the test see it go away without touching a deleted object.
    connect(list.get(), &MagicSearchList::friendCreated, this, [&](int, FriendGui *data) { handle = data; });
    m_fixture->run([&] {
        auto contact = storeFriend("Cleo Vance", "sip:cleo@search.test");
        emit CoreModel::getInstance()->friendCreated(contact);
        // The same address as a listed contact: not added twice.
        auto twin = CoreModel::getInstance()->getCore()->createFriend();
        twin->setName("Bruno Twin");
        twin->setAddress(vorlane::Address::parse("sip:bruno@search.test"));
        emit CoreModel::getInstance()->friendCreated(twin);
    });
    QVERIFY(created.wait());
    // The wait ends with the first created contact. The flush gives the second, announced after
    // it, time to be handled, so that the count of 1 means it was refused and not merely late.
    m_fixture->flush();
    QCOMPARE(created.count(), 1);
    // The argument is the new row: one contact was listed, so the next is at 1. "Cleo Vance" does
    // not match the text "bruno", so created contacts are appended without regard to the search.
    QCOMPARE(created.first().at(0).toInt(), 1);
    QCOMPARE(names(*list), (QStringList{"Bruno Keller", "Cleo Vance"}));
    // The handle is released once its receivers ran.
    QTRY_VERIFY(handle.isNull());

    // A removed contact leaves the list, and its addresses with it.
    QCOMPARE(list->findFriendIndexByAddress(QStringLiteral("sip:cleo@search.test")), 1);
    // The signal is emitted by hand and nothing is deleted in the core. The list reacts within the
    // emit, so the row count and the address lookup can be checked straight away.
    emit list->getCoreAt(1)->removed(list->getCoreAt(1));
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(list->findFriendIndexByAddress(QStringLiteral("sip:cleo@search.test")), -1);
}

void TestMagicSearchList::announcedListAddsItsNewMembersAtOnce() {
    auto list = searchedList(QStringLiteral("*"));
    QVERIFY(list);
    // Taken from the list instead of written down, because earlier tests have added to the stored
    // contacts.
    const QStringList shown = names(*list);
    QList<FriendCore *> shownCores;
    for (int row = 0; row < list->rowCount(); ++row)
        shownCores << list->getCoreAt(row);

    // A friend list announces all its members in one turn: those the list shows and new ones.
    constexpr int kNew = 200;
    QSignalSpy created(list.get(), &MagicSearchList::friendCreated);
    QSignalSpy inserted(list.get(), &QAbstractItemModel::rowsInserted);
    m_fixture->run([&] {
        auto coreModel = CoreModel::getInstance();
        // These contacts are listed already, so announcing them again must add no row and report
        // nothing. The exact count of 200 below would be exceeded otherwise.
        for (const auto &contact : ToolModel::getAppFriendList()->getFriends())
            emit coreModel->friendCreated(contact);
        for (int i = 0; i < kNew; ++i) {
            auto contact = m_fixture->core()->createFriend();
            // Starting at 1000 gives all names four digits, so they run from "Announced 1000" to
            // "Announced 1199" and the first and last row can be checked by name. The contacts are
            // only announced, not put in a friend list, so later searches do not find them.
            const std::string name = "Announced " + std::to_string(1000 + i);
            contact->setName(name);
            contact->setAddress(vorlane::Address::parse("sip:announced." + std::to_string(i) + "@search.test"));
            emit coreModel->friendCreated(contact);
        }
    });
    QTRY_COMPARE(created.count(), kNew);
    // The shown rows stay as they were; the new ones follow them in their order, all in one turn.
    QCOMPARE(names(*list).mid(0, shown.size()), shown);
    for (int row = 0; row < shownCores.size(); ++row)
        QCOMPARE(list->getCoreAt(row), shownCores.at(row));
    QCOMPARE(list->rowCount(), shown.size() + kNew);
    QCOMPARE(list->getCoreAt(int(shown.size()))->getFullName(), QStringLiteral("Announced 1000"));
    QCOMPARE(list->getCoreAt(list->rowCount() - 1)->getFullName(), QStringLiteral("Announced 1199"));
    // Every new contact gets an insertion of its own, 200 in all.
    QCOMPARE(inserted.count(), kNew);
    m_fixture->flush();
}

void TestMagicSearchList::ownContactCreatedLeftOut() {
    auto list = searchedList(QStringLiteral("bruno"));
    QVERIFY(list);
    QSignalSpy created(list.get(), &MagicSearchList::friendCreated);
    std::shared_ptr<vorlane::Account> account;
    m_fixture->run([&] {
        auto core = m_fixture->core();
        account = addOwnAccount(core);
        // Created with addresses only: no default address.
        for (const auto &[name, address] :
             {std::pair{"Me Again", "sip:me@own.test"}, {"Dora Next", "sip:dora@own.test"}}) {
            auto contact = core->createFriend();
            contact->setName(name);
            contact->addAddress(vorlane::Address::parse(address));
            emit CoreModel::getInstance()->friendCreated(contact);
        }
    });
    QVERIFY(created.wait());
    m_fixture->flush();
    // The own contact was announced first, so once "Dora Next" is reported its turn has passed.
    // Being on the same domain does not exclude her.
    QCOMPARE(created.count(), 1);
    QCOMPARE(names(*list), (QStringList{"Bruno Keller", "Dora Next"}));
    m_fixture->run([&] { m_fixture->core()->removeAccount(account); });
}

void TestMagicSearchList::addressLookups() {
    auto list = makeList();
    QVERIFY(list);
    QSignalSpy processed(list.get(), &MagicSearchList::resultsProcessed);
    list->setSearchText(QStringLiteral("search.test"));
    QVERIFY(processed.wait());
    // The text matches every address of that domain, including those of contacts stored by earlier
    // tests, so the row is looked up by name instead of assumed.
    const int alina = names(*list).indexOf(QStringLiteral("Alina Marsh"));
    QVERIFY(alina >= 0);
    QCOMPARE(list->findFriendIndexByAddress(QStringLiteral("sip:alina@search.test")), alina);
    QCOMPARE(list->findFriendByAddress(QStringLiteral("sip:alina@search.test")).get(), list->getCoreAt(alina));
    // Lookups compare the whole address exactly: another case of the user name or only the
    // beginning of the address finds nothing, and the answer is then -1.
    QCOMPARE(list->findFriendIndexByAddress(QStringLiteral("sip:ALINA@search.test")), -1);
    QCOMPARE(list->findFriendIndexByAddress(QStringLiteral("sip:alina")), -1);
    QVERIFY(!list->findFriendByAddress(QStringLiteral("sip:nobody@search.test")));

    // An address added to a listed contact is found at once.
    FriendCore *contact = list->getCoreAt(alina);
    contact->setAddressAt(0, QString(), QStringLiteral("sip:alina.new@search.test"));
    QTRY_COMPARE(list->findFriendIndexByAddress(QStringLiteral("sip:alina.new@search.test")), alina);

    // Results of an earlier search no longer reach the list.
    QSignalSpy starred(list.get(), &MagicSearchList::friendStarredChanged);
    // This shared pointer keeps the contact alive after the next search has dropped it, so its
    // signal can still be emitted and shown to have no effect on the list.
    const auto earlier = list->findFriendByAddress(QStringLiteral("sip:alba@search.test"));
    QVERIFY(earlier);
    list->setSearchText(QStringLiteral("bruno"));
    QVERIFY(processed.wait());
    emit earlier->starredChanged();
    QCOMPARE(starred.count(), 0);
}

void TestMagicSearchList::contactsReachTheirListsOnly() {
    // Contacts reach every list through one relay: a list acts only on those it holds.
    auto first = makeList();
    auto second = makeList();
    QVERIFY(first && second);
    QSignalSpy firstProcessed(first.get(), &MagicSearchList::resultsProcessed);
    QSignalSpy secondProcessed(second.get(), &MagicSearchList::resultsProcessed);
    first->setSearchText(QStringLiteral("bruno"));
    second->setSearchText(QStringLiteral("bruno"));
    QTRY_COMPARE(firstProcessed.count(), 1);
    QTRY_COMPARE(secondProcessed.count(), 1);
    QCOMPARE(first->rowCount(), 1);
    QCOMPARE(second->rowCount(), 1);
    FriendCore *contact = first->getCoreAt(0);
    // Both lists found the same stored contact, but each holds an object of its own. A signal can
    // thus be traced to the one list that holds its sender.
    QVERIFY(contact != second->getCoreAt(0));

    QSignalSpy firstStarred(first.get(), &MagicSearchList::friendStarredChanged);
    QSignalSpy secondStarred(second.get(), &MagicSearchList::friendStarredChanged);
    emit contact->starredChanged();
    QCOMPARE(firstStarred.count(), 1);
    QCOMPARE(secondStarred.count(), 0);
    emit contact->removed(contact);
    // Only the list holding the sender loses its row. The other keeps its own object, although
    // that stands for the same stored contact.
    QCOMPARE(first->rowCount(), 0);
    QCOMPARE(second->rowCount(), 1);
}

// The .moc file is included below because the class with Q_OBJECT is declared in this source file,
// not in a header.
TOLVAR_TEST_MAIN(TestMagicSearchList)
#include "tst_MagicSearchList.moc"
