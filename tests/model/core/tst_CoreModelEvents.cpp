/*
 * Checks how CoreModel reacts to calls, account removals and friend lists, with real calls made
 * inside one process. The fixture's core plays alice and a VorlanePeer plays bob; both use the
 * accounts registered at the shared Switchboard. init() ends leftover calls and gives each test a
 * newly registered alice, then callAlice() lets bob ring her. Bob's core needs a PeerIterator for
 * as long as a test waits on it. Reactions are read from CoreModel's signals, from the call state
 * on bob's side or from the Switchboard.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "framework/utils/Utils.hpp"
#include "model/account/AccountModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/core/CoreIterations.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/PresenceActivity.hpp>
#include <vorlane/PresenceModel.hpp>
#include <vorlane/Switchboard.hpp>

namespace {
constexpr const char *kDomain = "events.test";

std::string uri(const char *user) {
    return std::string("sip:") + user + "@" + kDomain;
}

// Reads what others would see and not what the account model believes. No published model gives
// Undefined, a model without an activity means Online, and an activity other than Busy also gives
// Undefined, so an unexpected one fails the comparison.
VorlaneEnums::Presence publishedPresence(const char *user) {
    const auto model = vorlane::Switchboard::instance().getPublishedPresence(uri(user));
    if (!model)
        return VorlaneEnums::Presence::Undefined;
    const auto activity = model->getActivity();
    if (!activity)
        return VorlaneEnums::Presence::Online;
    return activity->getType() == vorlane::PresenceActivity::Type::Busy ? VorlaneEnums::Presence::Busy
                                                                        : VorlaneEnums::Presence::Undefined;
}
} // namespace

class TestCoreModelEvents : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void incomingCallRunsCommandLine_data();
    void incomingCallRunsCommandLine();
    void autoAnswer_data();
    void autoAnswer();
    void callStatesDrivePresence();
    void missedCallAndLastCallWithDnd();
    void removedDefaultAccountIsReplaced();
    void friendListsAnnouncedLater();

private:
    // Bob's core calls alice's (the core model's) and waits until alice's side rings.
    std::shared_ptr<vorlane::Call> callAlice(VorlanePeer &bob);

    std::unique_ptr<CoreModelFixture> m_fixture;
    std::shared_ptr<vorlane::Account> m_alice;
};

// The Switchboard is reset before the users are added, as it is one instance for the whole
// process. The users must exist before an account can register.
void TestCoreModelEvents::initTestCase() {
    vorlane::Switchboard::instance().reset();
    vorlane::Switchboard::instance().addUser(kDomain, "alice", "secret");
    vorlane::Switchboard::instance().addUser(kDomain, "bob", "secret");
    vorlane::Switchboard::instance().addUser(kDomain, "carol", "secret");
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
}

// Runs before every test. Calls are ended and waited for before the accounts go, and alice is
// added again because a test may have removed her or changed her settings.
void TestCoreModelEvents::init() {
    for (const auto &call : m_fixture->core()->getCalls())
        call->terminate();
    QTRY_COMPARE(m_fixture->core()->getCallsNb(), 0);
    m_fixture->clearAccounts();
    auto config = m_fixture->core()->getConfig();
    config->cleanEntry("ui", "command_line");
    config->cleanEntry("ui", "disable_command_line");
    m_alice = m_fixture->addAccount("alice", kDomain, "secret");
    QTRY_COMPARE(m_alice->getState(), vorlane::RegistrationState::Ok);
}

// Returns bob's side of the call, or null if the invitation fails or alice's core does not reach
// exactly one call within 3 seconds. That core must therefore have no call beforehand, and bob's
// core must be iterated meanwhile.
std::shared_ptr<vorlane::Call> TestCoreModelEvents::callAlice(VorlanePeer &bob) {
    auto call = bob.core()->inviteAddressWithParams(vorlane::Address::parse(uri("alice")), nullptr);
    if (!call || !TestWait::until([this] { return m_fixture->core()->getCallsNb() == 1; }, 3000))
        return nullptr;
    return call;
}

// The command is split into arguments before the values are filled in: $1 becomes the caller's
// user name and $2 the display name. "Bob; touch pwned" therefore stays one argument despite its
// spaces, and a display name of "$1$2" is passed on as it is and not filled in again.
void TestCoreModelEvents::incomingCallRunsCommandLine_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<QString>("callerName");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("caller values inside single arguments")
        << "--user=$1 \"$2\" \"fixed arg\"" << false << "Bob; touch pwned"
        << QStringList({"--user=bob", "Bob; touch pwned", "fixed arg"});
    // The brackets keep an empty name visible: an empty argument alone would give an empty line,
    // which the test drops when it splits the output.
    QTest::newRow("empty display name") << "$1 [$2]" << false << "" << QStringList({"bob", "[]"});
    QTest::newRow("a caller value is not read as a placeholder")
        << "$2 $1" << false << "$1$2" << QStringList({"$1$2", "bob"});
    QTest::newRow("no placeholder runs unchanged") << "plain" << false << "Bob" << QStringList({"plain"});
    QTest::newRow("disabled") << "$1" << true << "Bob" << QStringList();
}

void TestCoreModelEvents::incomingCallRunsCommandLine() {
    QFETCH(QString, command);
    QFETCH(bool, disabled);
    QFETCH(QString, callerName);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString script = dir.filePath("record.sh");
    const QString output = dir.filePath("argv.txt");
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes one line per argument into a .part file and then renames it, so the output exists
        // only when it is complete and the test can wait for its existence.
        file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part'\n"
                                  "mv '%1.part' '%1'\n")
                       .arg(output)
                       .toUtf8());
        file.close();
        // Without the execute permission the script could not be started as a program.
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    }
    auto config = m_fixture->core()->getConfig();
    // The path is quoted so that a space in the temporary folder would not split it.
    config->setString("ui", "command_line", Utils::toCoreString("\"" + script + "\" " + command));
    config->setBool("ui", "disable_command_line", disabled);

    VorlanePeer bob;
    QVERIFY(bob.start());
    // Declared after bob, so it stops before bob's core is destroyed.
    PeerIterator iterate(bob.core());
    auto account = bob.addAccount("bob", kDomain, "secret");
    // The parameters and the address are changed on copies and handed back. The display name set
    // here is what alice's side receives for $2.
    auto params = account->getParams()->clone();
    auto identity = params->getIdentityAddress()->clone();
    identity->setDisplayName(Utils::toCoreString(callerName));
    params->setIdentityAddress(identity);
    account->setParams(params);
    QTRY_COMPARE(account->getState(), vorlane::RegistrationState::Ok);

    auto call = callAlice(bob);
    QVERIFY(call);
    if (disabled) {
        QTRY_COMPARE(call->getState(), vorlane::CallState::OutgoingRinging);
        // Gives alice's core a few more iterations after the ringing, in which a command started
        // by mistake could show up.
        QVERIFY(waitIterations(*m_fixture->core(), 3));
        QVERIFY(!QFile::exists(output));
    } else {
        QTRY_VERIFY(QFile::exists(output));
        QFile file(output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts), expected);
    }
    call->terminate();
    QTRY_COMPARE(m_fixture->core()->getCallsNb(), 0);
    QVERIFY(!QFile::exists(dir.filePath("pwned")));
    QCOMPARE(QFile::exists(output), !disabled);
}

void TestCoreModelEvents::autoAnswer_data() {
    QTest::addColumn<bool>("notificationsAllowed");
    QTest::addColumn<bool>("answered");
    QTest::newRow("accepted") << true << true;
    QTest::newRow("notifications disabled: left to the account's rules") << false << false;
}

// Automatic answering is on in both rows; the account's notification setting decides whether it
// takes effect.
void TestCoreModelEvents::autoAnswer() {
    QFETCH(bool, notificationsAllowed);
    QFETCH(bool, answered);
    auto settings = SettingsModel::getInstance();
    settings->setAutoAnswerEnabled(true);
    AccountModel(m_alice).setNotificationsAllowed(notificationsAllowed);

    VorlanePeer bob;
    QVERIFY(bob.start());
    PeerIterator iterate(bob.core());
    QVERIFY(bob.addAccount("bob", kDomain, "secret"));
    auto call = callAlice(bob);
    QVERIFY(call);
    if (answered) {
        QTRY_COMPARE(call->getState(), vorlane::CallState::StreamsRunning);
        // Answered as the call model would, without sending video.
        const auto params = m_fixture->core()->getCalls().front()->getParams();
        QCOMPARE(params->getVideoDirection(), vorlane::MediaDirection::RecvOnly);
        QVERIFY(!params->cameraEnabled());
        QVERIFY(!params->getRecordFile().empty());
    } else {
        QTRY_COMPARE(call->getState(), vorlane::CallState::OutgoingRinging);
        // Ringing is also the state just before an answer, so it is checked again after more
        // iterations.
        QVERIFY(waitIterations(*m_fixture->core(), 3));
        QCOMPARE(call->getState(), vorlane::CallState::OutgoingRinging);
    }
    call->terminate();
    QTRY_COMPARE(m_fixture->core()->getCallsNb(), 0);
    // init() does not reset this setting, and later tests need alice to keep ringing.
    settings->setAutoAnswerEnabled(false);
    AccountModel(m_alice).setNotificationsAllowed(true);
}

// Connects the requests of CoreModel to an AccountModel, so both the order of the requests and the
// presence that reaches the Switchboard can be checked.
void TestCoreModelEvents::callStatesDrivePresence() {
    // The account object's part: every request becomes an automatic presence of each account.
    auto model = Utils::makeQObject_ptr<AccountModel>(m_alice);
    QObject context;
    QList<VorlaneEnums::Presence> requested;
    connect(m_fixture->model().get(), &CoreModel::accountsPresenceRequested, &context,
            [&](VorlaneEnums::Presence presence) {
                requested << presence;
                // The two false flags mark an automatic presence, which must give way to the
                // explicit one set further down.
                model->setPresence(presence, false, false, QString());
            });

    VorlanePeer bob;
    QVERIFY(bob.start());
    PeerIterator iterate(bob.core());
    QVERIFY(bob.addAccount("bob", kDomain, "secret"));
    auto call = callAlice(bob);
    QVERIFY(call);
    // value(0) gives a default value while the list is still empty, so polling does not read past
    // its end.
    QTRY_COMPARE(requested.value(0), VorlaneEnums::Presence::Busy);
    QCOMPARE(publishedPresence("alice"), VorlaneEnums::Presence::Busy);

    call->terminate();
    QTRY_COMPARE(requested.size(), 3); // IncomingReceived, End, Released
    QCOMPARE(requested, QList<VorlaneEnums::Presence>({VorlaneEnums::Presence::Busy, VorlaneEnums::Presence::Online,
                                                       VorlaneEnums::Presence::Online}));
    QCOMPARE(publishedPresence("alice"), VorlaneEnums::Presence::Online);

    // An explicit do-not-disturb stays while calls come and go.
    model->setPresence(VorlaneEnums::Presence::DoNotDisturb, true, false, QString());
    call = callAlice(bob);
    QVERIFY(call);
    // The fourth entry is the Busy request of the second call. It still arrives and is passed to
    // setPresence(), but the explicit presence wins.
    QTRY_COMPARE(requested.size(), 4);
    QCOMPARE(model->getPresence(), VorlaneEnums::Presence::DoNotDisturb);
    call->terminate();
    QTRY_COMPARE(m_fixture->core()->getCallsNb(), 0);
    model->setPresence(VorlaneEnums::Presence::Online, false, true, QString());
}

// Bob hangs up before alice answers. The signals must come in a fixed order: unread notifications,
// then the call log, then the end of the last call.
void TestCoreModelEvents::missedCallAndLastCallWithDnd() {
    auto coreModel = m_fixture->model().get();
    QObject context;
    QStringList events;
    connect(coreModel, &CoreModel::unreadNotificationsChanged, &context, [&] { events << "unread"; });
    connect(coreModel, &CoreModel::callLogUpdated, &context,
            [&](const auto &, const std::shared_ptr<vorlane::CallLog> &log) {
                events << QStringLiteral("log %1").arg(int(log->getStatus()));
            });
    connect(coreModel, &CoreModel::lastCallEnded, &context, [&] { events << "last"; });
    auto settings = SettingsModel::getInstance();
    settings->enableDnd(true);
    // Turned on after do-not-disturb, so the false found at the end must come from what ran during
    // or after the call.
    settings->setCallToneIndicationsEnabled(true);

    VorlanePeer bob;
    QVERIFY(bob.start());
    PeerIterator iterate(bob.core());
    QVERIFY(bob.addAccount("bob", kDomain, "secret"));
    auto call = callAlice(bob);
    QVERIFY(call);
    call->terminate();
    // Waits for the event expected last, so the whole list can then be compared at once.
    QTRY_VERIFY(events.contains("last"));
    QCOMPARE(events, QStringList({"unread", "log 2", "last"}));
    QVERIFY(!settings->getCallToneIndicationsEnabled());
    settings->enableDnd(false);
}

// The default account is noted inside the signal handler, which shows that the replacement is
// already in place when accountRemoved is emitted and not only some time later.
void TestCoreModelEvents::removedDefaultAccountIsReplaced() {
    auto carol = m_fixture->addAccount("carol", kDomain, "secret");
    QTRY_COMPARE(carol->getState(), vorlane::RegistrationState::Ok);
    QCOMPARE(m_fixture->core()->getDefaultAccount(), m_alice);
    QObject context;
    QList<std::shared_ptr<vorlane::Account>> defaultAtRemoval;
    connect(m_fixture->model().get(), &CoreModel::accountRemoved, &context,
            [&](const std::shared_ptr<vorlane::Core> &core, const auto &) {
                defaultAtRemoval << core->getDefaultAccount();
            });
    m_fixture->core()->removeAccount(m_alice);
    QTRY_COMPARE(defaultAtRemoval.size(), 1);
    QCOMPARE(defaultAtRemoval.first(), carol);

    // The last account leaves no default behind.
    m_fixture->core()->removeAccount(carol);
    QTRY_COMPARE(defaultAtRemoval.size(), 2);
    // The entry is a null pointer, as no account was left to take over.
    QVERIFY(!defaultAtRemoval.last());
}

// Friend list signals are held back for roughly half a second. Here the list is removed before its
// creation has been announced, and both signals must still arrive, in the order of the changes.
void TestCoreModelEvents::friendListsAnnouncedLater() {
    QObject context;
    QStringList events;
    // Started just before the list is added, so the handler can check that at least 450 ms have
    // passed.
    QElapsedTimer clock;
    connect(m_fixture->model().get(), &CoreModel::friendListCreated, &context, [&](const auto &, const auto &) {
        events << QStringLiteral("created");
        QVERIFY(clock.elapsed() >= 450);
    });
    connect(m_fixture->model().get(), &CoreModel::friendListRemoved, &context,
            [&](const auto &, const auto &) { events << QStringLiteral("removed"); });
    auto core = m_fixture->core();
    auto list = core->createFriendList();
    clock.start();
    core->addFriendList(list);
    QVERIFY(waitIterations(*core));
    core->removeFriendList(list);
    // Neither signal may have come yet, although the core has iterated and the list is already
    // gone.
    QVERIFY(events.isEmpty());
    QTRY_COMPARE(events, QStringList({"created", "removed"}));
}

TOLVAR_TEST_GUILESS_MAIN(TestCoreModelEvents)
#include "tst_CoreModelEvents.moc"
