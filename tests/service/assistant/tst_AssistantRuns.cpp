// The worker runs: each one's listener reported while it runs and when it ends, however it ends, and the detail
// left when the user stops them.
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "service/assistant/AssistantCommands.hpp"
#include "service/assistant/AssistantPass.hpp"
#include "service/assistant/AssistantRuns.hpp"
#include "service/assistant/AssistantSelection.hpp"
#include "service/assistant/AssistantSettings.hpp"
#include "service/assistant/AssistantTools.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/assistant/FakeAiTool.hpp"

namespace {
// The runs with the parts they read, as the runner wires them.
struct Fixture {
    // Members are built in the order they are declared and destroyed in reverse. Each part takes
    // references to those above it, so this order must be kept, with the runs last to be built and
    // first to go.
    AssistantSettings settings;
    AssistantPass pass{QStringLiteral("zarnith.example"), settings, nullptr};
    AssistantTools tools{QStringLiteral("mcp.zarnith.example"), {}, nullptr};
    AssistantSelection selection{settings, tools, pass};
    AssistantCommands commands{QStringLiteral("https://mcp.zarnith.example/mcp"), settings, selection};
    // Listener id and active flag of each heartbeat, in the order they were made.
    QList<std::pair<QString, bool>> reports;
    // Captures the fixture by pointer, so a Fixture must not be copied or moved once built.
    ListenerHeartbeatFunction heartbeat = [this](const QString &id, bool active) { reports.append({id, active}); };
    AssistantRuns runs{{settings, pass, selection, tools, commands, heartbeat}, 600000, nullptr};
};
} // namespace

// Real child processes stand in for the tools: some wait until they are stopped and one ends by
// itself. Both ways of ending must lead to one final heartbeat with active set to false, which the
// fixture collects in its reports.
class TestAssistantRuns : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { QSettings().clear(); }

    void listenersReportedToTheEnd_data();
    void listenersReportedToTheEnd();

private:
    // A stand-in worker that runs until it is killed, or ends by itself with `exitCode`.
    QProcess *startWorker(Fixture &fixture, const QString &id, bool endsByItself);

    QTemporaryDir m_settingsDir;
    std::unique_ptr<TestEnvironment> m_env;
};

void TestAssistantRuns::initTestCase() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_env = std::make_unique<TestEnvironment>();
}

QProcess *TestAssistantRuns::startWorker(Fixture &fixture, const QString &id, bool endsByItself) {
    // Each id gets a program file of its own, for example workers/quick.exe, so one worker's
    // script does not replace another's.
    FakeAiTool tool(QDir(m_env->dataDir()).filePath(QStringLiteral("workers/%1.exe").arg(id)));
    // Scripted: waiting for the end of its input, or answering at once without reading it.
    tool.answer({}, QString(), 0, 0, !endsByItself);
    // The runs object is the parent, so Qt deletes the process with it if nothing has done so
    // earlier.
    auto *process = new QProcess(&fixture.runs);
    // The runs learn the kind and the listener id from these two properties, so they are set
    // before addRun(). The id comes back in the reports and the kind in answeringKind().
    process->setProperty("kind", QStringLiteral("claude"));
    process->setProperty("listenerId", id);
    process->start(tool.path(), {QStringLiteral("-p")});
    // A worker that did not start is never added to the runs; the null pointer fails the caller's
    // QVERIFY.
    if (!process->waitForStarted(30000))
        return nullptr;
    fixture.runs.addRun(process);
    return process;
}

void TestAssistantRuns::listenersReportedToTheEnd_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("detail");
    // The wording depends on how many runs were stopped, so one row checks the singular and the
    // other the plural.
    QTest::newRow("one run stopped")
        << 1 << "You stopped the run. To cancel the request itself, send the word stop in the chat.";
    QTest::newRow("two runs stopped")
        << 2 << "You stopped the runs. To cancel a request itself, send the word stop in its chat.";
}

void TestAssistantRuns::listenersReportedToTheEnd() {
    QFETCH(int, count);
    QFETCH(QString, detail);
    Fixture fixture;
    QSignalSpy changed(&fixture.runs, &AssistantRuns::runsChanged);
    for (int i = 0; i < count; ++i)
        QVERIFY(startWorker(fixture, QStringLiteral("kept-%1").arg(i), false));
    QProcess *quick = startWorker(fixture, QStringLiteral("quick"), true);
    QVERIFY(quick);
    // The quick worker ends at a time of its own, so the test waits for the count to fall from
    // count + 1 to count.
    QVERIFY(TestWait::until([&fixture, count] { return fixture.runs.runCount() == count; }, 30000));
    // An exact match: the quick run has reported its end, and the kept ones have reported nothing
    // so far.
    QCOMPARE(fixture.reports, (QList<std::pair<QString, bool>>{{QStringLiteral("quick"), false}}));
    QCOMPARE(fixture.runs.answeringKind(), QStringLiteral("claude"));
    QVERIFY(!changed.isEmpty());

    fixture.runs.stopRun();
    // The count is 0 as soon as stopRun() returns, with no wait in between.
    QCOMPARE(fixture.runs.runCount(), 0);
    QCOMPARE(fixture.selection.detail(), detail);
    // One report from the quick run and one for each kept run, so 3 when two were stopped.
    // Together with the loop below this rules out a listener reported twice.
    QCOMPARE(fixture.reports.size(), 1 + count);
    for (int i = 0; i < count; ++i)
        QVERIFY(fixture.reports.contains(std::pair{QStringLiteral("kept-%1").arg(i), false}));
    // Nothing more to stop.
    fixture.selection.setDetail({});
    // The detail was emptied first, so a stop without runs that still wrote its message would
    // show.
    fixture.runs.stopRun();
    QCOMPARE(fixture.selection.detail(), QString());
}

TOLVAR_TEST_MAIN(TestAssistantRuns)
#include "tst_AssistantRuns.moc"
