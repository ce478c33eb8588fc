// An owner's message in the assistant chat answered end to end: the fake of the maker's servers asks the signed-in
// service "assistantWanted", the local AI runner starts the stand-in tool, which takes the message from the fake's
// tool server over MCP with the listening pass (or its own connection) and replies.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include "service/TolvarAssistant.hpp"
#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/assistant/FakeAiTool.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
using MessagingProbe::clientReplies;

QJsonObject wantedAnswer(const BusinessFakeMessaging &messaging, const QString &id) {
    for (const QJsonObject &reply : clientReplies(messaging))
        if (reply.value(QLatin1String("id")).toString() == id)
            return reply.value(QLatin1String("result")).toObject();
    return {};
}
} // namespace

class TestTolvarAssistantEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void ownerMessageAnsweredWithThePass_data();
    void ownerMessageAnsweredWithThePass();
    void ownConnectionWhenTheServerHasNoPasses();
    void switchingOffEndsThePass();
    void serviceGoesWithRunsActive();

private:
    [[nodiscard]] BusinessFakeToolServer &tools() { return m_bench->fake().toolServer(); }
    // A signed-in owner's service whose runner is switched on and has settled its first check.
    std::unique_ptr<TolvarService> ownerService(TolvarAssistant **runner);

    std::unique_ptr<ServiceBench> m_bench;
};

void TestTolvarAssistantEndToEnd::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
    // What the stand-in tool needs to reach the fake's hosts, as the real tools read it.
    qputenv("HTTPS_PROXY", QByteArray("http://127.0.0.1:") + QByteArray::number(m_bench->fake().proxy().port()));
    qputenv("NODE_EXTRA_CA_CERTS", m_bench->server().caFilePath().toUtf8());
}

void TestTolvarAssistantEndToEnd::init() {
    m_bench->reset();
    m_bench->fake().account().setOwnerSignIn(true);
    QSettings().remove(QStringLiteral("tolvar/assistant"));
    for (const QString &kind : {QStringLiteral("claude"), QStringLiteral("codex")})
        QFile::remove(FakeAiTool::homePath(kind));
}

std::unique_ptr<TolvarService> TestTolvarAssistantEndToEnd::ownerService(TolvarAssistant **runner) {
    auto service = m_bench->makeVisibleService();
    if (!service)
        return nullptr;
    *runner = qobject_cast<TolvarAssistant *>(service->getAssistant());
    (*runner)->setEnabled(true);
    if (!TestWait::until([&] { return (*runner)->isChecked() && !(*runner)->isChecking(); }, 60000))
        return nullptr;
    return service;
}

void TestTolvarAssistantEndToEnd::ownerMessageAnsweredWithThePass_data() {
    QTest::addColumn<bool>("prestart");
    QTest::newRow("a run started for the message") << false;
    QTest::newRow("the pre-started process") << true;
}

void TestTolvarAssistantEndToEnd::ownerMessageAnsweredWithThePass() {
    QFETCH(bool, prestart);
    QSettings().setValue(QStringLiteral("tolvar/assistant/prestart"), prestart);
    const FakeAiTool claude = FakeAiTool::installPlaying(QStringLiteral("claude"), true);
    TolvarAssistant *runner = nullptr;
    const auto service = ownerService(&runner);
    QVERIFY(service);
    QTRY_COMPARE(runner->passState(), TolvarAssistant::PassState::Held);
    QCOMPARE(tools().issuedPasses(), QStringList{runner->passToken()});
    if (prestart) {
        runner->heartbeatTick();
        QVERIFY(runner->readyRun());
    }

    const QString wanted = tools().queueOwnerMessage(QStringLiteral("When does the Berglund order ship?"));
    QTRY_VERIFY(!wantedAnswer(m_bench->fake().messaging(), wanted).isEmpty());
    QCOMPARE(wantedAnswer(m_bench->fake().messaging(), wanted),
             (QJsonObject{{QStringLiteral("version"), 1},
                          {QStringLiteral("enabled"), true},
                          {QStringLiteral("cli"), QStringLiteral("claude")},
                          {QStringLiteral("ready"), true},
                          {QStringLiteral("answering"), true}}));
    QTRY_COMPARE_WITH_TIMEOUT(tools().replies(),
                              QStringList{QStringLiteral("Answered: When does the Berglund order ship?")}, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(tools().heartbeats().size(), 2, 30000);
    const auto heartbeats = tools().heartbeats();
    QCOMPARE(heartbeats.at(0).listenerId, heartbeats.at(1).listenerId);
    QVERIFY(heartbeats.at(0).active);
    QVERIFY(!heartbeats.at(1).active);
    QTRY_VERIFY(runner->getDetail().startsWith(QStringLiteral("Last answered at ")));
    QCOMPARE(tools().waitingMessages(), 0);
    // Take, reply, two empty takes and the last take with stop: all with the pass.
    QCOMPARE(tools().toolCalls(),
             (QStringList{QStringLiteral("crm-app-chat-take pass"), QStringLiteral("crm-app-chat-reply pass"),
                          QStringLiteral("crm-app-chat-take pass"), QStringLiteral("crm-app-chat-take pass"),
                          QStringLiteral("crm-app-chat-take pass")}));
    // The pass reached the worker through its environment alone.
    for (const QJsonObject &call : claude.calls())
        QVERIFY(!call.value(QStringLiteral("arguments"))
                     .toVariant()
                     .toStringList()
                     .join(QLatin1Char(' '))
                     .contains(runner->passToken()));
}

void TestTolvarAssistantEndToEnd::ownConnectionWhenTheServerHasNoPasses() {
    tools().refusePasses(404);
    const FakeAiTool codex = FakeAiTool::installPlaying(QStringLiteral("codex"), true);
    // The user connects the tool once, as the page's terminal would run it.
    for (const QStringList &command :
         {QStringList{QStringLiteral("mcp"), QStringLiteral("add"), QStringLiteral("tolvar"), QStringLiteral("--url"),
                      tools().toolServerUrl()},
          QStringList{QStringLiteral("mcp"), QStringLiteral("login"), QStringLiteral("tolvar")}}) {
        // The fake answers from this thread: wait in the event loop.
        QProcess step;
        step.start(codex.path(), command);
        QTRY_COMPARE_WITH_TIMEOUT(step.state(), QProcess::NotRunning, 30000);
        QCOMPARE(step.exitCode(), 0);
    }
    QCOMPARE(codex.connections().size(), 1);

    TolvarAssistant *runner = nullptr;
    const auto service = ownerService(&runner);
    QVERIFY(service);
    QTRY_COMPARE(runner->passState(), TolvarAssistant::PassState::Unavailable);
    QCOMPARE(runner->connectionName(), QStringLiteral("tolvar"));
    QVERIFY(runner->isReady());

    const QString wanted = tools().queueOwnerMessage(QStringLiteral("Summarise today's missed calls."));
    QTRY_COMPARE_WITH_TIMEOUT(tools().replies(),
                              QStringList{QStringLiteral("Answered: Summarise today's missed calls.")}, 30000);
    QVERIFY(!tools().toolCalls().isEmpty());
    for (const QString &call : tools().toolCalls())
        QVERIFY2(call.endsWith(QStringLiteral(" login")), qPrintable(call));
    QCOMPARE(wantedAnswer(m_bench->fake().messaging(), wanted).value(QStringLiteral("cli")), QStringLiteral("codex"));
}

void TestTolvarAssistantEndToEnd::switchingOffEndsThePass() {
    FakeAiTool::installPlaying(QStringLiteral("claude"), true);
    TolvarAssistant *runner = nullptr;
    const auto service = ownerService(&runner);
    QVERIFY(service);
    QTRY_COMPARE(runner->passState(), TolvarAssistant::PassState::Held);
    runner->setEnabled(false);
    QCOMPARE(runner->passState(), TolvarAssistant::PassState::None);
    QTRY_COMPARE(tools().passEnds(), 1);
    // A message now finds the runner off: nothing takes it.
    const QString wanted = tools().queueOwnerMessage(QStringLiteral("Anyone there?"));
    QTRY_VERIFY(!wantedAnswer(m_bench->fake().messaging(), wanted).isEmpty());
    const QJsonObject answer = wantedAnswer(m_bench->fake().messaging(), wanted);
    QVERIFY(!answer.value(QStringLiteral("enabled")).toBool());
    QVERIFY(!answer.value(QStringLiteral("answering")).toBool());
    QCOMPARE(tools().waitingMessages(), 1);
}

void TestTolvarAssistantEndToEnd::serviceGoesWithRunsActive() {
    FakeAiTool claude = FakeAiTool::installPlaying(QStringLiteral("claude"), true);
    TolvarAssistant *runner = nullptr;
    auto service = ownerService(&runner);
    QVERIFY(service);
    QTRY_COMPARE(runner->passState(), TolvarAssistant::PassState::Held);
    // A worker that keeps running.
    claude.answer({}, QString(), 0, 120000);
    QVERIFY(runner->wantedStatus().value(QStringLiteral("answering")).toBool());
    const QPointer<QProcess> worker = runner->activeRuns().value(0);
    QVERIFY(worker);
    QTRY_COMPARE(worker->state(), QProcess::Running);
    const qint64 pid = worker->processId();
    QTRY_COMPARE(tools().heartbeats().size(), 1);

    service.reset();
    // The worker was killed with the service; the server hears nothing of it as running afterwards.
    QVERIFY(!worker);
    QTRY_VERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
    const auto heartbeats = tools().heartbeats();
    for (qsizetype i = 1; i < heartbeats.size(); ++i)
        QVERIFY(!heartbeats.at(i).active);
}

TOLVAR_TEST_MAIN(TestTolvarAssistantEndToEnd)
#include "tst_TolvarAssistantEndToEnd.moc"
