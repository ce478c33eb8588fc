// The supervisor's access part: the check before a request, the kinds of `error`, and a phone call ending a voice
// start.
#include <QSignalSpy>
#include <QTest>

#include "service/TolvarService.hpp"
#include "service/supervisor/SupervisorVoiceStart.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/conversation/SupervisorConversation.hpp"
#include "service/supervisor/session/SupervisorAccess.hpp"
#include "support/TestRunner.hpp"
#include "support/business/SupervisorBench.hpp"
#include "support/seams/SupervisorTestHook.hpp"

namespace {
// Compared word for word with `error()` and with the supervisor's `getError()`, so a change of
// wording in the service has to be made here too.
const QString kNoConsent = QStringLiteral("Allow AI sharing before sending a message or starting voice.");
const QString kPrevious = QStringLiteral("Check the previous reply before sending another request.");
const QString kReconnect = QStringLiteral("Reconnect Assistant before continuing.");
const QString kUnavailable = QStringLiteral("Choose another conversation or start a new one before sending.");
} // namespace

class TestSupervisorAccess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void canRequest_data();
    void canRequest();
    void errorKinds();
    void callEndsVoiceStart();

private:
    // One bench serves all rows of `canRequest`. The other two tests build a supervisor of their
    // own and need neither a start nor an entered conversation.
    std::unique_ptr<SupervisorBench> m_bench;
};

// If the check here fails, Qt Test skips the test functions, so none of them has to ask whether
// the bench is ready.
void TestSupervisorAccess::initTestCase() {
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
}

// Runs after each row and also after the tests that never started the bench, so both calls are
// made on a bench that may be idle.
void TestSupervisorAccess::cleanup() {
    m_bench->assistant().release();
    m_bench->stop();
}

// `text` is the argument given to `canRequest`, and an empty `error` means the request is allowed.
// The refused rows with `text` true show that being a text message doesn't lift that refusal.
void TestSupervisorAccess::canRequest_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("text");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("kind");
    QTest::newRow("ready") << "ready" << false << QString() << int(SupervisorAccess::GeneralError);
    QTest::newRow("no consent") << "no consent" << false << kNoConsent << int(SupervisorAccess::GeneralError);
    QTest::newRow("voice starting") << "voice starting" << false << kPrevious << int(SupervisorAccess::GeneralError);
    QTest::newRow("a reply pending") << "waiting" << false << kPrevious << int(SupervisorAccess::GeneralError);
    // A text may be queued behind a reply under way.
    QTest::newRow("text while a reply is pending")
        << "waiting" << true << QString() << int(SupervisorAccess::GeneralError);
    // Unlike a pending reply, `busy` holds back a text as well, with the same message.
    QTest::newRow("busy") << "busy" << true << kPrevious << int(SupervisorAccess::GeneralError);
    QTest::newRow("not authorized") << "unauthorized" << true << kReconnect << int(SupervisorAccess::GeneralError);
    // The only refusal here filed under the conversation rather than as a general error.
    QTest::newRow("unavailable") << "unavailable" << true << kUnavailable << int(SupervisorAccess::ConversationError);
}

void TestSupervisorAccess::canRequest() {
    QFETCH(QString, state);
    QFETCH(bool, text);
    QFETCH(QString, error);
    QFETCH(int, kind);
    m_bench->start();
    QVERIFY(m_bench->enter());
    // Consent is given in each row but one, so elsewhere a refusal can come only from the single
    // state set below.
    if (state != "no consent")
        QVERIFY(m_bench->allowSending());
    ZarnithSupervisor &supervisor = *m_bench->supervisor();
    SupervisorParts &parts = SupervisorTestHook::parts(supervisor);
    if (state == "voice starting")
        parts.voiceStart->setStarting(true);
    else if (state == "waiting")
        parts.conversation->setWorkPhase(QStringLiteral("waiting"));
    else if (state == "busy")
        parts.access->setBusy(true);
    else if (state == "unauthorized")
        parts.access->setAuthorized(false);
    else if (state == "unavailable")
        parts.conversation->setUnavailable(true);
    // Created after the state was set, so signals from the setters above are not counted and the
    // count belongs to `canRequest` alone.
    QSignalSpy changed(parts.access, &SupervisorAccess::changed);
    QCOMPARE(parts.access->canRequest(text), error.isEmpty());
    QCOMPARE(parts.access->error(), error);
    QCOMPARE(parts.access->errorKind(), kind);
    // A refusal is announced; the supervisor shows the same text.
    QCOMPARE(changed.count(), error.isEmpty() ? 0 : 1);
    QCOMPARE(supervisor.getError(), error);
}

// The setters are called on the access part while the spy listens to the supervisor, so each count
// also shows whether a change is passed on.
void TestSupervisorAccess::errorKinds() {
    ZarnithSupervisor supervisor;
    SupervisorAccess &access = *SupervisorTestHook::parts(supervisor).access;
    QSignalSpy changed(&supervisor, &ZarnithSupervisor::changed);
    access.setError(QStringLiteral("List failed"), SupervisorAccess::ListError);
    QCOMPARE(changed.count(), 1);
    // Another kind's clearing leaves it; its own clears it, without an announcement.
    access.clearErrorOf(SupervisorAccess::DeliveryError);
    QCOMPARE(access.error(), QStringLiteral("List failed"));
    access.clearErrorOf(SupervisorAccess::ListError);
    QCOMPARE(access.error(), QString());
    // Clearing by kind puts the kind back to general as well, unlike `clearError` below.
    QCOMPARE(access.errorKind(), int(SupervisorAccess::GeneralError));
    QCOMPARE(changed.count(), 1);
    // `clearError` empties the text and keeps the kind.
    access.placeError(QStringLiteral("Not confirmed"), SupervisorAccess::DeliveryError);
    access.clearError();
    QCOMPARE(access.error(), QString());
    QCOMPARE(access.errorKind(), int(SupervisorAccess::DeliveryError));
    QCOMPARE(changed.count(), 1);
}

// No real call or voice session is needed: the starting flag is set by hand, and reporting an
// active call must take it back in the same step, before `setCallActive` returns.
void TestSupervisorAccess::callEndsVoiceStart() {
    ZarnithSupervisor supervisor;
    SupervisorParts &parts = SupervisorTestHook::parts(supervisor);
    parts.voiceStart->setStarting(true);
    QSignalSpy changed(&supervisor, &ZarnithSupervisor::changed);
    parts.access->setCallActive(true);
    QVERIFY(parts.access->isCallActive());
    QVERIFY(!parts.voiceStart->isStarting());
    QVERIFY(supervisor.getCallActive());
    // At least one, because ending the voice start may announce a change in addition to the call
    // itself. The exact number is no rule.
    QVERIFY(changed.count() >= 1);
    // The same state again changes nothing.
    const int before = changed.count();
    parts.access->setCallActive(true);
    QCOMPARE(changed.count(), before);
}

TOLVAR_TEST_MAIN(TestSupervisorAccess)
#include "tst_SupervisorAccess.moc"
