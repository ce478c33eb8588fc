// Voice on a computer without any audio device: the start is refused, and a session that reaches "ready"
// ends with the device text, without waiting for anything.
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "service/supervisor/ZarnithSupervisor.hpp"
#include "service/supervisor/ZarnithSupervisorVoice.hpp"
#include "support/ApplicationState.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/SupervisorBench.hpp"

namespace {
constexpr int kWait = 30000;
} // namespace

// Both test slots use the one session that initTestCase starts, and nothing is reset between them.
// Qt Test runs the slots in declaration order, so the ticket count of 0 in startNeedsAMicrophone
// is checked before readyWithoutDevicesEnds asks for a ticket. Swapping the two would break that
// check.
class TestZarnithSupervisorVoiceNoDevice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startNeedsAMicrophone();
    void readyWithoutDevicesEnds();

private:
    [[nodiscard]] ZarnithSupervisor *supervisor() const { return m_bench->supervisor(); }
    // The cast gives null if getVoice() returns another type, and the tests use the result without
    // checking it.
    [[nodiscard]] ZarnithSupervisorVoice *voice() const {
        return qobject_cast<ZarnithSupervisorVoice *>(supervisor()->getVoice());
    }

    std::unique_ptr<SupervisorBench> m_bench;
};

void TestZarnithSupervisorVoiceNoDevice::initTestCase() {
    // A sound server that is not there: no device is listed, and none is started on demand.
    qputenv("PULSE_SERVER", "unix:/nonexistent/tolvar-no-pulse");
    QVERIFY(setApplicationState(Qt::ApplicationActive));
    // The Pulse client library picks its server from PULSE_SERVER when it connects, so the
    // variable is set before the bench exists.
    m_bench = std::make_unique<SupervisorBench>();
    QVERIFY(m_bench->isReady());
    m_bench->start();
    QVERIFY(m_bench->enterForVoice());
}

void TestZarnithSupervisorVoiceNoDevice::startNeedsAMicrophone() {
    supervisor()->startVoice();
    QCOMPARE(supervisor()->getError(),
             QStringLiteral("A microphone is required for voice. Check your system microphone settings."));
    QVERIFY(!supervisor()->getVoiceStarting());
    // The refusal comes before the fake server has been asked for a ticket.
    QCOMPARE(m_bench->bench().fake().voice().ticketsIssued(), 0);
}

void TestZarnithSupervisorVoiceNoDevice::readyWithoutDevicesEnds() {
    int status = 0;
    QJsonObject session;
    QString token;
    // startVoice() refuses without a microphone, so the test fetches the ticket itself and hands
    // it to open() below.
    supervisor()->voiceTicket({{"conversationId", supervisor()->getConversationId()}},
                              [&](int answered, const QJsonObject &reply, const QString &accessToken) {
                                  status = answered;
                                  session = reply;
                                  token = accessToken;
                              });
    QTRY_COMPARE_WITH_TIMEOUT(status, 200, kWait);
    // The spy exists before open(), so its count of 1 covers the whole session.
    QSignalSpy history(voice(), &ZarnithSupervisorVoice::historyChanged);
    voice()->setApiHosts(supervisor()->portalHosts);
    voice()->open(supervisor()->apiBase(), token, session);
    // Checked before the event loop runs again, so the wait for "idle" cannot pass on a session
    // that never began.
    QCOMPARE(voice()->phase(), QStringLiteral("connecting"));
    QTRY_COMPARE_WITH_TIMEOUT(voice()->phase(), QStringLiteral("idle"), kWait);
    QCOMPARE(voice()->error(),
             QStringLiteral("Choose a microphone and speakers supporting voice audio in Windows Sound settings."));
    QCOMPARE(history.size(), 1);
    // The whole list is compared, so a second close would fail too.
    QTRY_COMPARE_WITH_TIMEOUT(m_bench->bench().fake().voice().closeCodes(), QList<int>{1000}, kWait);
}

TOLVAR_TEST_MAIN(TestZarnithSupervisorVoiceNoDevice)
#include "tst_ZarnithSupervisorVoiceNoDevice.moc"
