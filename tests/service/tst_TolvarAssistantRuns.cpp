// Worker runs of the local AI runner against the stand-in tool: starts asked by the server, their spacing and limit,
// the pre-started Claude Code process, the retry without a refused model, the outcome texts and the log file.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "service/TolvarAssistant.hpp"
#include "service/TolvarServiceConfig.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/assistant/FakeAiTool.hpp"

namespace {
// Granted by the fake server as the address that goes with the pass. The rows of passAnswers that
// change one part of it, down to an explicit port 443, expect no pass to be held.
const QString kUrl = QStringLiteral("https://mcp.zarnith.example/mcp");
const QString kSignedInClaude = QStringLiteral(R"({"loggedIn": true, "authMethod": "claude.ai"})");
// Listing this address as enabled is what lets a Codex bench answer with the tool's own
// connection, without a pass.
const QString kCodexConnected = QStringLiteral("tolvar  https://mcp.zarnith.example/mcp  enabled\n");
// Milliseconds since the epoch, fixed so that the runner's idea of time moves only when a test
// adds to the bench's clock.
constexpr qint64 kStart = 1'900'000'000'000;

// Six characters of prefix and 43 of fill. The length matters: passAnswers expects 42 or 44 to be
// turned down. Different fill letters let a test tell an old pass from a renewed one.
QString token(char fill) {
    return QStringLiteral("k7mcp_") + QString(43, QLatin1Char(fill));
}

// A call without the key gives an empty list, so reading its first argument with value(0) yields
// an empty string and does not fail.
QStringList argumentsOf(const QJsonObject &call) {
    return call.value(QStringLiteral("arguments")).toVariant().toStringList();
}

// An unset variable and an empty one both come back as an empty string. A test that must prove the
// variable absent has to look into the environment object itself.
QString passOf(const QJsonObject &call) {
    return call.value(QStringLiteral("environment")).toObject().value(QStringLiteral("TOLVAR_APP_PASS")).toString();
}
} // namespace

// A runner switched on with one signed-in tool, a pass the fake server grants at once, a clock the test moves and
// the listener reports it makes.
struct RunnerBench {
    // The clock, the pass functions and the listener callback go in before the runner is switched
    // on, since that step already asks for a pass and begins a check. Passing false for passes
    // leaves the pass functions unset, which leaves the tool's own connection as the only way to
    // run. The callbacks capture this, so a bench must stay where it was built.
    explicit RunnerBench(const QString &kind, bool passes = true) {
        runner.setClock([this] { return time; });
        if (passes)
            runner.setPassFunctions(
                [this](PassCompletion done) {
                    // The grant is delivered inside the request itself, so a renewal is complete
                    // when the call that caused it returns. The token is read at that moment: a
                    // test sets nextToken first and then triggers the renewal.
                    ++passRequests;
                    done(200, kUrl, nextToken, 3600, QString());
                },
                [this] { ++passEnds; });
        // Start and end reports share one list, as "+id" and "-id", which keeps their order
        // visible. Tests get the bare id back with mid(1).
        runner.listenerHeartbeat = [this](const QString &id, bool active) {
            heartbeats.append((active ? QStringLiteral("+") : QStringLiteral("-")) + id);
        };
        // The two kinds are set up differently on purpose of the tests: Claude is signed in but
        // lists no server, so it depends on the pass, while Codex also lists the workspace address
        // as enabled.
        const bool claude = kind == QStringLiteral("claude");
        tool = FakeAiTool::installTool(kind, claude ? kSignedInClaude : QStringLiteral("Logged in using ChatGPT"),
                                       claude ? QString() : kCodexConnected);
        QSettings().setValue(QStringLiteral("tolvar/assistant/choice"), kind);
        runner.setChoice(kind);
        runner.setOnline(true);
        runner.setEnabled(true);
    }
    // Spins the event loop until no check is under way and gives false after 60 seconds. True says
    // only that the runner is idle, so a test that wants a new check has to start it before
    // calling this.
    bool checked() {
        return TestWait::until([this] { return !runner.isChecking(); }, 60000);
    }
    // The worker runs the stand-in recorded: the probes of the check left out.
    QList<QJsonObject> workerCalls() const {
        QList<QJsonObject> calls;
        for (const QJsonObject &call : tool.calls()) {
            const QString first = argumentsOf(call).value(0);
            if (first == QStringLiteral("-p") || first == QStringLiteral("exec"))
                calls.append(call);
        }
        return calls;
    }

    // Members are destroyed in reverse order, so the clock value, the counters and the heartbeat
    // list must stay declared above the runner: its callbacks use them for as long as it exists.
    qint64 time = kStart;
    QString nextToken = token('a');
    int passRequests = 0;
    int passEnds = 0;
    QStringList heartbeats;
    TolvarAssistant runner{TolvarServiceConfig(), nullptr};
    // Only a starting value; the constructor body replaces it with the tool it installs for the
    // requested kind.
    FakeAiTool tool{FakeAiTool::homePath(QStringLiteral("unused"))};
};

// Each test builds its own runner, but settings, home folder and environment variables are shared
// by the whole process. init() resets the first two before every test and data row; a test that
// sets a variable has to remove it itself.
class TestTolvarAssistantRuns : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void maxRuns_data();
    void maxRuns();
    void serverAskStartsAPassRun();
    void ownConnectionRunsWithoutPass();
    void notReadyChecksInstead();
    void startsAreSpacedAndLimited();
    void runLimitKillsTheWorker_data();
    void runLimitKillsTheWorker();
    void refusedModelIsDroppedAtOnce();
    void lateFailureOnlyReports();
    void programThatCannotStart();
    void readyRunTakesOneLine();
    void renewedPassReplacesReadyRun();
    void readyRunEndingBacksOff_data();
    void readyRunEndingBacksOff();
    void workersWriteToTheOwnerOnlyLog();
    void stopRunTexts();
    void passAnswers_data();
    void passAnswers();
    void revokedPassStopsTheWorkers();
    void waitingCallersShareOneRequest();

private:
    // Holds the settings file of this run, so that clearing the settings in init() cannot reach
    // those of the person running the tests.
    QTemporaryDir m_settingsDir;
    std::unique_ptr<TestEnvironment> m_env;
};

void TestTolvarAssistantRuns::initTestCase() {
    // Format and path have to be set before the first QSettings object is made, because objects
    // that already exist keep their old location.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_env = std::make_unique<TestEnvironment>();
}

void TestTolvarAssistantRuns::init() {
    QSettings().clear();
    // Direct runs unless a test wants the pre-started process.
    QSettings().setValue(QStringLiteral("tolvar/assistant/prestart"), false);
    // A program left by an earlier test would be found by the next runner's check, so both are
    // removed and each test installs what it needs.
    for (const QString &kind : {QStringLiteral("claude"), QStringLiteral("codex")})
        QFile::remove(FakeAiTool::homePath(kind));
}

// The setting is held between 1 and 6: 0 and -4 become 1, 4 stays 4 and 10 becomes 6. Without a
// setting the answer is 3.
void TestTolvarAssistantRuns::maxRuns_data() {
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<int>("runs");
    QTest::newRow("missing") << QVariant() << 3;
    QTest::newRow("0") << QVariant(0) << 1;
    QTest::newRow("negative") << QVariant(-4) << 1;
    QTest::newRow("4") << QVariant(4) << 4;
    QTest::newRow("10") << QVariant(10) << 6;
}

void TestTolvarAssistantRuns::maxRuns() {
    QFETCH(QVariant, setting);
    // The invalid value of the "missing" row is not written, so that row relies on init() having
    // emptied the settings.
    if (setting.isValid())
        QSettings().setValue(QStringLiteral("tolvar/assistant/maxRuns"), setting);
    QTEST(TolvarAssistant::maxRuns(), "runs");
}

// Follows one request from the server's ask to the outcome text. A single wantedStatus() call both
// returns the status and starts the worker; the start and end reports, the recorded call and the
// detail text are then compared with each other.
void TestTolvarAssistantRuns::serverAskStartsAPassRun() {
    RunnerBench bench(QStringLiteral("claude"));
    // The 300 ms matter: the test first waits for exactly one heartbeat, and a worker that ended
    // at once could add the second before the first was seen.
    bench.tool.answer({}, QStringLiteral("done"), 0, 300);
    QVERIFY(bench.checked());
    QCOMPARE(bench.runner.passState(), TolvarAssistant::PassState::Held);
    const QJsonObject status = bench.runner.wantedStatus();
    // The whole object is compared, so an added or renamed field fails here too. "answering" is
    // already true in the reply to the very ask that started the worker.
    QCOMPARE(status, (QJsonObject{{QStringLiteral("version"), 1},
                                  {QStringLiteral("enabled"), true},
                                  {QStringLiteral("cli"), QStringLiteral("claude")},
                                  {QStringLiteral("ready"), true},
                                  {QStringLiteral("answering"), true}}));
    // The process starts asynchronously, so the first report has to be waited for. Its id is kept
    // because the arguments of the run and the closing report must carry the same one.
    QTRY_COMPARE(bench.heartbeats.size(), 1);
    const QString listener = bench.heartbeats.constFirst().mid(1);
    QTRY_COMPARE(bench.heartbeats, (QStringList{QLatin1Char('+') + listener, QLatin1Char('-') + listener}));
    // The bench's clock never moved, so the run ended at kStart. Both sides convert that moment to
    // local time, which keeps the comparison independent of the machine's time zone.
    QCOMPARE(bench.runner.getDetail(),
             QStringLiteral("Last answered at ") +
                 QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(kStart).time(), QStringLiteral("h:mm AP")) +
                 QLatin1Char('.'));
    const QList<QJsonObject> calls = bench.workerCalls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(passOf(calls.constFirst()), token('a'));
    QCOMPARE(calls.constFirst().value(QStringLiteral("cwd")).toString(), TolvarAssistant::runFolder());
    const QStringList arguments = argumentsOf(calls.constFirst());
    // The pass travels in the environment alone. Command lines can be listed by other processes,
    // so the next line proves the token is in none of the arguments.
    QCOMPARE(arguments, bench.runner.claudePassArguments(kUrl, listener));
    QVERIFY(!arguments.join(QLatin1Char(' ')).contains(token('a')));
    QVERIFY(arguments.contains(QStringLiteral("--model")));
}

// With no pass functions the runner falls back on the connection Codex itself lists. The worker
// then gets codexArguments() with its listener id and no pass.
void TestTolvarAssistantRuns::ownConnectionRunsWithoutPass() {
    RunnerBench bench(QStringLiteral("codex"), false);
    bench.tool.answer({}, QStringLiteral("done"), 0, 100);
    QVERIFY(bench.checked());
    QVERIFY(bench.runner.ownConnectionUsable());
    QVERIFY(bench.runner.wantedStatus().value(QStringLiteral("answering")).toBool());
    // Two reports mean started and ended, so the call record is complete when it is read below.
    QTRY_COMPARE(bench.heartbeats.size(), 2);
    const QList<QJsonObject> calls = bench.workerCalls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(argumentsOf(calls.constFirst()), bench.runner.codexArguments(bench.heartbeats.constFirst().mid(1)));
    // Checked by key, since passOf() would return an empty string for a missing variable as well
    // as for an empty one.
    QVERIFY(!calls.constFirst()
                 .value(QStringLiteral("environment"))
                 .toObject()
                 .contains(QStringLiteral("TOLVAR_APP_PASS")));
}

// An ask that finds the tool signed out starts no worker. It answers ready = false, still names
// the chosen tool, and begins a new check, so that a sign-in made meanwhile can be noticed.
void TestTolvarAssistantRuns::notReadyChecksInstead() {
    RunnerBench bench(QStringLiteral("claude"));
    QVERIFY(bench.checked());
    FakeAiTool::installTool(QStringLiteral("claude"), QStringLiteral(R"({"loggedIn": false})"), QString());
    // The replaced answer becomes known only through a check; until then the runner goes by what
    // the previous one recorded.
    bench.runner.check();
    QVERIFY(bench.checked());
    QVERIFY(!bench.runner.isReady());
    const QJsonObject status = bench.runner.wantedStatus();
    QVERIFY(!status.value(QStringLiteral("ready")).toBool());
    QCOMPARE(status.value(QStringLiteral("cli")).toString(), QStringLiteral("claude"));
    // This check was begun by wantedStatus() above, as the one started by hand had already been
    // waited out.
    QVERIFY(bench.runner.isChecking());
    QCOMPARE(bench.runner.runCount(), 0);
    QVERIFY(bench.checked());
}

// Two separate rules hold back a start: the gap since the previous one and the number of runs
// alive. The clock steps test the gap to the millisecond, then pass it once more with three runs
// alive so that only the limit is left to refuse.
void TestTolvarAssistantRuns::startsAreSpacedAndLimited() {
    QSettings().setValue(QStringLiteral("tolvar/assistant/maxRuns"), 3);
    RunnerBench bench(QStringLiteral("claude"));
    // Two minutes outlast the test, so no worker ends by itself and changes the counts.
    bench.tool.answer({}, QString(), 0, 120000);
    QVERIFY(bench.checked());
    bench.runner.wantedStatus();
    QTRY_COMPARE(bench.runner.runCount(), 1);
    // One millisecond short of the gap: the reply still says ready, but no second run is added.
    bench.time += TolvarAssistant::kStartGapMs - 1;
    QVERIFY(bench.runner.wantedStatus().value(QStringLiteral("ready")).toBool());
    QCOMPARE(bench.runner.activeRuns().size(), 1);
    // Exactly at the gap the start is allowed, so the bound is inclusive.
    bench.time += 1;
    bench.runner.wantedStatus();
    QCOMPARE(bench.runner.activeRuns().size(), 2);
    bench.time += TolvarAssistant::kStartGapMs;
    bench.runner.wantedStatus();
    QCOMPARE(bench.runner.activeRuns().size(), 3);
    // The gap has passed again, so it is the limit of 3 that refuses this fourth start.
    bench.time += TolvarAssistant::kStartGapMs;
    const QJsonObject full = bench.runner.wantedStatus();
    QCOMPARE(bench.runner.activeRuns().size(), 3);
    // Being full is not reported as being unready: the server still sees ready and answering.
    QVERIFY(full.value(QStringLiteral("ready")).toBool());
    QVERIFY(full.value(QStringLiteral("answering")).toBool());
    QCOMPARE(bench.runner.status(), QStringLiteral("Claude CLI: answering (3 requests)"));
}

// An interval of -1 stands for "no timer expected", which is what 0 and negative minutes lead to.
void TestTolvarAssistantRuns::runLimitKillsTheWorker_data() {
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<int>("interval");
    QTest::newRow("1 minute") << qint64(1) << 60000;
    // QTimer takes its interval as an int. 35791 minutes are 2,147,460,000 ms and still fit below
    // 2,147,483,647; one minute more would not, so longer settings are cut to this value.
    QTest::newRow("beyond the longest") << qint64(100000) << int(35791 * 60000);
    QTest::newRow("0") << qint64(0) << -1;
    QTest::newRow("negative") << qint64(-3) << -1;
}

void TestTolvarAssistantRuns::runLimitKillsTheWorker() {
    QFETCH(qint64, minutes);
    QFETCH(int, interval);
    QSettings().setValue(QStringLiteral("tolvar/assistant/runLimitMinutes"), minutes);
    RunnerBench bench(QStringLiteral("codex"));
    bench.tool.answer({}, QString(), 0, 120000);
    QVERIFY(bench.checked());
    bench.runner.wantedStatus();
    QTRY_COMPARE(bench.runner.runCount(), 1);
    // The limit is a timer owned by the worker's process object and found by its name, so each run
    // carries its own.
    QProcess *run = bench.runner.activeRuns().constFirst();
    auto *limit = run->findChild<QTimer *>(QStringLiteral("runLimitTimer"));
    if (interval < 0) {
        QVERIFY(!limit);
        return;
    }
    QVERIFY(limit);
    // Read before the next line, because start(1) replaces the interval.
    QCOMPARE(limit->interval(), interval);
    // Fires the real limit at once instead of after a minute. What follows is the runner's own
    // path: the worker ends and the run is reported as a problem.
    limit->start(1);
    QTRY_COMPARE(bench.runner.runCount(), 0);
    // The time of day in the middle of the sentence is left out of the comparison; only its fixed
    // beginning and end are checked.
    QVERIFY(bench.runner.getDetail().startsWith(QStringLiteral("The last run ended with a problem at ")));
    QVERIFY(bench.runner.getDetail().endsWith(QStringLiteral(". Open Codex CLI once to check that it still works.")));
}

// A worker that fails right after its start is taken as a refusal of the model and is repeated
// once without --model. The clock stands still here, so by the runner's time each run fails the
// moment it began.
void TestTolvarAssistantRuns::refusedModelIsDroppedAtOnce() {
    RunnerBench bench(QStringLiteral("claude"));
    bench.tool.answer({}, QStringLiteral("unknown model"), 1, 100);
    QVERIFY(bench.checked());
    bench.runner.wantedStatus();
    QTRY_COMPARE(bench.workerCalls().size(), 2);
    // The repeat fails as well and nothing follows it: the calls stay at two, so the retry cannot
    // loop.
    QTRY_COMPARE(bench.runner.runCount(), 0);
    const QList<QJsonObject> calls = bench.workerCalls();
    QVERIFY(argumentsOf(calls.at(0)).contains(QStringLiteral("--model")));
    QVERIFY(!argumentsOf(calls.at(1)).contains(QStringLiteral("--model")));
    // The user's setting is kept although the argument is dropped. getModel() gives the setting,
    // modelArgument() what a run would really use.
    QCOMPARE(bench.runner.getModel(), QStringLiteral("opus"));
    QVERIFY(bench.runner.getDetail().startsWith(QStringLiteral("The last run ended with a problem at ")));

    // Later runs leave the refused model out until the setting changes.
    bench.tool.answer({}, QStringLiteral("done"), 0, 10);
    // The clock has not moved since the earlier starts, yet this ask starts a worker, as none of
    // them is alive any more.
    bench.runner.wantedStatus();
    QTRY_COMPARE(bench.workerCalls().size(), 3);
    QVERIFY(!argumentsOf(bench.workerCalls().at(2)).contains(QStringLiteral("--model")));
    // Choosing another model lifts the refusal, so the argument is back at once, without a run in
    // between.
    bench.runner.setModel(QStringLiteral("sonnet"));
    QCOMPARE(bench.runner.modelArgument(), QStringLiteral("sonnet"));
}

// The counterpart of the refused model: the same exit code, but from a worker that had already run
// for a while. It is reported, not repeated, and the model stays in use.
void TestTolvarAssistantRuns::lateFailureOnlyReports() {
    RunnerBench bench(QStringLiteral("claude"));
    bench.tool.answer({}, QString(), 1, 500);
    QVERIFY(bench.checked());
    bench.runner.wantedStatus();
    QTRY_COMPARE(bench.runner.runCount(), 1);
    // Added while the worker still lives, so its failure counts as coming 30 seconds after the
    // start although only half a second really passes. The wait above makes sure the run began
    // under the old time.
    bench.time += 30000;
    QTRY_COMPARE(bench.runner.runCount(), 0);
    QCOMPARE(bench.workerCalls().size(), 1);
    QVERIFY(bench.runner.getDetail().endsWith(QStringLiteral(". Open Claude CLI once to check that it still works.")));
    QCOMPARE(bench.runner.modelArgument(), QStringLiteral("opus"));
}

void TestTolvarAssistantRuns::programThatCannotStart() {
    RunnerBench bench(QStringLiteral("claude"));
    QVERIFY(bench.checked());
    // Still an executable file of the program's name, no longer one the system can run.
    QFile program(bench.tool.path());
    // Truncating in place keeps the permission bits, so the file still looks like a program to a
    // search.
    QVERIFY(program.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(program.write("not a program\n") > 0);
    // Has to be closed before the ask: the text must be on disk, and Linux refuses to execute a
    // file that is open for writing.
    program.close();
    bench.runner.wantedStatus();
    QTRY_COMPARE(bench.runner.getDetail(), QStringLiteral("Claude CLI could not be started."));
    // A failed start casts doubt on what the last check found, so the runner begins a new one by
    // itself.
    QVERIFY(bench.runner.isChecking());
    QVERIFY(bench.checked());
    QCOMPARE(bench.runner.runCount(), 0);
}

// With prestart on, a tick launches Claude Code ahead of any request and leaves it waiting on its
// standard input. The next ask writes one line to it and turns it into a normal run, which avoids
// starting a process while someone waits.
void TestTolvarAssistantRuns::readyRunTakesOneLine() {
    QSettings().setValue(QStringLiteral("tolvar/assistant/prestart"), true);
    RunnerBench bench(QStringLiteral("claude"));
    bench.tool.answer({}, QStringLiteral("done"), 0, 0);
    QVERIFY(bench.checked());
    bench.runner.heartbeatTick();
    QProcess *ready = bench.runner.readyRun();
    QVERIFY(ready);
    QTRY_COMPARE(ready->state(), QProcess::Running);
    // A waiting process answers nobody yet, so it is neither counted as a run nor reported as a
    // listener.
    QCOMPARE(bench.runner.runCount(), 0);
    QVERIFY(bench.heartbeats.isEmpty());
    QCOMPARE(ready->arguments(), bench.runner.claudeStreamArguments(kUrl));
    // The listener id is chosen when the process is launched and kept as a property, since the
    // stream arguments do not depend on it. It is read now because the pointer may not outlive the
    // run.
    const QString listener = ready->property("listenerId").toString();

    bench.runner.wantedStatus();
    // The hand-over happens inside the ask: the waiting slot is empty and the start is reported at
    // once, with no wait for a process to come up.
    QVERIFY(!bench.runner.readyRun());
    QCOMPARE(bench.heartbeats, QStringList{QLatin1Char('+') + listener});
    QTRY_COMPARE(bench.heartbeats.size(), 2);
    const QList<QJsonObject> calls = bench.workerCalls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.constFirst().value(QStringLiteral("stdin")).toString(),
             TolvarAssistant::streamUserMessage(listener));
    // The message must be a single line, ended by its only line break, because the input is read
    // line by line.
    QCOMPARE(calls.constFirst().value(QStringLiteral("stdin")).toString().count(QLatin1Char('\n')), 1);
    QCOMPARE(passOf(calls.constFirst()), token('a'));
    QVERIFY(bench.runner.getDetail().startsWith(QStringLiteral("Last answered at ")));
    // The next process waits again once the run ended.
    QTRY_VERIFY(bench.runner.readyRun());
}

// The environment of a started process cannot be changed, so a waiting one keeps the pass it was
// launched with. When the pass is renewed it has to be replaced, or the next request would run
// with the old token.
void TestTolvarAssistantRuns::renewedPassReplacesReadyRun() {
    QSettings().setValue(QStringLiteral("tolvar/assistant/prestart"), true);
    RunnerBench bench(QStringLiteral("claude"));
    bench.tool.answer({}, QStringLiteral("done"), 0, 0);
    QVERIFY(bench.checked());
    bench.runner.heartbeatTick();
    // A QPointer turns null when the process object is deleted, which is how the test sees the old
    // one go.
    const QPointer<QProcess> first = bench.runner.readyRun();
    QVERIFY(first);
    QTRY_COMPARE(first->state(), QProcess::Running);

    // Past the pass's use: the tick renews it while the process waits, and the process goes with the old token.
    bench.nextToken = token('b');
    // A lifetime of 3600 seconds is usable for 2700, as the rows of passAnswers show, so this
    // lands on the first millisecond at which the pass is no longer valid.
    bench.time += 2700 * 1000;
    bench.runner.heartbeatTick();
    // No wait is needed, as the fake server answers within the tick. The old process goes later,
    // through the event loop.
    QCOMPARE(bench.runner.passToken(), token('b'));
    QTRY_VERIFY(!first);
    QProcess *second = bench.runner.readyRun();
    QVERIFY(second);
    QCOMPARE(second->property("passToken").toString(), token('b'));
    QTRY_COMPARE(second->state(), QProcess::Running);
    bench.runner.wantedStatus();
    // One worker call in total: the replaced process was never given a request, and the one that
    // was used carried the new token.
    QTRY_COMPARE(bench.workerCalls().size(), 1);
    QCOMPARE(passOf(bench.workerCalls().constFirst()), token('b'));
}

// How long the waiting process lived decides the pause before the next: 60 seconds after a life of
// 90, only 5 after one of three minutes.
void TestTolvarAssistantRuns::readyRunEndingBacksOff_data() {
    QTest::addColumn<qint64>("lived");
    QTest::addColumn<qint64>("backoff");
    QTest::newRow("after 90 s") << qint64(90000) << qint64(60000);
    QTest::newRow("after 3 minutes") << qint64(180000) << qint64(5000);
}

void TestTolvarAssistantRuns::readyRunEndingBacksOff() {
    QFETCH(qint64, lived);
    QFETCH(qint64, backoff);
    QSettings().setValue(QStringLiteral("tolvar/assistant/prestart"), true);
    RunnerBench bench(QStringLiteral("claude"));
    QVERIFY(bench.checked());
    // It ends on its own while it waits, without reading its input.
    bench.tool.answer({}, QString(), 0, 300, false);
    bench.runner.heartbeatTick();
    QVERIFY(bench.runner.readyRun());
    // Moved before the process ends, which takes it 300 ms of real time, so that the runner
    // measures this span as its life.
    bench.time += lived;
    QTRY_VERIFY(!bench.runner.readyRun());
    // One millisecond before the pause is over a tick must launch nothing; the millisecond added
    // below makes the next tick launch.
    bench.time += backoff - 1;
    bench.runner.heartbeatTick();
    QVERIFY(!bench.runner.readyRun());
    bench.time += 1;
    bench.runner.heartbeatTick();
    QVERIFY(bench.runner.readyRun());
    bench.runner.stopAll();
}

// The variable names the log file and is set before the runner exists. The file must receive the
// worker's output, must not contain the pass, and must grant nothing to group or others.
void TestTolvarAssistantRuns::workersWriteToTheOwnerOnlyLog() {
    const QString log = QDir(m_env->dataDir()).filePath(QStringLiteral("assistant.log"));
    QFile::remove(log);
    qputenv("TOLVAR_ASSISTANT_LOG", log.toUtf8());
    RunnerBench bench(QStringLiteral("codex"));
    bench.tool.answer({}, QStringLiteral("worked through the queue\n"), 0, 0);
    QVERIFY(bench.checked());
    bench.runner.wantedStatus();
    // The second report means that the worker has ended, so its output can be expected in the
    // file.
    QTRY_COMPARE(bench.heartbeats.size(), 2);
    qunsetenv("TOLVAR_ASSISTANT_LOG");
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("worked through the queue"));
    QVERIFY(!text.contains(token('a').toUtf8()));
    // Only the bits of group and others are masked in, so the result must be empty whatever the
    // owner may do.
    QCOMPARE(file.permissions() &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
}

// The text after a stop depends on how many runs it ended: none leaves the detail as it was, one
// and several have wordings of their own.
void TestTolvarAssistantRuns::stopRunTexts() {
    RunnerBench bench(QStringLiteral("codex"));
    bench.tool.answer({}, QString(), 0, 120000);
    QVERIFY(bench.checked());
    bench.runner.stopRun();
    QCOMPARE(bench.runner.getDetail().startsWith(QStringLiteral("You stopped")), false);
    bench.runner.wantedStatus();
    QTRY_COMPARE(bench.runner.runCount(), 1);
    bench.runner.stopRun();
    QCOMPARE(bench.runner.getDetail(),
             QStringLiteral("You stopped the run. To cancel the request itself, send the word stop in the chat."));
    // Starts at the same clock value as the stopped run, since nothing is active. The next start
    // has this one beside it and needs the gap.
    bench.runner.wantedStatus();
    bench.time += TolvarAssistant::kStartGapMs;
    bench.runner.wantedStatus();
    QTRY_COMPARE(bench.runner.runCount(), 2);
    // Remembered so that the reports of the first stop are not counted with those of the second.
    const int reportsBefore = int(bench.heartbeats.size());
    bench.runner.stopRun();
    QCOMPARE(bench.runner.getDetail(),
             QStringLiteral("You stopped the runs. To cancel a request itself, send the word stop in its chat."));
    QCOMPARE(bench.runner.runCount(), 0);
    // Each stopped run's listener is reported gone once.
    QCOMPARE(bench.heartbeats.mid(reportsBefore).filter(QRegularExpression(QStringLiteral("^-"))).size(), 2);
}

// Each row is one server answer with the state, the usable time and the notice it must lead to.
// Usable time is half the lifetime up to 1800 seconds and the lifetime less 900 seconds above
// that: 120 gives 60, 1800 gives 900, 1801 gives 901, 7200 gives 6300. Below 120 seconds the pass
// is not taken.
void TestTolvarAssistantRuns::passAnswers_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<int>("lifetime");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("state");
    QTest::addColumn<qint64>("usableMs");
    QTest::addColumn<QString>("notice");
    const int held = int(TolvarAssistant::PassState::Held);
    const int none = int(TolvarAssistant::PassState::None);
    const QString good = token('c');
    QTest::newRow("lifetime 119") << 200 << kUrl << good << 119 << "" << none << qint64(0) << "";
    QTest::newRow("lifetime 120") << 200 << kUrl << good << 120 << "" << held << qint64(60000) << "";
    QTest::newRow("lifetime 1800") << 200 << kUrl << good << 1800 << "" << held << qint64(900000) << "";
    QTest::newRow("lifetime 1801") << 200 << kUrl << good << 1801 << "" << held << qint64(901000) << "";
    QTest::newRow("lifetime 3600") << 200 << kUrl << good << 3600 << "" << held << qint64(2700000) << "";
    QTest::newRow("lifetime 7200") << 200 << kUrl << good << 7200 << "" << held << qint64(6300000) << "";
    // A second prefix is accepted with the same length of 43. The rows after it change one thing
    // each, the length or the prefix, and expect nothing to be held.
    QTest::newRow("crm token") << 200 << kUrl << QStringLiteral("k7crm_") + QString(43, QLatin1Char('d')) << 3600 << ""
                               << held << qint64(2700000) << "";
    QTest::newRow("token of 42") << 200 << kUrl << QStringLiteral("k7mcp_") + QString(42, QLatin1Char('d')) << 3600
                                 << "" << none << qint64(0) << "";
    QTest::newRow("token of 44") << 200 << kUrl << QStringLiteral("k7mcp_") + QString(44, QLatin1Char('d')) << 3600
                                 << "" << none << qint64(0) << "";
    QTest::newRow("other token kind") << 200 << kUrl << QStringLiteral("k7api_") + QString(43, QLatin1Char('d')) << 3600
                                      << "" << none << qint64(0) << "";
    // Every address differs from the accepted one in a single part: port, query, path, scheme or
    // user name. Status, token and lifetime are good, so only the address can be the reason for
    // refusal.
    for (const QString &url :
         {QStringLiteral("https://mcp.zarnith.example:443/mcp"), QStringLiteral("https://mcp.zarnith.example/mcp?x=1"),
          QStringLiteral("https://mcp.zarnith.example/mcp/x"), QStringLiteral("http://mcp.zarnith.example/mcp"),
          QStringLiteral("https://u@mcp.zarnith.example/mcp")})
        QTest::addRow("%s", qPrintable(url)) << 200 << url << good << 3600 << "" << none << qint64(0) << "";
    // Address and token are filled in on the failing rows too, which shows that the status decides
    // and they are not picked up from a refusal.
    QTest::newRow("owner only") << 403 << kUrl << good << 3600 << "owner_only"
                                << int(TolvarAssistant::PassState::Refused) << qint64(0)
                                << "Your own assistant can be used by the account owner only. This sign-in is a team "
                                   "member.";
    QTest::newRow("not enabled") << 403 << kUrl << good << 3600 << "not_enabled"
                                 << int(TolvarAssistant::PassState::Refused) << qint64(0)
                                 << "Your own assistant is not switched on for this account yet. Ask your workspace "
                                    "administrator to enable it.";
    // A 404 means the service does not offer passes. That is a state of its own and, unlike a
    // refusal, brings no notice.
    QTest::newRow("not offered") << 404 << kUrl << good << 3600 << "" << int(TolvarAssistant::PassState::Unavailable)
                                 << qint64(0) << "";
}

void TestTolvarAssistantRuns::passAnswers() {
    QFETCH(int, status);
    QFETCH(QString, url);
    QFETCH(QString, pass);
    QFETCH(int, lifetime);
    QFETCH(QString, code);
    QFETCH(qint64, usableMs);
    // Captured by reference, as is the counter below, so both are declared before the runner and
    // outlive it.
    qint64 time = kStart;
    int requests = 0;
    TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    runner.setClock([&time] { return time; });
    runner.setPassFunctions(
        [&](PassCompletion done) {
            ++requests;
            done(status, url, pass, lifetime, code);
        },
        [] {});
    runner.setEnabled(true);
    // Both switches are needed before a pass is wanted; together they must lead to exactly one
    // request.
    runner.setOnline(true);
    QCOMPARE(requests, 1);
    QTEST(int(runner.passState()), "state");
    QTEST(runner.getNotice(), "notice");
    if (usableMs > 0) {
        // Checks both sides of the limit: valid one millisecond before the usable time ends, no
        // longer valid at its end.
        time += usableMs - 1;
        QVERIFY(runner.passValid());
        time += 1;
        QVERIFY(!runner.passValid());
        return;
    }
    QVERIFY(!runner.passValid());
    // A refusal is a verdict and not a passing failure, so the timing of a repeat below does not
    // apply to it.
    if (runner.passState() == TolvarAssistant::PassState::Refused)
        return;
    // A failed answer holds the next request back for a minute.
    runner.setOnline(false);
    time += 59999;
    runner.setOnline(true);
    // Going offline and back is what would ask again. At 59,999 ms after the failure it must not;
    // the further millisecond reaches the full minute.
    QCOMPARE(requests, 1);
    runner.setOnline(false);
    time += 1;
    runner.setOnline(true);
    // Becoming online asks again only where no verdict stands.
    QCOMPARE(requests, runner.passState() == TolvarAssistant::PassState::Unavailable ? 1 : 2);
}

// A pass withdrawn by the server ends the work under way. The renewal in the tick is answered with
// the revoked code, and the worker is stopped before the tick returns.
void TestTolvarAssistantRuns::revokedPassStopsTheWorkers() {
    RunnerBench bench(QStringLiteral("codex"));
    bench.tool.answer({}, QString(), 0, 120000);
    QVERIFY(bench.checked());
    bench.runner.wantedStatus();
    QTRY_COMPARE(bench.runner.runCount(), 1);
    // Swapped in while the worker runs, so the first pass was granted normally and only the
    // renewal meets the refusal.
    bench.runner.setPassFunctions(
        [](PassCompletion done) { done(409, QString(), QString(), 0, QStringLiteral("connection_revoked")); }, [] {});
    bench.time += 2700 * 1000;
    bench.runner.heartbeatTick();
    QCOMPARE(bench.runner.runCount(), 0);
    QCOMPARE(bench.runner.passState(), TolvarAssistant::PassState::Refused);
    QCOMPARE(bench.runner.getNotice(),
             QStringLiteral("Assistant was disconnected. Turn automatic answers off and on to reconnect."));
    // This Codex also lists a connection of its own, yet the runner is not ready: the refusal
    // outweighs it.
    QVERIFY(!bench.runner.wantedStatus().value(QStringLiteral("ready")).toBool());
}

// Holds the server's answer back to show that several wishes for a pass lead to one request, and
// that its single answer settles them all.
void TestTolvarAssistantRuns::waitingCallersShareOneRequest() {
    FakeAiTool::installTool(QStringLiteral("claude"), kSignedInClaude, QString());
    TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    // Completions are kept here uncalled, so the number of entries is the number of requests still
    // out.
    QList<PassCompletion> pending;
    runner.setPassFunctions([&pending](PassCompletion done) { pending.append(std::move(done)); }, [] {});
    runner.setEnabled(true);
    // Becoming online asks; the check's end asks again while the first request is out.
    runner.setOnline(true);
    // Both conditions are needed: not checking alone would also be true before the first check had
    // begun.
    QTRY_VERIFY_WITH_TIMEOUT(runner.isChecked() && !runner.isChecking(), 60000);
    QCOMPARE(pending.size(), 1);
    // Taken out of the list before it is called, so that a request made in reaction to the answer
    // would be visible as a new entry.
    pending.takeFirst()(200, kUrl, token('e'), 3600, QString());
    QCOMPARE(runner.passState(), TolvarAssistant::PassState::Held);
    QVERIFY(pending.isEmpty());
}

// The moc output is included below because the test class with Q_OBJECT is declared in this source
// file and not in a header.
TOLVAR_TEST_GUILESS_MAIN(TestTolvarAssistantRuns)
#include "tst_TolvarAssistantRuns.moc"
