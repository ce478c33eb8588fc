/*
 * Exercises the contact object of the user interface against a running library core: editing,
 * saving, undoing, starring and removing, and following changes that come from another object, a
 * peer's presence or a call. Edits stay in the FriendCore until save(), which passes them to the
 * library's friend; the result comes back later, so the tests wait on getIsSaved(), a getter or a
 * signal. The slots share one core, its application friend list and one window for popups. Their
 * order matters, because the last slot stops the shared core to read its files with a second one.
 */
#include <QColor>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include "core/friend/FriendCore.hpp"
#include "core/friend/FriendGui.hpp"
#include "framework/navigation/Navigation.hpp"
#include "framework/qml/UiContext.hpp"
#include "model/core/CoreModel.hpp"
#include "model/friend/FriendModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/LogCapture.hpp"
#include "support/TestRunner.hpp"
#include "support/VorlaneCallEvents.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/FriendPhoneNumber.hpp>
#include <vorlane/PresenceActivity.hpp>
#include <vorlane/PresenceModel.hpp>
#include <vorlane/Switchboard.hpp>
#include <vorlane/Vcard.hpp>

namespace {

// Shared by the registered users, the accounts and uri(), so a bare name completed with the
// default account's domain can be compared with uri().
constexpr const char *kDomain = "contacts.test";

// The main window's notices, as the navigation object asks for them.
class PopupWindow : public QQuickWindow {
    Q_OBJECT
public:
    // Navigation is shared by the whole process and names the target window in its signal, so
    // requests for other windows are passed over. A notice is kept as one string, for example
    // "Error|Invalid address|failed".
    PopupWindow() {
        connect(Navigation::instance(), &Navigation::informationRequested, this,
                [this](QQuickWindow *window, const QString &title, const QString &message, bool success) {
                    if (window == this)
                        popups << title + "|" + message + "|" + (success ? "ok" : "failed");
                });
    }
    QStringList popups;
};

// A context with one window, given as both the main and the last active one; the engine and the
// calls window are null and the remaining requests do nothing. It keeps a bare pointer, so the
// window has to outlive it.
class TestUiContext : public UiContext {
public:
    explicit TestUiContext(QQuickWindow *window)
        : m_window(window) {}
    QQmlEngine *getEngine() const override { return nullptr; }
    float getScreenRatio() const override { return 1; }
    QQuickWindow *getMainWindow() const override { return m_window; }
    QQuickWindow *getLastActiveWindow() const override { return m_window; }
    void setLastActiveWindow(QQuickWindow *) override {}
    QQuickWindow *getOrCreateCallsWindow(CallGui *) override { return nullptr; }
    void closeCallsWindow() override {}
    void showCallsWindow(QQuickWindow *) override {}
    void setupConference(ConferenceInfoGui *) override {}
    void useFetchConfig(const QString &) override {}

private:
    QQuickWindow *m_window;
};

QString uri(const char *user) {
    return QStringLiteral("sip:%1@%2").arg(QLatin1String(user), QLatin1String(kDomain));
}

// Flattens each map to "label=address", so that order, labels and values are checked in one
// comparison. A missing or empty label leaves the left side empty, as in "=+4412".
QStringList labels(const QVariantList &maps) {
    QStringList out;
    for (const QVariant &map : maps)
        out << map.toMap().value("label").toString() + "=" + map.toMap().value("address").toString();
    return out;
}

// Puts a friend straight into the application list, past FriendCore, so that a test starts from a
// contact the library already has. Returns null if the list refuses it, which callers check first.
std::shared_ptr<vorlane::Friend> storedFriend(const QString &address, const std::string &name) {
    auto contact = CoreModel::getInstance()->getCore()->createFriend();
    contact->edit();
    contact->setName(name);
    // The card has to exist before the given name can be written to it on the next line.
    contact->createVcard(name);
    contact->getVcard()->setGivenName(name);
    contact->setAddress(vorlane::Address::parse(address.toStdString()));
    contact->done();
    if (ToolModel::getAppFriendList()->addFriend(contact) != vorlane::FriendList::Status::OK)
        return nullptr;
    return contact;
}

} // namespace

// QTest runs the slots in the order declared here. Friends stay in the shared list from slot to
// slot, so each slot stores its contacts under addresses of its own, and
// newContactSavedIntoAppFriendsSurvivesRestart() must remain last.
class TestFriendCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void coresOfOneFriendFollowEachOther();
    void presenceOfAnotherCore();
    void devicesAfterACall();
    void editingUndoAndAllAddresses();
    void invalidAddressShowsPopup();
    void starringSavesPendingEdits();
    void newContactMergedIntoAppFriend();
    void refusedContactStaysUnsaved();
    void newContactSavedIntoAppFriendsSurvivesRestart();

private:
    // Members are destroyed in reverse order: the context goes before the window it points to, and
    // the account is released before the fixture.
    std::unique_ptr<CoreModelFixture> m_fixture;
    std::shared_ptr<vorlane::Account> m_alice;
    PopupWindow m_window;
    std::unique_ptr<TestUiContext> m_context;
    QTranslator m_translator;
};

void TestFriendCore::initTestCase() {
    // Loaded before the first contact object is made, as the expected texts such as "Phone", "SIP
    // address" and "Busy" are the English translations.
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    // The switchboard is one object for the process: it is cleared first, and the users must be
    // known to it before an account tries to register.
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    for (const char *user : {"alice", "bob", "carol"})
        board.addUser(kDomain, user, "secret");
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    m_alice = m_fixture->addAccount("alice", kDomain, "secret");
    // Later slots place calls and complete bare names with this account, so it has to be
    // registered before they run.
    QTRY_COMPARE(m_alice->getState(), vorlane::RegistrationState::Ok);
    // Made here but not installed; invalidAddressShowsPopup() sets it for as long as it needs
    // popups.
    m_context = std::make_unique<TestUiContext>(&m_window);
}

void TestFriendCore::coresOfOneFriendFollowEachOther() {
    auto contact = storedFriend("sip:alice@x", "Alice");
    QVERIFY(contact);
    // The lookup finds the friend although the address searched for carries a transport parameter.
    QCOMPARE(m_fixture->core()->findFriend(vorlane::Address::parse("sip:alice@x;transport=tls")), contact);

    // Two independent objects over one library friend: what the first saves must reach the second
    // through the library.
    auto first = FriendCore::create(contact);
    auto second = FriendCore::create(contact);
    QVERIFY(first->getIsSaved());
    QVERIFY(first->getIsAppFriend());
    QVERIFY(!first->getReadOnly());
    QCOMPARE(second->getGivenName(), QString("Alice"));
    QSignalSpy updated(second.get(), &FriendCore::friendUpdated);

    first->setGivenName("Alicia");
    first->setFamilyName("Smith");
    first->setPictureUri("image://avatar/alicia.png");
    // A setter marks the object unsaved straight away; the library's friend changes with save().
    QVERIFY(!first->getIsSaved());
    first->save();
    QTRY_VERIFY(first->getIsSaved());
    QTRY_COMPARE(second->getGivenName(), QString("Alicia"));
    QCOMPARE(second->getFamilyName(), QString("Smith"));
    QCOMPARE(second->getPictureUri(), QString("image://avatar/alicia.png"));
    // A lower bound, since the three changed fields may arrive in one update or in several.
    QVERIFY(updated.count() >= 1);
    // Following the library is no edit of its own.
    QVERIFY(second->getIsSaved());
    QVERIFY(first->getIsSaved());
    QCOMPARE(second->getFullName(), QString("Alicia Smith"));
    // In a vCard the N field puts the family name before the given name, the reverse of the full
    // name checked above.
    QVERIFY(first->getVCard().contains("N:Smith;Alicia;;;"));

    QSignalSpy firstRemoved(first.get(), &FriendCore::removed);
    QSignalSpy secondRemoved(second.get(), &FriendCore::removed);
    first->remove();
    QTRY_COMPARE(firstRemoved.count(), 1);
    // Removal is asked for on the first object, yet both have to report it.
    QTRY_COMPARE(secondRemoved.count(), 1);
    QVERIFY(!m_fixture->core()->findFriend(vorlane::Address::parse("sip:alice@x")));
    // The core keeps its values.
    QCOMPARE(first->getGivenName(), QString("Alicia"));
}

void TestFriendCore::presenceOfAnotherCore() {
    VorlanePeer bob;
    QVERIFY(bob.start());
    auto bobAccount = bob.addAccount("bob", kDomain, "secret");
    PeerIterator iterator(bob.core());
    QTRY_COMPARE(bobAccount->getState(), vorlane::RegistrationState::Ok);
    // The account's parameters are changed on a clone, which is then handed back with setParams().
    auto params = bobAccount->getParams()->clone();
    params->enablePublish(true);
    bobAccount->setParams(params);

    auto contact = storedFriend(uri("bob"), "Bob");
    QVERIFY(contact);
    ToolModel::getAppFriendList()->updateSubscriptions();
    auto core = FriendCore::create(contact);
    // Undefined before bob sets a presence, so the Busy that follows can be put down to his
    // account.
    QCOMPARE(core->getPresence(), VorlaneEnums::Presence::Undefined);

    auto busy = bob.core()->createPresenceModel();
    busy->setActivity(vorlane::PresenceActivity::Type::Busy, "");
    bobAccount->setPresenceModel(busy);
    QTRY_COMPARE(core->getPresence(), VorlaneEnums::Presence::Busy);
    QCOMPARE(core->getPresenceColor(), QColor("#B03A3A"));
    QCOMPARE(core->getPresenceStatus(), QString("Busy"));

    // Announced before the presence is sent, because QTest fails the test if an expected message
    // does not turn up. The value 7 is not handled by the conversion, which then yields Undefined
    // and an empty status text.
    QTest::ignoreMessage(QtWarningMsg, "[ToolModel]: unhandled core activity type : 7");
    auto unknown = bob.core()->createPresenceModel();
    unknown->setActivity(vorlane::PresenceActivity::Type(7), "");
    bobAccount->setPresenceModel(unknown);
    QTRY_COMPARE(core->getPresence(), VorlaneEnums::Presence::Undefined);
    QCOMPARE(core->getPresenceStatus(), QString());
}

void TestFriendCore::devicesAfterACall() {
    VorlanePeer carol;
    QVERIFY(carol.start());
    auto carolAccount = carol.addAccount("carol", kDomain, "secret");
    auto carolEvents = std::make_shared<VorlaneCallEvents>();
    // The listener is attached before the call is placed; otherwise the incoming call could be
    // missed and the wait for it would run out.
    carol.core()->addListener(carolEvents);
    PeerIterator iterator(carol.core());
    QTRY_COMPARE(carolAccount->getState(), vorlane::RegistrationState::Ok);

    auto contact = storedFriend(uri("carol"), "Carol");
    QVERIFY(contact);
    auto core = FriendCore::create(contact);
    QVERIFY(core->getDevices().isEmpty());
    // Watches from the empty device list on, so the change the call brings is counted.
    QSignalSpy devicesChanged(core.get(), &FriendCore::devicesChanged);

    auto call = m_fixture->core()->inviteAddressWithParams(vorlane::Address::parse(uri("carol").toStdString()), nullptr);
    QVERIFY(call);
    QTRY_VERIFY(carolEvents->last != nullptr);
    QCOMPARE(carolEvents->last->accept(), 0);
    QTRY_COMPARE(call->getState(), vorlane::CallState::StreamsRunning);
    call->terminate();
    // The call is brought to its very end before the contact is asked which devices it has learnt
    // of.
    QTRY_COMPARE(call->getState(), vorlane::CallState::Released);
    QTRY_COMPARE(core->getDevices().size(), 1);
    const QVariantMap device = core->getDevices().first().toMap();
    // Compared by its beginning, leaving room for parameters after the user's address.
    QVERIFY(device.value("address").toString().startsWith(uri("carol")));
    QVERIFY(!device.value("name").toString().isEmpty());
    QCOMPARE(device.value("securityLevel").toInt(), int(VorlaneEnums::SecurityLevel::None));
    QCOMPARE(core->getSecurityLevelForAddress(device.value("address").toString()), VorlaneEnums::SecurityLevel::None);
    // An address that is no known device gives None as well, so None does not tell whether the
    // device exists.
    QCOMPARE(core->getSecurityLevelForAddress("sip:nobody@x"), VorlaneEnums::SecurityLevel::None);
    QVERIFY(devicesChanged.count() >= 1);
}

void TestFriendCore::editingUndoAndAllAddresses() {
    auto contact = storedFriend("sip:dan@x", "Dan");
    QVERIFY(contact);
    // The number "dan" is chosen to equal the user part of sip:dan@x, for the check that it is not
    // listed twice. The second number has an empty label, which is shown as "Phone".
    contact->addPhoneNumberWithLabel(vorlane::Factory::get()->createFriendPhoneNumber("dan", "Work"));
    contact->addPhoneNumberWithLabel(vorlane::Factory::get()->createFriendPhoneNumber("+4412", ""));
    auto core = FriendCore::create(contact);
    QCOMPARE(labels(core->getPhoneNumbers()), QStringList({"Work=dan", "Phone=+4412"}));
    // A number equal to a SIP user part is listed once, as the SIP address.
    QCOMPARE(labels(core->getAllAddresses()), QStringList({"Phone=+4412", "SIP address=sip:dan@x"}));

    // Three edits follow, yet one signal is expected: the flag goes from saved to unsaved at the
    // first and stays there.
    QSignalSpy savedChanged(core.get(), &FriendCore::isSavedChanged);
    core->setGivenName("Daniel");
    // Replaces the second number; with an empty label the entry still reads "Phone".
    core->setPhoneNumberAt(1, "", "+4413");
    // An index outside the list removes nothing: both numbers are still there below.
    core->removePhoneNumber(-1);
    core->appendAddress("sip:dan2@x");
    QCOMPARE(savedChanged.count(), 1);
    QCOMPARE(core->getAddresses().size(), 2);
    QCOMPARE(labels(core->getPhoneNumbers()), QStringList({"Work=dan", "Phone=+4413"}));

    core->undo();
    QTRY_VERIFY(core->getIsSaved());
    QCOMPARE(core->getGivenName(), QString("Dan"));
    QCOMPARE(core->getAddresses().size(), 1);
    // Undo brings the library labels back, the empty one included.
    QCOMPARE(labels(core->getPhoneNumbers()), QStringList({"Work=dan", "=+4412"}));

    // A contact stored with addresses but no default keeps its first address as the default through an undo.
    auto plain = CoreModel::getInstance()->getCore()->createFriend();
    plain->edit();
    plain->setName("Eve");
    plain->createVcard("Eve");
    // addAddress() instead of the setAddress() of storedFriend(), so that the friend has an
    // address without a default being set.
    plain->addAddress(vorlane::Address::parse("sip:eve@x"));
    plain->done();
    QCOMPARE(ToolModel::getAppFriendList()->addFriend(plain), vorlane::FriendList::Status::OK);
    auto plainCore = FriendCore::create(plain);
    QCOMPARE(plainCore->getDefaultAddress(), QString("sip:eve@x"));
    // The edit makes the object unsaved; without it the wait after undo() would pass before the
    // undo had done anything.
    plainCore->setJob("Pilot");
    plainCore->undo();
    QTRY_VERIFY(plainCore->getIsSaved());
    QCOMPARE(plainCore->getDefaultAddress(), QString("sip:eve@x"));
    QCOMPARE(plainCore->getDefaultFullAddress(), QString("sip:eve@x"));

    // The address removed is the default one, so the default must go too and not keep pointing at
    // an address the contact no longer has.
    core->removeAddress(0);
    QVERIFY(core->getDefaultAddress().isEmpty());
    core->save();
    QTRY_VERIFY(core->getIsSaved());
    QVERIFY(core->getDefaultFullAddress().isEmpty());
    // Checked on the library's friend itself, to show that the save carried the removal through.
    QVERIFY(contact->getAddresses().empty());
}

void TestFriendCore::invalidAddressShowsPopup() {
    // Made without a friend, so the object starts unsaved, with nothing stored behind it.
    auto gui = std::make_unique<FriendGui>();
    FriendCore *core = gui->getCore();
    QVERIFY(!core->getIsSaved());
    QVERIFY(!core->getIsStored());
    QVERIFY(!gui->getIsStored());
    // The window is shared by the slots, so notices from earlier ones are dropped before the exact
    // comparison.
    m_window.popups.clear();
    // The main window of this test shows the popups; only here, as the style takes a context for an application.
    UiContext::set(m_context.get());
    QSignalSpy addressChanged(core, &FriendCore::addressChanged);
    core->appendAddress("");
    core->appendAddress("bo b");
    // Two refused addresses, one popup.
    QTRY_COMPARE(m_window.popups, QStringList({"Error|Invalid address|failed"}));
    UiContext::release(m_context.get());
    QCOMPARE(addressChanged.count(), 0);
    QVERIFY(core->getAddresses().isEmpty());
    QVERIFY(core->getDefaultAddress().isEmpty());

    // A bare name takes the default account's domain; the defaults are filled silently.
    QSignalSpy defaultChanged(core, &FriendCore::defaultAddressChanged);
    core->appendAddress("bob");
    QTRY_COMPARE(core->getAddresses().size(), 1);
    QCOMPARE(core->getDefaultAddress(), uri("bob"));
    QCOMPARE(defaultChanged.count(), 0);
    // undo and remove do nothing before the first save.
    core->undo();
    core->remove();
    QCOMPARE(core->getAddresses().size(), 1);
}

void TestFriendCore::starringSavesPendingEdits() {
    auto contact = storedFriend("sip:erin@x", "Erin");
    QVERIFY(contact);
    auto core = FriendCore::create(contact);
    QVERIFY(!core->getStarred());
    QSignalSpy starredChanged(core.get(), &FriendCore::starredChanged);
    core->setJob("Pilot");
    // Goes through the property, the way QML writes it; setProperty() returns true when the
    // property exists and took the value.
    QVERIFY(core->setProperty("starred", true));
    QTRY_COMPARE(starredChanged.count(), 1);
    QVERIFY(core->getStarred());
    QVERIFY(contact->getStarred());
    // Only the star was set, but the job edited before it has to be saved along with it.
    QTRY_VERIFY(core->getIsSaved());
    QCOMPARE(contact->getVcard()->getJobTitle(), std::string("Pilot"));
    // The second way to change the star: the request signal, emitted directly.
    emit core->lSetStarred(false);
    QTRY_COMPARE(starredChanged.count(), 2);
    QVERIFY(!core->getStarred());
    QVERIFY(!contact->getStarred());
}

void TestFriendCore::newContactMergedIntoAppFriend() {
    auto existing = storedFriend("sip:fred@x", "Fred");
    QVERIFY(existing);
    // Taken before the merge; other slots have left friends in the list, so the size is compared
    // with this and not with a fixed number.
    const auto before = ToolModel::getAppFriendList()->getFriends().size();
    QSignalSpy created(CoreModel::getInstance().get(), &CoreModel::friendCreated);

    FriendGui gui;
    FriendCore *core = gui.getCore();
    core->setGivenName("Frederic");
    // The address already belongs to Fred. That is what makes save() update the existing friend
    // instead of adding one, so the list keeps its size and friendCreated stays silent.
    core->appendAddress("sip:fred@x");
    core->save();
    QTRY_VERIFY(core->getIsSaved());
    QVERIFY(core->getIsStored());
    QCOMPARE(ToolModel::getAppFriendList()->getFriends().size(), before);
    QCOMPARE(created.count(), 0);
    // Read from the friend made at the start, which shows that the merge wrote into that very
    // object.
    QCOMPARE(existing->getVcard()->getGivenName(), std::string("Frederic"));
    QVERIFY(core->getFriendModel());

    // Linked to its model: later edits are saved, undone and removed like any stored contact.
    core->setJob("Chef");
    core->save();
    QTRY_VERIFY(core->getIsSaved());
    QCOMPARE(existing->getVcard()->getJobTitle(), std::string("Chef"));
    core->setJob("Cook");
    core->undo();
    // Waits for the value itself: "Cook" was never saved, so the undo returns to the last saved
    // "Chef".
    QTRY_COMPARE(core->getJob(), QString("Chef"));
    QSignalSpy removed(core, &FriendCore::removed);
    core->remove();
    QTRY_COMPARE(removed.count(), 1);
    // The friend object is still held here, but it no longer belongs to a list.
    QVERIFY(!existing->getFriendList());
}

void TestFriendCore::refusedContactStaysUnsaved() {
    FriendGui gui;
    FriendCore *core = gui.getCore();
    core->setGivenName("Nobody");
    QSignalSpy saved(core, &FriendCore::saved);
    // Neither address nor number: the list refuses the friend.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("The list refused the new contact"));
    // Begins before save(), so the warning cannot slip by. The log is what the test waits on,
    // since a refusal emits no saved signal.
    const LogCapture log;
    core->save();
    QTRY_COMPARE(log.count(QStringLiteral("The list refused the new contact")), 1);
    QCoreApplication::sendPostedEvents(); // the library's answer, if any, is delivered
    QVERIFY(!core->getIsSaved());
    QVERIFY(!core->getIsStored());
    QVERIFY(!core->getFriendModel());
    QCOMPARE(saved.count(), 0);

    // A phone number alone is enough for the list to accept the contact. The same object can be
    // saved again after a refusal, and the one saved signal belongs to this second attempt.
    core->appendPhoneNumber("Home", "+3399");
    core->save();
    QTRY_VERIFY(core->getIsSaved());
    QVERIFY(core->getIsStored());
    QCOMPARE(saved.count(), 1);
    QVERIFY(ToolModel::getAppFriendList()->findFriendByPhoneNumber("+3399"));
}

void TestFriendCore::newContactSavedIntoAppFriendsSurvivesRestart() {
    QSignalSpy created(CoreModel::getInstance().get(), &CoreModel::friendCreated);
    FriendGui gui;
    FriendCore *core = gui.getCore();
    QSignalSpy stored(&gui, &FriendGui::isStoredChanged);
    core->setGivenName("Gina");
    core->setFamilyName("Lopez");
    core->appendAddress("sip:gina@x");
    core->appendPhoneNumber("Work", "+101");
    core->appendPhoneNumber("Mobile", "+102");
    core->save();
    QTRY_VERIFY(core->getIsSaved());
    QVERIFY(core->getIsStored());
    // Becoming stored is announced once, and the library reports one created friend, in contrast
    // to the merge above.
    QCOMPARE(stored.count(), 1);
    QCOMPARE(created.count(), 1);
    auto contact = ToolModel::getAppFriendList()->findFriendByAddress(vorlane::Address::parse("sip:gina@x"));
    QVERIFY(contact);
    // The name is put together from the given and the family name with a space between them.
    QCOMPARE(contact->getName(), std::string("Gina Lopez"));
    QCOMPARE(core->getFullName(), QString("Gina Lopez"));

    // Saved twice more, the labels stay.
    for (int i = 0; i < 2; ++i) {
        // Gives "Job 0" and then "Job 1"; the second is the one expected after the restart.
        core->setJob(QString("Job %1").arg(i));
        core->save();
        QTRY_VERIFY(core->getIsSaved());
    }
    QCOMPARE(labels(core->getPhoneNumbers()), QStringList({"Work=+101", "Mobile=+102"}));
    // Read from the library's friend as well, as its labels and their order are what gets written
    // to disk.
    QCOMPARE(contact->getPhoneNumbersWithLabel().front()->getLabel(), std::string("Work"));
    QCOMPARE(contact->getPhoneNumbersWithLabel().back()->getLabel(), std::string("Mobile"));

    // A new core over the same files finds all of it.
    auto old = m_fixture->core();
    // The path is read while the first core is running. That core is stopped before the second
    // opens the same files, so the two do not work on them at once.
    const std::string configPath = old->getConfig()->getPath();
    old->stop();
    auto again = vorlane::Factory::get()->createCore(configPath, "", nullptr);
    again->start();
    // Looked up by name in the new core, which has to have loaded the list from the files when it
    // started.
    auto list = again->getFriendListByName("app_friends");
    QVERIFY(list);
    auto reloaded = list->findFriendByAddress(vorlane::Address::parse("sip:gina@x"));
    QVERIFY(reloaded);
    QCOMPARE(reloaded->getVcard()->getGivenName(), std::string("Gina"));
    QCOMPARE(reloaded->getVcard()->getFamilyName(), std::string("Lopez"));
    QCOMPARE(reloaded->getVcard()->getJobTitle(), std::string("Job 1"));
    const auto numbers = reloaded->getPhoneNumbersWithLabel();
    QCOMPARE(numbers.size(), size_t(2));
    QCOMPARE(numbers.front()->getLabel(), std::string("Work"));
    QCOMPARE(numbers.back()->getLabel(), std::string("Mobile"));
    again->stop();
}

// Two classes with Q_OBJECT are defined in this source file, which is why the moc output is
// included after the main function.
TOLVAR_TEST_MAIN(TestFriendCore)
#include "tst_FriendCore.moc"
