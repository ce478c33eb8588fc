// The supervisor's voice-start part: when it counts as idle, stopping with and without an announcement, and a
// start refused before anything is asked of the devices or the server.
#include <QSignalSpy>
#include <QTest>

#include "service/supervisor/SupervisorVoiceStart.hpp"
#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorVoice.hpp"
#include "service/supervisor/session/SupervisorAccess.hpp"
#include "support/TestRunner.hpp"
#include "support/seams/SupervisorTestHook.hpp"
#include "support/seams/SupervisorVoiceTestHook.hpp"

class TestSupervisorVoiceStart : public QObject {
    Q_OBJECT
private slots:
    void idle();
    void stopAnnounces();
    void refusedStart();
};

void TestSupervisorVoiceStart::idle() {
    ZarnithSupervisor supervisor;
    SupervisorParts &parts = SupervisorTestHook::parts(supervisor);
    SupervisorVoiceStart &start = *parts.voiceStart;
    QVERIFY(start.isIdle());
    QVERIFY(start.setStarting(true));
    QVERIFY(!start.setStarting(true));
    QVERIFY(!start.isIdle());
    QVERIFY(supervisor.getVoiceStarting());
    start.setStarting(false);
    // A session under way is not idle either.
    SupervisorVoiceTestHook::setPhase(*parts.voice, QStringLiteral("listening"));
    QVERIFY(!start.isIdle());
    SupervisorVoiceTestHook::setPhase(*parts.voice, QStringLiteral("idle"));
    QVERIFY(start.isIdle());
}

void TestSupervisorVoiceStart::stopAnnounces() {
    ZarnithSupervisor supervisor;
    SupervisorVoiceStart &start = *SupervisorTestHook::parts(supervisor).voiceStart;
    QSignalSpy changed(&supervisor, &ZarnithSupervisor::changed);
    start.setStarting(true);
    start.stopSession();
    QVERIFY(!start.isStarting());
    QCOMPARE(changed.count(), 0);
    start.setStarting(true);
    start.stop();
    QVERIFY(!start.isStarting());
    QCOMPARE(changed.count(), 1);
}

void TestSupervisorVoiceStart::refusedStart() {
    ZarnithSupervisor supervisor;
    int tickets = 0;
    supervisor.voiceTicket = [&tickets](const QJsonObject &, VoiceTicketCompletion) { ++tickets; };
    SupervisorParts &parts = SupervisorTestHook::parts(supervisor);
    QSignalSpy changed(&supervisor, &ZarnithSupervisor::changed);
    parts.voiceStart->start();
    QCOMPARE(parts.access->error(), QStringLiteral("Reconnect Assistant before continuing."));
    QVERIFY(!parts.voiceStart->isStarting());
    QCOMPARE(tickets, 0);
    QCOMPARE(changed.count(), 1);
}

TOLVAR_TEST_MAIN(TestSupervisorVoiceStart)
#include "tst_SupervisorVoiceStart.moc"
