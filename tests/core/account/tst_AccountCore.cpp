/*
 * Tests AccountCore, the object that shows and edits one account, against a running core whose
 * users are registered on the Switchboard. Alice's account is made once and shared by the slots,
 * while each slot wraps it in a new AccountCore. Unsaved edits stay in that wrapper, but saved
 * values remain in the account for the slots that follow. Requests take effect later, through the
 * event loop, so their results are awaited with the QTRY macros, and plain comparisons cover what
 * must hold at once.
 */
#include <QColor>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include "core/account/AccountCore.hpp"
#include "core/account/AccountGui.hpp"
#include "model/account/AccountModel.hpp"
#include "model/core/CoreModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/NatPolicy.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kDomain = "accounts.test";

} // namespace

class TestAccountCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void construction();
    void registrationTexts_data();
    void registrationTexts();
    void followsRegistration();
    void editSaveAndUndo();
    void refusedValueOnSave();
    void copyCarriesValues();
    void presenceRequests();

private:
    // Declared before m_alice, so the account is released before the fixture goes.
    std::unique_ptr<CoreModelFixture> m_fixture;
    std::shared_ptr<vorlane::Account> m_alice;
    // Qt does not take ownership of an installed translator, so it lives as long as the test
    // object.
    QTranslator m_translator;
};

// The translation comes first because later slots compare English texts. The users must be on the
// board before an account tries to register, and the last line waits until Alice is registered,
// which the other slots take for granted.
void TestAccountCore::initTestCase() {
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    for (const char *user : {"alice", "bob"})
        board.addUser(kDomain, user, "secret");
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    m_alice = m_fixture->addAccount("alice", kDomain, "secret", true, true, "Alice");
    QTRY_COMPARE(m_alice->getState(), vorlane::RegistrationState::Ok);
}

// Compares an account without a display name, whose values are mostly defaults, with Alice's,
// which has a name and is the default account.
void TestAccountCore::construction() {
    // No display name: the fallback is written into the account once.
    auto bob = m_fixture->addAccount("bob", kDomain, "secret");
    // Makes sure that the name found further down was put there by AccountCore::create and not by
    // the fixture.
    QVERIFY(bob->getParams()->getIdentityAddress()->getDisplayName().empty());
    // Bob is the second account and the sections count from zero. The presence has to be in the
    // configuration before the core object is created, since it is expected there right after
    // creation.
    const std::string section = "proxy_1";
    auto config = m_fixture->core()->getConfig();
    config->setString(section, "explicit_presence", "Busy");
    auto core = AccountCore::create(bob);
    QCOMPARE(core->thread(), QCoreApplication::instance()->thread());
    QCOMPARE(core->getIdentityAddress(), QStringLiteral("sip:bob@accounts.test"));
    QCOMPARE(core->getDisplayName(), QStringLiteral("bob"));
    // The fallback is the user part of the address, and it is expected in the account itself as
    // well as in the wrapper.
    QCOMPARE(bob->getParams()->getIdentityAddress()->getDisplayName(), std::string("bob"));
    QVERIFY(!core->getIsDefaultAccount());
    QCOMPARE(core->getTransports(), QStringList({"UDP", "TCP", "TLS", "DTLS"}));
    QVERIFY(core->getMwiServerAddress().isEmpty());
    QVERIFY(core->getVoicemailAddress().isEmpty());
    QVERIFY(core->getConferenceFactoryAddress().isEmpty());
    QCOMPARE(core->getMaxPresenceNoteSize(), 140);
    QCOMPARE(core->getExplicitPresence(), VorlaneEnums::Presence::Busy);
    QVERIFY(core->getIsSaved());
    // No dial plan: the first entry, one space.
    QCOMPARE(core->getDialPlan().value("text").toString(), QStringLiteral(" "));
    QVERIFY(core->getDialPlans().size() > 1);

    auto alice = AccountCore::create(m_alice);
    QVERIFY(alice->getIsDefaultAccount());
    QCOMPARE(alice->getDisplayName(), QStringLiteral("Alice"));
    // The account registered long before this wrapper existed, so the state must be read at
    // creation and not only taken from a later signal.
    QCOMPARE(alice->getRegistrationState(), VorlaneEnums::RegistrationState::Ok);
    AccountGui gui(alice);
    QCOMPARE(gui.getCore(), alice.get());
    // Leaves Alice as the account the remaining slots work with.
    m_fixture->core()->removeAccount(bob);
}

// The number is cast to the library's registration state. None and Cleared share all their texts,
// while Progress and Refreshing differ only in the short one. A single space stands where there is
// nothing to explain.
void TestAccountCore::registrationTexts_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("explained");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("icon");
    const QString cleared = "Account disabled, you will not receive calls or messages.";
    QTest::newRow("None") << 0 << "Disabled" << cleared << QColor("#DBB820")
                          << "image://internal/registration_deactivated.svg";
    QTest::newRow("Progress") << 1 << "Connecting…" << " " << QColor("#6C7A87")
                              << "image://internal/registration_progress.svg";
    QTest::newRow("Ok") << 2 << "Connected" << "You are online and reachable." << QColor("#4FAE80") << "";
    QTest::newRow("Cleared") << 3 << "Disabled" << cleared << QColor("#DBB820")
                             << "image://internal/registration_deactivated.svg";
    QTest::newRow("Failed") << 4 << "Error" << "Connection error, check your settings." << QColor("#DD5F5F")
                            << "image://internal/registration_error.svg";
    QTest::newRow("Refreshing") << 5 << "Refreshing…" << " " << QColor("#6C7A87")
                                << "image://internal/registration_progress.svg";
    // 9 lies outside the states listed above and checks the fallback: blank texts, an invalid
    // colour and no icon.
    QTest::newRow("unknown") << 9 << " " << " " << QColor() << "";
}

// Calls the handler directly instead of going through a registration, so every state can be tried
// while Alice stays registered. The wrapper is new for each row, which is why exactly one signal
// is expected.
void TestAccountCore::registrationTexts() {
    QFETCH(int, state);
    auto core = AccountCore::create(m_alice);
    QSignalSpy changed(core.get(), &AccountCore::registrationStateChanged);
    core->onRegistrationStateChanged(m_alice, vorlane::RegistrationState(state), "why");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toString(), QStringLiteral("why"));
    QTEST(core->getHumaneReadableRegistrationState(), "text");
    QTEST(core->getHumaneReadableRegistrationStateExplained(), "explained");
    QTEST(core->getRegistrationColor(), "color");
    // Fetched by hand because the column holds a string and the getter is compared as a QUrl.
    // QTEST needs the same type on both sides.
    QFETCH(QString, icon);
    QCOMPARE(core->getRegistrationIcon(), QUrl(icon));
}

// Switches registration off and on again and waits for the account's own state each time. It ends
// registered, as the next slots need.
void TestAccountCore::followsRegistration() {
    auto core = AccountCore::create(m_alice);
    QSignalSpy changed(core.get(), &AccountCore::registrationStateChanged);
    QSignalSpy enabled(core.get(), &AccountCore::registerEnabledChanged);
    core->lSetRegisterEnabled(false);
    QTRY_COMPARE(core->getRegistrationState(), VorlaneEnums::RegistrationState::Cleared);
    QVERIFY(!core->getRegisterEnabled());
    QCOMPARE(core->getHumaneReadableRegistrationState(), QStringLiteral("Disabled"));
    core->lSetRegisterEnabled(true);
    QTRY_COMPARE(core->getRegistrationState(), VorlaneEnums::RegistrationState::Ok);
    QVERIFY(core->getRegisterEnabled());
    // One signal for each switch. The registration states passed on the way must not add more.
    QCOMPARE(enabled.count(), 2);
}

// Makes the same set of edits twice, first thrown away with undo and then kept with save. The
// saved values stay in Alice's account afterwards.
void TestAccountCore::editSaveAndUndo() {
    auto core = AccountCore::create(m_alice);
    QSignalSpy saved(core.get(), &AccountCore::isSavedChanged);
    // Read from the account rather than assumed, so that undo can be checked against the real
    // starting value.
    const int expire = core->getExpire();
    core->setExpire(expire + 60);
    QVERIFY(!core->getIsSaved());
    // Back to the old value: still an unsaved edit.
    core->setExpire(expire);
    QVERIFY(!core->getIsSaved());
    // Two edits, one signal: the flag went from saved to unsaved with the first and did not change
    // with the second.
    QCOMPARE(saved.count(), 1);

    core->setExpire(1234);
    core->setStunServer("stun.accounts.test");
    core->setIceEnabled(true);
    core->setBundleModeEnabled(true);
    core->setQuorinServerUrl("https://quorin.accounts.test");
    core->setVoicemailAddress("sip:voicemail@accounts.test");
    core->undo();
    // Only the expiry is waited for. The next two checks follow without waiting, so undo has to
    // bring those values back no later than the expiry.
    QTRY_COMPARE(core->getExpire(), expire);
    QVERIFY(core->getVoicemailAddress().isEmpty());
    QVERIFY(core->getQuorinServerUrl().isEmpty());
    // Nothing is left to save once the edits are thrown away.
    QTRY_VERIFY(core->getIsSaved());

    core->setExpire(1234);
    core->setStunServer("stun.accounts.test");
    core->setIceEnabled(true);
    core->setBundleModeEnabled(true);
    core->setQuorinServerUrl("https://quorin.accounts.test");
    core->setVoicemailAddress("sip:voicemail@accounts.test");
    core->save();
    QTRY_VERIFY(core->getIsSaved());
    // Taken only after the core reports itself saved. The wait below keeps reading this same
    // object.
    auto params = m_alice->getParams();
    QTRY_COMPARE(params->getExpires(), 1234);
    QCOMPARE(params->getQuorinServerUrl(), std::string("https://quorin.accounts.test"));
    QCOMPARE(params->getVoicemailAddress()->asStringUriOnly(), std::string("sip:voicemail@accounts.test"));
    QVERIFY(params->rtpBundleEnabled());
    QCOMPARE(params->getNatPolicy()->getStunServer(), std::string("stun.accounts.test"));
    QVERIFY(params->getNatPolicy()->iceEnabled());
    QTRY_COMPARE(core->getVoicemailAddress(), QStringLiteral("sip:voicemail@accounts.test"));
    // The values coming back from the account must not count as new edits.
    QVERIFY(core->getIsSaved());
}

// Saves one value that cannot be parsed as an address together with a valid one. The refusal is
// reported once, the wrapper still ends up saved, and the shown route returns to the one in the
// account.
void TestAccountCore::refusedValueOnSave() {
    auto core = AccountCore::create(m_alice);
    const QString route = core->getOutboundProxyUri();
    QSignalSpy failed(core.get(), &AccountCore::setValueFailed);
    core->setOutboundProxyUri("no address at all <<");
    // A valid change in the same save, 1235 if the expiry is still 1234 from the slot before. It
    // must not raise a second failure.
    core->setExpire(core->getExpire() + 1);
    core->save();
    QTRY_COMPARE(failed.count(), 1);
    QVERIFY(failed.first().first().toString().startsWith("Unable to set outbound proxy uri from address no address"));
    QTRY_VERIFY(core->getIsSaved());
    QTRY_COMPARE(core->getOutboundProxyUri(), route);
}

// A copy takes over the values, unsaved edits included, but not the link to the account: it has no
// model, counts as saved and starts with an undefined presence.
void TestAccountCore::copyCarriesValues() {
    auto core = AccountCore::create(m_alice);
    core->setStunServer("stun.copy.test");
    AccountCore copy(*core);
    QCOMPARE(copy.getStunServer(), QStringLiteral("stun.copy.test"));
    QCOMPARE(copy.getIdentityAddress(), core->getIdentityAddress());
    QCOMPARE(copy.getPresence(), VorlaneEnums::Presence::Undefined);
    QVERIFY(copy.getIsSaved());
    QVERIFY(!copy.getAccountModel());
    // Without a model, save and undo do nothing.
    QSignalSpy saved(&copy, &AccountCore::isSavedChanged);
    copy.save();
    copy.undo();
    // Gives a queued signal the chance to arrive, otherwise the count of zero would prove little.
    QCoreApplication::processEvents();
    QCOMPARE(saved.count(), 0);
    // The original still has its model, so here undo does work and drops the edit.
    core->undo();
    QTRY_VERIFY(core->getStunServer() != QStringLiteral("stun.copy.test"));
}

// An explicit presence is kept apart from the one in effect. Setting Busy fills both, and going
// back to automatic clears the explicit one to Undefined while the effective one becomes Online.
void TestAccountCore::presenceRequests() {
    auto core = AccountCore::create(m_alice);
    QSignalSpy presence(core.get(), &AccountCore::presenceChanged);
    core->lSetPresence(VorlaneEnums::Presence::Busy, true, false);
    QTRY_COMPARE(core->getPresence(), VorlaneEnums::Presence::Busy);
    QCOMPARE(core->getExplicitPresence(), VorlaneEnums::Presence::Busy);
    QCOMPARE(core->getPresenceStatus(), QStringLiteral("Busy"));
    core->resetToAutomaticPresence();
    QTRY_COMPARE(core->getPresence(), VorlaneEnums::Presence::Online);
    QCOMPARE(core->getExplicitPresence(), VorlaneEnums::Presence::Undefined);
    // A dial plan that is no entry never reaches the model.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unknown dial plan ignored"));
    // The expected warning is also a check, because QTest fails the function if an announced
    // message never comes.
    core->lSetDialPlan({{"flag", "x"}, {"text", "nowhere"}});
    // Entry 0 is the blank one, so entry 1 is the first real dial plan.
    const QVariantMap second = core->getDialPlans().at(1).toMap();
    core->lSetDialPlan(second);
    QTRY_COMPARE(core->getDialPlan(), second);
    // Choosing the blank entry removes the dial plan again and leaves Alice as she was.
    core->lSetDialPlan(core->getDialPlans().first().toMap());
    QTRY_COMPARE(core->getDialPlan().value("text").toString(), QStringLiteral(" "));
}

TOLVAR_TEST_MAIN(TestAccountCore)
#include "tst_AccountCore.moc"
