/*
 * Checks AccountModel against accounts on a real core, with the vorlane Switchboard acting as
 * registrar, presence server and source of message-waiting notices. One core fixture and one set
 * of switchboard users serve the whole run, and only the accounts are cleared before each test, so
 * tests put back other state they change. Some tests use a ListeningModel, which records signals
 * in order as the library emits them; others use a plain AccountModel on the stack and check its
 * setters, the account parameters and the stored configuration. Several tests rely on both kinds
 * working on the same account at once, with a change made through one model seen through the
 * other.
 */
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTranslator>

#include "framework/file/Paths.hpp"
#include "framework/utils/Utils.hpp"
#include "model/account/AccountModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/core/CoreIterations.hpp"
#include "support/model/CoreModelFixture.hpp"
#include "support/TestRunner.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/NatPolicy.hpp>
#include <vorlane/PresenceActivity.hpp>
#include <vorlane/PresenceModel.hpp>
#include <vorlane/Switchboard.hpp>

namespace {
constexpr const char *kDomain = "accounts.test";

// A listening model, as the account object owns it, with its emissions written down in order.
struct ListeningModel {
    std::shared_ptr<AccountModel> model;
    QStringList events;

    // The connections capture this, so a recorder has to stay where it was built: a copy would
    // leave the lambdas writing into the original's list.
    explicit ListeningModel(const std::shared_ptr<vorlane::Account> &account)
        : model(Utils::makeQObject_ptr<AccountModel>(account)) {
        // Hands the model its own owning pointer, which can only be done once the shared pointer
        // exists.
        model->setSelf(model);
        auto *m = model.get();
        QObject::connect(m, &AccountModel::registrationStateChanged, m,
                         [this](const auto &, vorlane::RegistrationState state, const std::string &) {
                             // Stored as the number behind the enum value, which is what "state 1"
                             // and the like in the tests refer to.
                             events << QStringLiteral("state %1").arg(int(state));
                         });
        QObject::connect(m, &AccountModel::removed, m, [this] { events << QStringLiteral("removed"); });
        // arg() prints a bool as a number, so the events read "default 1" and "default 0".
        QObject::connect(m, &AccountModel::defaultAccountChanged, m,
                         [this](bool isDefault) { events << QStringLiteral("default %1").arg(isDefault); });
        QObject::connect(m, &AccountModel::displayNameChanged, m,
                         [this](const QString &name) { events << QStringLiteral("name ") + name; });
        QObject::connect(m, &AccountModel::pictureUriChanged, m,
                         [this](const QString &uri) { events << QStringLiteral("picture ") + uri; });
    }
    // Detaches the model from the account first. The members are destroyed in reverse order,
    // events before model, so a later emission would write into a list that no longer exists.
    ~ListeningModel() { model->setListener(nullptr); }
    [[nodiscard]] bool has(const QString &event) const { return events.contains(event); }
};

// Finds the configuration section of an account from its position in the core's account list: the
// second account gives "proxy_1", and an account that is not listed gives "account". The result
// holds only as long as the list keeps its order, so work it out after the accounts are in place.
QString presenceSection(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::Account> &account) {
    int index = 0;
    for (const auto &listed : core->getAccountList()) {
        if (listed == account)
            return QStringLiteral("proxy_%1").arg(index);
        ++index;
    }
    return QStringLiteral("account");
}

} // namespace

class TestAccountModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void registrationOnSharedDomain();
    void wrongPasswordThenRemoval();
    void defaultAccountChangeReachesEveryModel();
    void messageWaitingIsShared();
    void uninterpretableAddressChangesNothing_data();
    void uninterpretableAddressChangesNothing();
    void parameterSetters();
    void pictureDeletesOnlyAvatarFiles();
    void explicitPresenceWinsOverAutomatic();
    void presenceEffects_data();
    void presenceEffects();
    void presenceRefused();

private:
    // Built in initTestCase() rather than with the test object, so that the switchboard is reset
    // and filled before the core exists.
    std::unique_ptr<CoreModelFixture> m_fixture;
    // A member because installTranslator() keeps only a pointer, so the translator has to outlive
    // initTestCase().
    QTranslator m_translator;
};

void TestAccountModel::initTestCase() {
    vorlane::Switchboard::instance().reset();
    vorlane::Switchboard::instance().addUser(kDomain, "alice", "secret");
    vorlane::Switchboard::instance().addUser(kDomain, "bob", "secret");
    vorlane::Switchboard::instance().addUser(kDomain, "carol", "secret");
    vorlane::Switchboard::instance().setRequestTimeoutMs(500);
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    // The failure texts in uninterpretableAddressChangesNothing() are compared in full and in
    // English, so the English catalogue has to be loaded.
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

// Only accounts are cleared. Switchboard users, message-waiting state, friend lists and
// configuration carry over to the next test.
void TestAccountModel::init() {
    m_fixture->clearAccounts();
}

void TestAccountModel::registrationOnSharedDomain() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    // Keeps the peer's core running during the QTRY waits below, which only turn the Qt event
    // loop; without it bob's state would not advance.
    PeerIterator iterate(peer.core());
    auto bob = peer.addAccount("bob", kDomain, "secret");

    auto alice = m_fixture->addAccount("alice", kDomain, "secret");
    QVERIFY(alice);
    // Attached right after the account is added, before the event loop turns, so that the first
    // state change is still caught.
    ListeningModel listening(alice);
    // The filter leaves out name, picture and default events; what remains has to match exactly,
    // so a repeated or extra state fails.
    QTRY_COMPARE(listening.events.filter("state"), QStringList({"state 1", "state 2"}));
    QTRY_COMPARE(bob->getState(), vorlane::RegistrationState::Ok);
    QVERIFY(vorlane::Switchboard::instance().isRegistered(std::string("sip:alice@") + kDomain));
    QVERIFY(vorlane::Switchboard::instance().isRegistered(std::string("sip:bob@") + kDomain));
}

void TestAccountModel::wrongPasswordThenRemoval() {
    auto alice = m_fixture->addAccount("alice", kDomain, "wrong");
    ListeningModel listening(alice);
    QTRY_COMPARE(listening.events.filter("state"), QStringList({"state 1", "state 4"}));
    QCOMPARE(alice->getError(), vorlane::Reason::Forbidden);
    // The refused credentials are still stored at this point, which gives the check after the
    // removal its meaning.
    QVERIFY(alice->findAuthInfo());

    // Cleared so that the list below holds only what the removal causes.
    listening.events.clear();
    listening.model->removeAccount();
    // removeAccount() only starts the removal: nothing has been emitted when it returns.
    QVERIFY(listening.events.isEmpty());
    // The end comes from the library: the removal completes, then the state is passed on.
    QTRY_VERIFY(listening.has("removed"));
    // The anchored pattern keeps only state and removal events, and the order counts: "removed"
    // comes before the last state.
    QCOMPARE(listening.events.filter(QRegularExpression("^(state|removed)")), QStringList({"removed", "state 3"}));
    QVERIFY(!alice->findAuthInfo());
    // The removal takes the credentials along with the account, so both lists end up empty.
    QVERIFY(m_fixture->core()->getAuthInfoList().empty());
    QVERIFY(m_fixture->core()->getAccountList().empty());
}

void TestAccountModel::defaultAccountChangeReachesEveryModel() {
    auto alice = m_fixture->addAccount("alice", kDomain, "secret", false, true, "Alice");
    auto bob = m_fixture->addAccount("bob", kDomain, "secret", false, true, "Bob");
    QTRY_COMPARE(m_fixture->core()->getDefaultAccount(), alice);
    // Lets the signals caused by adding the accounts run out before the recorders are attached,
    // since the lists below are compared whole.
    QVERIFY(waitIterations(*m_fixture->core()));
    ListeningModel first(alice), second(bob);

    // The temporary model is gone at the end of this statement. The change has to reach the two
    // listening models through the core and not through this object.
    AccountModel(bob).setDefault();
    QTRY_VERIFY(second.has("default 1"));
    // The model's own re-emission is connected first, so it reaches this recorder first.
    QCOMPARE(first.events, QStringList({"picture ", "name Alice", "default 0"}));
    // Both models send the full set of picture, name and default flag. No picture is set, so that
    // event is just "picture " with nothing after it.
    QCOMPARE(second.events, QStringList({"picture ", "name Bob", "default 1"}));

    // A new display name travels through the core model's default-account signal.
    first.events.clear();
    // Both lists are emptied, because bob's model is expected to emit again as well.
    second.events.clear();
    first.model->setDisplayName(QStringLiteral("Alice Liddell"));
    QCOMPARE(first.events, QStringList({"picture ", "name Alice Liddell", "default 0"}));
    // Only alice's name changed, yet bob's model repeats its own unchanged values, as the signal
    // is not tied to one account.
    QCOMPARE(second.events, QStringList({"picture ", "name Bob", "default 1"}));
}

void TestAccountModel::messageWaitingIsShared() {
    auto alice = m_fixture->addAccount("alice", kDomain, "secret");
    ListeningModel listening(alice);
    QList<int> counts;
    QList<bool> shows;
    connect(listening.model.get(), &AccountModel::voicemailCountChanged, listening.model.get(),
            [&](int n) { counts << n; });
    connect(listening.model.get(), &AccountModel::showMwiChanged, listening.model.get(), [&](bool s) { shows << s; });
    QTRY_COMPARE(alice->getState(), vorlane::RegistrationState::Ok);
    // Read before any notice has arrived, so these are the values for an account with nothing
    // stored.
    QCOMPARE(AccountModel(alice).getVoicemailCount(), 0);
    QCOMPARE(AccountModel(alice).getShowMwi(), false);

    // Of the two counts passed, 3 and 1, the model is expected to report 3 and not their sum.
    vorlane::Switchboard::instance().setMessageWaiting(std::string("sip:alice@") + kDomain, true, 3, 1);
    // Only the flag is waited for; the count is read right after, so it has to be emitted by then.
    QTRY_VERIFY(!shows.isEmpty());
    QCOMPARE(counts.last(), 3);
    QCOMPARE(shows.last(), true);
    // A short-lived model of the same account reads what the listening model stored.
    AccountModel shortLived(alice);
    QCOMPARE(shortLived.getVoicemailCount(), 3);
    QCOMPARE(shortLived.getShowMwi(), true);
    // init() does not reset the switchboard, so the notice is withdrawn here for later tests that
    // register alice.
    vorlane::Switchboard::instance().setMessageWaiting(std::string("sip:alice@") + kDomain, false, 0, 0);
}

// Each row names a setter, a text that cannot be read as an address, and the whole failure
// message, which is a fixed sentence followed by that text. With the empty text the message
// therefore ends in a space. For the registrar an empty text is an error, whereas
// parameterSetters() uses one to clear the conference server.
void TestAccountModel::uninterpretableAddressChangesNothing_data() {
    QTest::addColumn<QString>("setter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("registrar from an empty text") << "registrar"
                                                  << ""
                                                  << "Unable to set server address, failed creating address from ";
    QTest::newRow("registrar") << "registrar"
                               << "bad host!"
                               << "Unable to set server address, failed creating address from bad host!";
    QTest::newRow("conference server") << "conference"
                                       << "a b@"
                                       << "Unable to set the conversation server address, failed creating address "
                                          "from a b@";
    QTest::newRow("meeting server") << "meeting"
                                    << "<<>>"
                                    << "Unable to set the meeting server address, failed creating address from <<>>";
    QTest::newRow("voicemail server") << "mwi"
                                      << "x y z"
                                      << "Unable to set voicemail server address, failed creating address from x y z";
    QTest::newRow("voicemail") << "voicemail"
                               << "not an address!"
                               << "Unable to set voicemail address, failed creating address from not an address!";
}

void TestAccountModel::uninterpretableAddressChangesNothing() {
    QFETCH(QString, setter);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    // Without a default account a bare text has no domain to complete it.
    auto alice = m_fixture->addAccount("alice", kDomain, "secret", false);
    m_fixture->core()->setDefaultAccount(nullptr);
    AccountModel model(alice);
    QStringList failures, changes;
    connect(&model, &AccountModel::setValueFailed, &model, [&](const QString &text) { failures << text; });
    // The five signals share one signature, so a single lambda can collect a change from whichever
    // of them fires.
    for (auto signal : {&AccountModel::registrarUriChanged, &AccountModel::conferenceFactoryAddressChanged,
                        &AccountModel::audioVideoConferenceFactoryAddressChanged,
                        &AccountModel::mwiServerAddressChanged, &AccountModel::voicemailAddressChanged})
        connect(&model, signal, &model, [&](const QString &text) { changes << text; });
    // Taken before the setter runs, to compare the server address afterwards.
    const auto before = alice->getParams();

    // The keywords match the setter column; "voicemail" has no test of its own and falls to the
    // last branch.
    if (setter == "registrar")
        model.setRegistrarUri(value);
    else if (setter == "conference")
        model.setConferenceFactoryAddress(value);
    else if (setter == "meeting")
        model.setAudioVideoConferenceFactoryAddress(value);
    else if (setter == "mwi")
        model.setMwiServerAddress(value);
    else
        model.setVoicemailAddress(value);

    // Exactly one failure is expected, so a setter that reported the same problem twice would fail
    // too.
    QCOMPARE(failures, QStringList{expected});
    QVERIFY(changes.isEmpty());
    const auto after = alice->getParams();
    QVERIFY(after->getServerAddress()->weakEqual(before->getServerAddress()));
    // None of these four was set on the account, so a value here would mean that the rejected text
    // was stored after all.
    QCOMPARE(model.getConferenceFactoryAddress(), QString());
    QCOMPARE(model.getAudioVideoConferenceFactoryAddress(), QString());
    QCOMPARE(model.getMwiServerAddress(), QString());
    QCOMPARE(model.getVoicemailAddress(), QString());
}

void TestAccountModel::parameterSetters() {
    auto alice = m_fixture->addAccount("alice", kDomain, "secret", false);
    AccountModel model(alice);
    QStringList events;
    connect(&model, &AccountModel::transportChanged, &model,
            [&](vorlane::TransportType t) { events << QStringLiteral("transport %1").arg(int(t)); });
    connect(&model, &AccountModel::registrarUriChanged, &model, [&](const QString &v) { events << "registrar " + v; });
    connect(&model, &AccountModel::conferenceFactoryAddressChanged, &model,
            [&](const QString &v) { events << "conference " + v; });
    connect(&model, &AccountModel::mwiServerAddressChanged, &model, [&](const QString &v) { events << "mwi " + v; });
    connect(&model, &AccountModel::dialPlanChanged, &model,
            [&](int i) { events << QStringLiteral("dialplan %1").arg(i); });

    // One call changes two things: the address carries transport=tcp, so the registrar signal is
    // followed by "transport 1".
    model.setRegistrarUri(QStringLiteral("sip:%1;transport=tcp").arg(kDomain));
    QCOMPARE(events, QStringList({QStringLiteral("registrar sip:%1;transport=tcp").arg(kDomain), "transport 1"}));
    QCOMPARE(model.getTransport(), vorlane::TransportType::Tcp);

    events.clear();
    model.setConferenceFactoryAddress(QStringLiteral("sip:conference@%1").arg(kDomain));
    QCOMPARE(model.getConferenceFactoryAddress(), QStringLiteral("sip:conference@%1").arg(kDomain));
    // An empty text is accepted here and clears the address, and the change is still announced,
    // with an empty value.
    model.setConferenceFactoryAddress(QString());
    QCOMPARE(model.getConferenceFactoryAddress(), QString());
    QCOMPARE(events.last(), QStringLiteral("conference "));

    // The same voicemail server again is no change.
    events.clear();
    model.setMwiServerAddress(QStringLiteral("sip:vm@%1").arg(kDomain));
    model.setMwiServerAddress(QStringLiteral("sip:vm@%1").arg(kDomain));
    QCOMPARE(events, QStringList({QStringLiteral("mwi sip:vm@%1").arg(kDomain)}));

    // Without a server name the account still gets a NAT policy, with STUN off, so the policy can
    // be read without a null check below.
    model.setStunServer(QString());
    QVERIFY(alice->getParams()->getNatPolicy());
    QVERIFY(!alice->getParams()->getNatPolicy()->stunEnabled());
    model.setStunServer(QStringLiteral("stun.%1").arg(kDomain));
    QVERIFY(alice->getParams()->getNatPolicy()->stunEnabled());

    QVERIFY(!model.getAvpfEnabled());
    // The getter already says false, but the setter still has to store the explicit Disabled mode.
    model.setAvpfEnabled(false);
    QCOMPARE(alice->getParams()->getAvpfMode(), vorlane::AVPFMode::Disabled);

    // Index 0 selects a dial plan with a prefix, while -1 stands for no plan and empties both the
    // prefix and the country code.
    model.setDialPlan(0);
    QVERIFY(!alice->getParams()->getInternationalPrefix().empty());
    model.setDialPlan(-1);
    QVERIFY(alice->getParams()->getInternationalPrefix().empty());
    QVERIFY(alice->getParams()->getInternationalPrefixIsoCountryCode().empty());
    QCOMPARE(events.last(), QStringLiteral("dialplan -1"));

    // Without a server address the transport setter does nothing at all.
    auto params = alice->getParams()->clone();
    // Parameters are changed on a clone that is then handed back with setParams().
    params->setServerAddress(nullptr);
    alice->setParams(params);
    // Cleared after setParams(), so that only what setTransport() emits is judged.
    events.clear();
    model.setTransport(vorlane::TransportType::Tls, true);
    QVERIFY(events.isEmpty());

    // Nothing in this test sets these two, so they show the values an account starts with.
    QVERIFY(model.getNotificationsAllowed());
    QVERIFY(!model.getForwardToVoicemailInDndPresence());
}

void TestAccountModel::pictureDeletesOnlyAvatarFiles() {
    auto alice = m_fixture->addAccount("alice", kDomain, "secret", false);
    AccountModel model(alice);
    // mkpath() also succeeds when the folder is already there.
    QDir().mkpath(Paths::getAvatarsDirPath());
    // The name is appended without a separator, so the folder path has to end with a slash.
    const QString avatar = Paths::getAvatarsDirPath() + "old.png";
    // The climbing address further down, "avatar/../precious.png", resolves to this file when the
    // avatars folder sits directly under dataDir().
    const QString outside = m_fixture->environment().dataDir() + "/precious.png";
    for (const auto &path : {avatar, outside}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
    }

    model.setPictureUri(QStringLiteral("image://avatar/old.png"));
    model.setPictureUri(QString());
    QVERIFY(!QFile::exists(avatar));
    QCOMPARE(alice->getParams()->getPictureUri(), std::string());

    model.setPictureUri(outside);
    // The picture being replaced is a plain path and no avatar address, so its file has to stay.
    // No new.png exists on disk; only the address is stored.
    model.setPictureUri(QStringLiteral("image://avatar/new.png"));
    QVERIFY(QFile::exists(outside));
    QCOMPARE(alice->getParams()->getPictureUri(), std::string("image://avatar/new.png"));

    // A picture address that climbs out of the avatars folder deletes nothing.
    model.setPictureUri(QStringLiteral("image://avatar/../precious.png"));
    // This is the step that would delete the file, as the climbing address is now the old picture.
    model.setPictureUri(QString());
    QVERIFY(QFile::exists(outside));
}

void TestAccountModel::explicitPresenceWinsOverAutomatic() {
    auto alice = m_fixture->addAccount("alice", kDomain, "secret");
    // The account has to be registered before its presence is set, since the end of the test looks
    // at what was published.
    QTRY_COMPARE(alice->getState(), vorlane::RegistrationState::Ok);
    AccountModel model(alice);
    QList<VorlaneEnums::Presence> changes;
    connect(&model, &AccountModel::presenceChanged, &model, [&](VorlaneEnums::Presence p, bool) { changes << p; });
    const auto config = m_fixture->core()->getConfig();
    // Worked out after alice is in the account list; before that it would give "account".
    const auto section = presenceSection(m_fixture->core(), alice).toStdString();

    // The first flag marks a choice made by the user, the second a reset to automatic. With both
    // false the call is an automatic update, as used next.
    model.setPresence(VorlaneEnums::Presence::DoNotDisturb, true, false, QStringLiteral("focus"));
    QCOMPARE(config->getString(section, "explicit_presence", ""), std::string("DoNotDisturb"));
    // Has to be announced before the call that logs it, and the test fails if the message does not
    // come.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Ignoring automatic presence update, as user already set a "
                                                        "presence explicitely : DoNotDisturb$"));
    model.setPresence(VorlaneEnums::Presence::Busy, false, false, QString());
    QCOMPARE(changes, QList<VorlaneEnums::Presence>{VorlaneEnums::Presence::DoNotDisturb});
    // The ignored update came with an empty note, and the user's note has to survive it.
    QCOMPARE(config->getString(section, "presence_note", ""), std::string("focus"));
    QCOMPARE(model.getPresence(), VorlaneEnums::Presence::DoNotDisturb);

    // A reset to automatic applies and leaves the explicit mode.
    model.setPresence(VorlaneEnums::Presence::Online, false, true, QString());
    QVERIFY(!config->hasEntry(section, "explicit_presence"));
    QCOMPARE(model.getPresence(), VorlaneEnums::Presence::Online);
    // The same automatic update that was ignored above now takes effect, because the reset removed
    // the explicit entry.
    model.setPresence(VorlaneEnums::Presence::Busy, false, false, QString());
    QCOMPARE(model.getPresence(), VorlaneEnums::Presence::Busy);
    const auto published = vorlane::Switchboard::instance().getPublishedPresence(std::string("sip:alice@") + kDomain);
    QVERIFY(published && published->getActivity());
    QCOMPARE(published->getActivity()->getType(), vorlane::PresenceActivity::Type::Busy);
}

// The three flags are what should hold after the presence is set. Do not disturb silences
// notifications and ringing but keeps subscriptions; offline does the reverse and stops only the
// subscriptions.
void TestAccountModel::presenceEffects_data() {
    QTest::addColumn<VorlaneEnums::Presence>("presence");
    QTest::addColumn<bool>("subscriptions");
    QTest::addColumn<bool>("notifications");
    QTest::addColumn<bool>("ringing");
    QTest::newRow("online") << VorlaneEnums::Presence::Online << true << true << true;
    QTest::newRow("busy") << VorlaneEnums::Presence::Busy << true << true << true;
    QTest::newRow("do not disturb") << VorlaneEnums::Presence::DoNotDisturb << true << false << false;
    QTest::newRow("offline stops subscriptions") << VorlaneEnums::Presence::Offline << false << false << true;
    QTest::newRow("away") << VorlaneEnums::Presence::Away << true << true << true;
}

void TestAccountModel::presenceEffects() {
    QFETCH(VorlaneEnums::Presence, presence);
    QFETCH(bool, subscriptions);
    QFETCH(bool, notifications);
    QFETCH(bool, ringing);
    auto core = m_fixture->core();
    // The effect on subscriptions is read from a friend list, so one has to be in the core before
    // the presence changes.
    auto list = core->createFriendList();
    core->addFriendList(list);
    auto alice = m_fixture->addAccount("alice", kDomain, "secret");
    QTRY_COMPARE(alice->getState(), vorlane::RegistrationState::Ok);
    AccountModel model(alice);
    QList<bool> allowed;
    connect(&model, &AccountModel::notificationsAllowedChanged, &model, [&](bool v) { allowed << v; });
    // Start from the opposite ringing state, so that the change shows.
    core->getConfig()->setBool("sound", "disable_ringing", ringing);

    model.setPresence(presence, true, false, QString());
    QCOMPARE(list->subscriptionsEnabled(), subscriptions);
    // Exactly one emission is expected, also for presences that leave notifications allowed.
    QCOMPARE(allowed, QList<bool>{notifications});
    QCOMPARE(model.getNotificationsAllowed(), notifications);
    // The key is the inverse of ringing. For do not disturb, ringing is false: the key starts at
    // false and has to end at true.
    QCOMPARE(core->getConfig()->getBool("sound", "disable_ringing", false), !ringing);
    // The fallback "x" tells a missing entry from an empty one: an empty result means that the
    // note was stored as empty text.
    QCOMPARE(core->getConfig()->getString(presenceSection(core, alice).toStdString(), "presence_note", "x"),
             std::string());
    // Friend lists are not cleared by init(), so each row removes its own.
    core->removeFriendList(list);
    // Drops the explicit presence again. The section is named by position, so the next row's
    // account could otherwise land on the same entry.
    model.setPresence(VorlaneEnums::Presence::Online, false, true, QString());
}

void TestAccountModel::presenceRefused() {
    auto core = m_fixture->core();
    // This account does not publish its presence until enablePublish() below, and until then
    // setPresence() must store nothing.
    auto alice = m_fixture->addAccount("alice", kDomain, "secret", true, false);
    AccountModel model(alice);
    int changes = 0;
    // The lambda takes no arguments, which Qt allows, as only the number of emissions matters.
    connect(&model, &AccountModel::presenceChanged, &model, [&] { ++changes; });
    model.setPresence(VorlaneEnums::Presence::Away, true, false, QStringLiteral("gone"));
    QVERIFY(!core->getConfig()->hasEntry(presenceSection(core, alice).toStdString(), "explicit_presence"));

    auto params = alice->getParams()->clone();
    params->enablePublish(true);
    alice->setParams(params);
    // With publishing on, the Undefined value itself is now the reason for the refusal, and the
    // expected warning confirms it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unable to set Undefined presence$"));
    model.setPresence(VorlaneEnums::Presence::Undefined, true, false, QString());
    // Covers both refused calls, since the counter is not reset between them.
    QCOMPARE(changes, 0);
}

TOLVAR_TEST_GUILESS_MAIN(TestAccountModel)
#include "tst_AccountModel.moc"
