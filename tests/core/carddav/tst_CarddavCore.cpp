// CardDAV address books as the settings page drives them, against Debian's radicale.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include "core/carddav/CarddavCore.hpp"
#include "core/carddav/CarddavGui.hpp"
#include "core/carddav/CarddavList.hpp"
#include "core/carddav/CarddavProxy.hpp"
#include "core/friend/FriendCore.hpp"
#include "core/setting/SettingsCore.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/search/MagicSearchModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/LogCapture.hpp"
#include "support/RadicaleServer.hpp"
#include "support/SecretScan.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/AuthInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/MagicSearch.hpp>
#include <vorlane/SearchResult.hpp>

namespace {

// The source mask passed to search(); the contact found with it must carry the RemoteCardDAV flag.
constexpr int kCardDavSource = 128;

// Cuts the first 8 characters without looking at them, so the server's address has to start with
// the https scheme. The result stands for what a user types, and saving is expected to give back
// the full address.
QString bookWithoutScheme(const RadicaleServer &server) {
    return server.bookUrl().mid(QStringLiteral("https://").size());
}

// Long vCard lines are folded by a line break and a space, possibly in the middle of a value.
// Joining them lets a plain text search work: "N:Ng;", a break, a space and "Erin" become
// "N:Ng;Erin".
QString unfolded(const QByteArray &card) {
    return QString::fromUtf8(card).remove(QStringLiteral("\r\n "));
}

} // namespace

// The tests run in the order of their declaration and build on each other. The first one creates
// the book "Office", which later ones save, edit and finally remove, and the last one inspects the
// log and the data written by all the others. A new test has to leave "Office" with its 3 contacts
// and as the book for new contacts.
class TestCarddavCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void newBookSynchronises();
    void savingAgainReplacesTheCredentialsOnce();
    void wrongPasswordKeepsBookAndSetting();
    void httpBookWithCredentialsSendsNothing();
    void anotherBookLeavesTheSetting();
    void schemeIsAddedOnlyWhenMissing_data();
    void schemeIsAddedOnlyWhenMissing();
    void newContactsReachTheServer();
    void proxySortsAndRemovalReloadsEveryList();
    void passwordNeverInClear();

private:
    // Sets the values and saves; true once `saved` came with the expected outcome.
    bool save(CarddavCore *book, bool expectSuccess, QString *message = nullptr);
    // Finds a book by its display name. Tests take a null result as proof that a book is gone, so
    // names must not be shared by books that exist at the same time.
    [[nodiscard]] std::shared_ptr<vorlane::FriendList> list(const std::string &name) const;

    std::unique_ptr<LogCapture> m_log;
    std::unique_ptr<CoreModelFixture> m_fixture;
    QSharedPointer<SettingsCore> m_settings;
    RadicaleServer m_server;
    // Made by newBookSynchronises() and kept, because it still holds the typed user name and
    // password that later saves need.
    std::unique_ptr<CarddavGui> m_office;
};

void TestCarddavCore::initTestCase() {
    // Points to a socket that does not exist, so no session bus is reached. It is set before the
    // fixture starts the core, as is the log capture, which then sees the messages of the start
    // too.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tolvar-no-bus");
    m_log = std::make_unique<LogCapture>();
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    // The book address is https, and the library accepts the test server's certificate only if it
    // knows the authority behind it. The file is there once the server has started.
    m_fixture->core()->setRootCa(m_server.caFilePath().toStdString());
    m_settings = SettingsCore::create();
    // Role 0 carries the handle for QML; the model tester wants a display text there.
    QMetaType::registerConverter<CarddavGui *, QString>(
        [](CarddavGui *gui) { return gui && gui->getCore() ? gui->getCore()->getDisplayName() : QString(); });
}

// Releases in the reverse order of use: the objects that work on the core go before the fixture,
// and the log capture goes last.
void TestCarddavCore::cleanupTestCase() {
    m_office.reset();
    m_settings.reset();
    m_fixture.reset();
    m_log.reset();
}

bool TestCarddavCore::save(CarddavCore *book, bool expectSuccess, QString *message) {
    // The spy is in place before save(), since the outcome may come during the call itself. In
    // that case wait() would sit out its 30 s for a second signal, hence the check for an empty
    // spy. A timeout returns false and leaves the message untouched.
    QSignalSpy saved(book, &CarddavCore::saved);
    book->save();
    if (saved.isEmpty() && !saved.wait(30000))
        return false;
    if (message)
        *message = saved.first().at(1).toString();
    return saved.first().at(0).toBool() == expectSuccess;
}

std::shared_ptr<vorlane::FriendList> TestCarddavCore::list(const std::string &name) const {
    return m_fixture->core()->getFriendListByName(name);
}

void TestCarddavCore::newBookSynchronises() {
    m_office = std::make_unique<CarddavGui>();
    CarddavCore *book = m_office->getCore();
    QVERIFY(book);
    QVERIFY(!book->isValid());
    book->setDisplayName("Office");
    book->setUri(bookWithoutScheme(m_server));
    // Only the name and the address are needed.
    QVERIFY(book->isValid());
    book->setUsername(RadicaleServer::kUser);
    book->setPassword(RadicaleServer::kPassword);
    book->setRealm(RadicaleServer::kRealm);
    book->setStoreNewFriendsInIt(true);

    // Counted beforehand, because the core may already hold other credentials; the test expects
    // exactly one more.
    const auto credentials = m_fixture->core()->getAuthInfoList().size();
    QSignalSpy started(book, &CarddavCore::syncStarted);
    QSignalSpy uriChanged(book, &CarddavCore::uriChanged);
    QSignalSpy synchronized(m_settings.get(), &SettingsCore::cardDAVAddressBookSynchronized);
    QSignalSpy listsAnnounced(CoreModel::getInstance().get(), &CoreModel::friendListCreated);
    QSignalSpy contactsAnnounced(CoreModel::getInstance().get(), &CoreModel::friendCreated);
    QString message;
    QVERIFY2(save(book, true, &message), qPrintable(message));
    // The spy began after setUri(), so this one change is the scheme being added by save().
    QCOMPARE(uriChanged.count(), 1);
    QCOMPARE(book->getUri(), m_server.bookUrl());
    QCOMPARE(started.count(), 1);
    QCOMPARE(synchronized.count(), 1);
    QCOMPARE(m_fixture->core()->getAuthInfoList().size(), credentials + 1);

    auto office = list("Office");
    QVERIFY(office);
    QCOMPARE(office->getType(), vorlane::FriendList::Type::CardDAV);
    // The server starts out with three contacts, and later tests count from that number.
    QCOMPARE(office->getFriends().size(), 3u);
    QVERIFY(SettingsModel::getCardDAVListForNewFriends() == office);
    // The core model tells of a new book and of its contacts as they are then, once, some time after the book was
    // made: the spies of the later tests would hear of them otherwise.
    const auto announcedList = [&] {
        for (const auto &arguments : listsAnnounced)
            if (arguments.at(1).value<std::shared_ptr<vorlane::FriendList>>() == office)
                return true;
        return false;
    };
    // Only the list is waited for. The contacts are then read without polling, so their signals
    // must have come no later than that of the list.
    QTRY_VERIFY(announcedList());
    QStringList announcedContacts;
    for (const auto &arguments : contactsAnnounced) {
        const auto contact = arguments.at(0).value<std::shared_ptr<vorlane::Friend>>();
        if (contact->getFriendList() == office)
            announcedContacts << QString::fromStdString(contact->getName());
    }
    // The announcements may come in any order. Sorting by character code puts capitals first,
    // which is why "carol Ng" is last.
    announcedContacts.sort();
    QCOMPARE(announcedContacts, (QStringList{"Bob Martin", "Dave Smith", "carol Ng"}));

    // A contact search finds them as CardDAV contacts, which are read-only.
    auto search = Utils::makeQObject_ptr<MagicSearchModel>(m_fixture->core()->createMagicSearch());
    search->setSelf(search);
    QSignalSpy results(search.get(), &MagicSearchModel::searchResultsReceived);
    search->search(QStringLiteral("bob"), kCardDavSource, VorlaneEnums::MagicSearchAggregation::Friend, -1);
    QVERIFY(results.wait(5000));
    const auto found = search->getLibraryObject()->getLastSearch();
    // One of the three contacts matches "bob"; the others must not appear although they come from
    // the same source.
    QCOMPARE(found.size(), 1u);
    QCOMPARE(found.front()->getFriend()->getName(), std::string("Bob Martin"));
    QVERIFY(found.front()->hasSourceFlag(vorlane::MagicSearch::Source::RemoteCardDAV));
    // The source flags of the search result are passed on, as the CardDAV and read-only states
    // checked below depend on where the contact came from.
    auto contact = FriendCore::create(found.front()->getFriend(), true, found.front()->getSourceFlags());
    QVERIFY(contact->getIsCardDAV());
    QVERIFY(contact->getReadOnly());
    emit search->removeListener();
}

void TestCarddavCore::savingAgainReplacesTheCredentialsOnce() {
    CarddavCore *book = m_office->getCore();
    const auto credentials = m_fixture->core()->getAuthInfoList().size();
    const auto before = m_fixture->core()->findAuthInfo(RadicaleServer::kRealm, RadicaleServer::kUser, "");
    // Both the old and the new entry are held as shared pointers, so different addresses really
    // mean different objects. Together with the unchanged count this shows a replacement and not
    // an addition.
    QVERIFY(before);
    QVERIFY(save(book, true));
    QCOMPARE(m_fixture->core()->getAuthInfoList().size(), credentials);
    const auto after = m_fixture->core()->findAuthInfo(RadicaleServer::kRealm, RadicaleServer::kUser, "");
    QVERIFY(after && after != before);
    QCOMPARE(list("Office")->getFriends().size(), 3u);
}

void TestCarddavCore::wrongPasswordKeepsBookAndSetting() {
    CarddavGui wrong;
    CarddavCore *book = wrong.getCore();
    book->setDisplayName("Wrong");
    book->setUri(m_server.bookUrl());
    // Same user and realm as "Office", and credentials are looked up by these two. Saving the
    // wrong password therefore also replaces the one "Office" uses, which is why that book is
    // saved again at the end.
    book->setUsername(RadicaleServer::kUser);
    book->setPassword("not-the-password");
    book->setRealm(RadicaleServer::kRealm);
    QString message;
    QVERIFY(save(book, false, &message));
    QVERIFY2(message.contains("refused the user name or password"), qPrintable(message));
    // The book stays, the setting too.
    QVERIFY(list("Wrong"));
    QVERIFY(list("Wrong")->getFriends().empty());
    QCOMPARE(SettingsModel::getCardDAVListForNewFriends(), list("Office"));
    // Removal completes later, so the lookup by name is polled until the book is gone.
    book->remove();
    QTRY_VERIFY(!list("Wrong"));
    // The right password again for the other books.
    QVERIFY(save(m_office->getCore(), true));
}

void TestCarddavCore::httpBookWithCredentialsSendsNothing() {
    // Listens only to notice a connection. Port 0 lets the system pick a free one, so the test
    // does not collide with other programs.
    QTcpServer plain;
    QVERIFY(plain.listen(QHostAddress::LocalHost, 0));
    CarddavGui gui;
    CarddavCore *book = gui.getCore();
    book->setDisplayName("Plain");
    book->setUri(QStringLiteral("http://127.0.0.1:%1/alice/contacts/").arg(plain.serverPort()));
    book->setUsername(RadicaleServer::kUser);
    book->setPassword("plain-Secret-9");
    book->setRealm("Plain");
    const auto credentials = m_fixture->core()->getAuthInfoList().size();
    QSignalSpy started(book, &CarddavCore::syncStarted);
    QString message;
    QVERIFY(save(book, false, &message));
    QVERIFY2(message.contains("plain http"), qPrintable(message));
    // The start is still announced although the attempt is refused, so a page that shows progress
    // gets both a start and an end.
    QCOMPARE(started.count(), 1);
    QCOMPARE(book->getUri(), QStringLiteral("http://127.0.0.1:%1/alice/contacts/").arg(plain.serverPort()));
    QCOMPARE(m_fixture->core()->getAuthInfoList().size(), credentials);
    // One pass of the event loop lets the server notice a connection that may have arrived;
    // without it the next check could pass too early.
    QTest::qWait(0);
    QVERIFY(!plain.hasPendingConnections());
    QCOMPARE(SettingsModel::getCardDAVListForNewFriends(), list("Office"));
    book->remove();
    QTRY_VERIFY(!list("Plain"));
}

void TestCarddavCore::anotherBookLeavesTheSetting() {
    CarddavGui second;
    CarddavCore *book = second.getCore();
    book->setDisplayName("Second");
    book->setUri(m_server.bookUrl());
    QVERIFY(!book->getStoreNewFriendsInIt());
    // No user name or password is set on this book. It synchronises all the same, because the
    // credentials stored for "Office" fit the same server.
    QVERIFY(save(book, true));
    // Book B without the flag leaves the choice of book A.
    QCOMPARE(SettingsModel::getCardDAVListForNewFriends(), list("Office"));
    QCOMPARE(list("Second")->getFriends().size(), 3u);

    // Book A without the flag clears its own choice; with it, names itself again.
    CarddavCore *office = m_office->getCore();
    office->setStoreNewFriendsInIt(false);
    QVERIFY(save(office, true));
    // Clearing the flag leaves no book chosen at all; the setting does not move on to "Second".
    QVERIFY(!SettingsModel::getCardDAVListForNewFriends());
    office->setStoreNewFriendsInIt(true);
    QVERIFY(save(office, true));
    QCOMPARE(SettingsModel::getCardDAVListForNewFriends(), list("Office"));
}

void TestCarddavCore::schemeIsAddedOnlyWhenMissing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no scheme gets https") << "127.0.0.1:1/ab/"
                                          << "https://127.0.0.1:1/ab/";
    QTest::newRow("https kept") << "https://127.0.0.1:1/ab/"
                                << "https://127.0.0.1:1/ab/";
    // The scheme is recognised whatever its case and is kept as typed: it is neither doubled nor
    // turned into lower case.
    QTest::newRow("capital HTTPS kept") << "HTTPS://127.0.0.1:1/ab/"
                                        << "HTTPS://127.0.0.1:1/ab/";
    QTest::newRow("http kept") << "http://127.0.0.1:1/ab/"
                               << "http://127.0.0.1:1/ab/";
}

void TestCarddavCore::schemeIsAddedOnlyWhenMissing() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    CarddavGui gui;
    CarddavCore *book = gui.getCore();
    book->setDisplayName("Scheme");
    book->setUri(typed);
    QSignalSpy uriChanged(book, &CarddavCore::uriChanged);
    // Nothing listens on port 1: the synchronisation fails at once.
    QVERIFY(save(book, false));
    QCOMPARE(book->getUri(), saved);
    // The spy began after setUri(), so it counts what save() changed: 1 for the row without a
    // scheme, 0 for the three rows that were complete.
    QCOMPARE(uriChanged.count(), typed == saved ? 0 : 1);
    QCOMPARE(list("Scheme")->getUri(), saved.toStdString());
    book->remove();
    // Every row uses the same name, so the book must be gone before the next row looks it up.
    QTRY_VERIFY(!list("Scheme"));
}

void TestCarddavCore::newContactsReachTheServer() {
    auto office = list("Office");
    // New contacts go to the chosen book, so the rest of this test depends on "Office" being
    // chosen again by the test before.
    QCOMPARE(SettingsModel::getCardDAVListForNewFriends(), office);
    const int cards = m_server.storedCards().size();

    auto contact = FriendCore::create(nullptr, false, 0);
    contact->setGivenName("Erin");
    contact->setFamilyName("Ng");
    contact->appendAddress("sip:erin@example.org");
    // The address is added later and not within the call. Saving before it is there would store
    // the contact without it.
    QTRY_COMPARE(contact->getAddresses().size(), 1);
    QSignalSpy saved(contact.get(), &FriendCore::saved);
    contact->save();
    QTRY_COMPARE(saved.count(), 1);
    // The saved signal tells of the local contact; the upload follows on its own, so the server is
    // polled with a longer limit.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.storedCards().size(), cards + 1, 20000);
    QString erinFile;
    // One copy for the whole loop: storedCards() returns a new map on each call, and iterators of
    // two different maps must not be compared. The card is found by its address because the test
    // does not choose its file name.
    const auto stored = m_server.storedCards();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (unfolded(it.value()).contains("sip:erin@example.org"))
            erinFile = it.key();
    QVERIFY(!erinFile.isEmpty());
    QVERIFY(unfolded(m_server.storedCards().value(erinFile)).contains("N:Ng;Erin"));
    QCOMPARE(office->getFriends().size(), 4u);

    // Deleted here, deleted there.
    contact->remove();
    QTRY_VERIFY_WITH_TIMEOUT(!m_server.storedCards().contains(erinFile), 20000);
    QCOMPARE(office->getFriends().size(), 3u);

    // Changed and added on the server: the next synchronisation shows them, each contact told on its own.
    // The names of the contacts told of that belong to the list (a deleted one belongs to none any more).
    const auto namesIn = [](const QSignalSpy &spy, const std::shared_ptr<vorlane::FriendList> &book,
                            bool deleted = false) {
        QStringList names;
        for (const auto &signal : spy) {
            const auto contact = signal.at(0).value<std::shared_ptr<vorlane::Friend>>();
            if (deleted ? !contact->getFriendList() : contact->getFriendList() == book)
                names << QString::fromStdString(contact->getName());
        }
        return names;
    };
    QSignalSpy created(CoreModel::getInstance().get(), &CoreModel::friendCreated);
    QSignalSpy updated(CoreModel::getInstance().get(), &CoreModel::friendUpdated);
    QSignalSpy removed(CoreModel::getInstance().get(), &CoreModel::friendRemoved);
    // Only the name is altered in the stored card. Its file and its identifier stay, so the
    // synchronisation sees a change to Bob and not a new contact.
    QByteArray bob = m_server.storedCards().value("bob.vcf");
    bob.replace("FN:Bob Martin", "FN:Robert Martin");
    QVERIFY(m_server.writeCard("bob.vcf", bob));
    QVERIFY(m_server.writeCard("zoe.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:zoe-4\r\nFN:Zoe Park\r\n"
                                          "IMPP:sip:zoe@example.org\r\nEND:VCARD\r\n"));
    QVERIFY(save(m_office->getCore(), true));
    QStringList names;
    for (const auto &member : office->getFriends())
        names << QString::fromStdString(member->getName());
    QVERIFY2(names.contains("Robert Martin"), qPrintable(names.join(", ")));
    // Bob's change must not show up as a new contact. Filtering by book matters, since "Second"
    // mirrors the same address book on the server.
    QTRY_COMPARE(namesIn(created, office), QStringList{"Zoe Park"});
    // Looks for Robert among the updates and does not compare the whole list, so updates of other
    // contacts do no harm.
    QVERIFY(namesIn(updated, office).contains("Robert Martin"));
    QCOMPARE(namesIn(removed, office), QStringList{});
    // Deleted on the server.
    QVERIFY(m_server.removeCard("zoe.vcf"));
    QVERIFY(save(m_office->getCore(), true));
    QTRY_COMPARE(namesIn(removed, office, true), QStringList{"Zoe Park"});
    QCOMPARE(office->getFriends().size(), 3u);
}

void TestCarddavCore::proxySortsAndRemovalReloadsEveryList() {
    // With "Office" and "Second" from the earlier tests these make four books. The handles go at
    // the end of each round while the books stay in the core.
    for (const char *name : {"alpha", "Zed"}) {
        CarddavGui gui;
        gui.getCore()->setDisplayName(name);
        gui.getCore()->setUri(m_server.bookUrl());
        QVERIFY(save(gui.getCore(), true));
    }
    CarddavProxy proxy;
    // Checks the rules of Qt's item models whenever the proxy changes, so the removals below are
    // covered as well.
    QAbstractItemModelTester tester(&proxy);
    // A second page on the same books: a removal made through one proxy must show in the other.
    CarddavProxy other;
    QTRY_COMPARE(proxy.getCount(), 4);
    QTRY_COMPARE(other.getCount(), 4);
    const auto displayName = [&](int row) {
        // Each getAt() makes a handle that the caller owns, so it is deleted once the name has
        // been read.
        auto *gui = proxy.getAt(row).value<CarddavGui *>();
        const QString name = gui && gui->getCore() ? gui->getCore()->getDisplayName() : QString();
        delete gui;
        return name;
    };
    // Code order: capitals first.
    QCOMPARE(displayName(0), QString("Office"));
    // A comparison that ignored case would put "alpha" first; here "Z" (90) sorts before "a" (97).
    QCOMPARE(displayName(1), QString("Second"));
    QCOMPARE(displayName(2), QString("Zed"));
    QCOMPARE(displayName(3), QString("alpha"));

    // A row edits the existing book: credentials are never read back.
    auto *row = proxy.getAt(0).value<CarddavGui *>();
    QCOMPARE(row->getCore()->getUri(), m_server.bookUrl());
    QVERIFY(row->getCore()->getUsername().isEmpty());
    QVERIFY(row->getCore()->getPassword().isEmpty());
    QVERIFY(row->getCore()->getStoreNewFriendsInIt());
    // Saved so, its stored credentials stay as they are.
    const auto credentials = m_fixture->core()->getAuthInfoList();
    QVERIFY(save(row->getCore(), true));
    // The lists hold shared pointers, so equality means the very same objects. A save with an
    // empty user name and password leaves them alone, unlike
    // savingAgainReplacesTheCredentialsOnce(), where both are filled in.
    QCOMPARE(m_fixture->core()->getAuthInfoList(), credentials);
    delete row;

    QSignalSpy removedFriends(CoreModel::getInstance().get(), &CoreModel::friendRemoved);
    // Copied before the removal, because the book can no longer be asked for its contacts
    // afterwards.
    const auto zedFriends = list("Zed")->getFriends();
    QCOMPARE(zedFriends.size(), 3u);
    const auto announced = [&](const std::shared_ptr<vorlane::Friend> &contact) {
        for (const auto &arguments : removedFriends)
            if (arguments.at(0).value<std::shared_ptr<vorlane::Friend>>() == contact)
                return true;
        return false;
    };
    // Row 2 is "Zed" by the order checked above. The handle is deleted right after remove(), so
    // the removal must finish without it.
    auto *zed = proxy.getAt(2).value<CarddavGui *>();
    zed->getCore()->remove();
    delete zed;
    QTRY_COMPARE(proxy.getCount(), 3);
    QTRY_COMPARE(other.getCount(), 3);
    for (const auto &contact : zedFriends)
        QTRY_VERIFY(announced(contact));
    QVERIFY(!list("Zed"));

    // The page's "remove all" as it offers it: every book of the proxy goes.
    other.removeEntriesWithFilter();
    // The removal went through the other proxy, so this one reaching 0 shows that it follows
    // changes it did not make.
    QTRY_COMPARE(proxy.getCount(), 0);
    QVERIFY(!list("Office"));
}

void TestCarddavCore::passwordNeverInClear() {
    const QByteArray password = RadicaleServer::kPassword;
    // The capture began before the core was started, so the lines cover every test up to this one.
    for (const QString &message : m_log->lines())
        QVERIFY2(!message.contains(QString::fromLatin1(password)), qPrintable(message));
    int seen = 0;
    const QStringList findings = SecretScan::findings(m_fixture->environment().dataDir(), {password}, &seen);
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(", ")));
    // A scan that looked at nothing would find nothing either; this makes sure the empty result
    // comes from data that was really read.
    QVERIFY(seen > 0);
}

TOLVAR_TEST_MAIN(TestCarddavCore)
#include "tst_CarddavCore.moc"
