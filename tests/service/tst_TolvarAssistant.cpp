// The local AI runner: settings, tool choice, status texts, keep-awake and the tool checks, against the
// stand-in tool installed as claude and codex in the test's home.
#include <QDir>
#include <QJsonArray>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "service/TolvarAssistant.hpp"
#include "service/TolvarServiceConfig.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/assistant/FakeAiTool.hpp"
#include <desktop/SleepInhibitor.hpp>

namespace {
const QString kSignedInClaude = QStringLiteral(R"({"loggedIn": true, "authMethod": "claude.ai"})");
const QString kSignedOutClaude = QStringLiteral(R"({"loggedIn": false, "authMethod": "none"})");
const QString kSignedInCodex = QStringLiteral("Logged in using ChatGPT");
const QString kSignedOutCodex = QStringLiteral("Not logged in");
const QString kClaudeConnected =
    QStringLiteral("Checking MCP server health...\n\ntolvar: https://mcp.zarnith.example/mcp (HTTP) - Connected\n");
const QString kCodexConnected = QStringLiteral(
    "Name    Url                              Status\ntolvar  https://mcp.zarnith.example/mcp  enabled\n");

QString toolPath(const QString &kind) {
    return FakeAiTool::homePath(kind);
}

// One tool as the stand-in plays it; an empty sign-in answer leaves the tool uninstalled.
struct ToolSetup {
    QString signIn;
    QString list;
};
} // namespace

class TestTolvarAssistant : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void settingsAtConstruction_data();
    void settingsAtConstruction();
    void sameValueChangesNothing();
    void valuesOutsideTheirSetsIgnored();
    void settingsWritten();
    void setModelKeepsOrDropsReadyRun();

    void statusLine_data();
    void statusLine();
    void answeringStatusCountsRuns();
    void switchingOffEndsRunsAndPass();
    void destructionEndsRunsAndReportsListeners();
    void periodicCheckWaitsForRuns();

    void toolChoice_data();
    void toolChoice();
    void choosingOtherToolEndsItsRun();
    void detailFollowsThePass_data();
    void detailFollowsThePass();
    void checkingDuringFirstCheck();
    void readyNeedsEnabled();
    void probesRunInRunFolderWithoutSecrets();

    void keepAwakeFollowsBothSwitches();
    void keepAwakeTakenAtConstruction();

private:
    [[nodiscard]] TolvarServiceConfig config(int startupCheck = 600000) const;
    // Installs the tools as given and runs one check to its end.
    bool checkWith(TolvarAssistant &runner, const ToolSetup &claude, const ToolSetup &codex);
    // A stand-in process that runs until it is killed, as a worker run of the kind.
    QProcess *startWorker(TolvarAssistant &runner, const QString &kind);

    QTemporaryDir m_settingsDir;
    std::unique_ptr<TestEnvironment> m_env;
};

void TestTolvarAssistant::initTestCase() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_env = std::make_unique<TestEnvironment>();
}

void TestTolvarAssistant::init() {
    QSettings().clear();
    QFile::remove(toolPath(QStringLiteral("claude")));
    QFile::remove(toolPath(QStringLiteral("codex")));
}

TolvarServiceConfig TestTolvarAssistant::config(int startupCheck) const {
    TolvarServiceConfig config;
    config.timing.assistantStartupCheck = startupCheck;
    return config;
}

bool TestTolvarAssistant::checkWith(TolvarAssistant &runner, const ToolSetup &claude, const ToolSetup &codex) {
    for (const auto &[kind, setup] :
         {std::pair{QStringLiteral("claude"), claude}, std::pair{QStringLiteral("codex"), codex}}) {
        if (setup.signIn.isEmpty())
            QFile::remove(toolPath(kind));
        else if (!FakeAiTool::installTool(kind, setup.signIn, setup.list).isInstalled())
            return false;
    }
    runner.check();
    return TestWait::until([&runner] { return !runner.isChecking(); }, 60000);
}

QProcess *TestTolvarAssistant::startWorker(TolvarAssistant &runner, const QString &kind) {
    FakeAiTool tool(
        QDir(m_env->dataDir()).filePath(QStringLiteral("workers/%1-%2.exe").arg(kind).arg(runner.runCount())));
    // Scripted: it waits for the end of its input, which never comes.
    tool.answer({}, QString());
    auto *process = new QProcess(&runner);
    process->setProperty("kind", kind);
    process->setProperty("listenerId", QStringLiteral("listener-%1").arg(runner.runCount()));
    process->start(tool.path(), {QStringLiteral("-p")});
    if (!process->waitForStarted(30000))
        return nullptr;
    runner.addRun(process);
    return process;
}

void TestTolvarAssistant::settingsAtConstruction_data() {
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("keepAwake");
    QTest::addColumn<QString>("model");
    QTest::newRow("nothing stored") << QVariantMap() << false << "auto" << true << "opus";
    QTest::newRow("stored values") << QVariantMap{{"enabled", true},
                                                  {"choice", "codex"},
                                                  {"keepAwake", false},
                                                  {"model", "sonnet"}}
                                   << true << "codex" << false << "sonnet";
    QTest::newRow("choice compared case-sensitively")
        << QVariantMap{{"choice", "Claude"}} << false << "auto" << true << "opus";
    QTest::newRow("unknown model") << QVariantMap{{"model", "haiku"}} << false << "auto" << true << "opus";
    QTest::newRow("model default") << QVariantMap{{"model", "default"}} << false << "auto" << true << "default";
}

void TestTolvarAssistant::settingsAtConstruction() {
    QFETCH(QVariantMap, stored);
    QSettings settings;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        settings.setValue(QStringLiteral("tolvar/assistant/") + it.key(), it.value());
    settings.sync();

    TolvarAssistant runner(config(), nullptr);
    QTEST(runner.isEnabled(), "enabled");
    QTEST(runner.getChoice(), "choice");
    QTEST(runner.keepAwake(), "keepAwake");
    QTEST(runner.getModel(), "model");
    QVERIFY(!runner.isChecking());
    QCOMPARE(runner.getDetail(), QString());
}

void TestTolvarAssistant::sameValueChangesNothing() {
    QSettings().setValue(QStringLiteral("tolvar/assistant/enabled"), true);
    TolvarAssistant runner(config(), nullptr);
    QSignalSpy changed(&runner, &TolvarAssistant::changed);
    runner.setEnabled(true);
    runner.setChoice(QStringLiteral("auto"));
    runner.setKeepAwake(true);
    runner.setModel(QStringLiteral("opus"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!runner.isChecking());
}

void TestTolvarAssistant::valuesOutsideTheirSetsIgnored() {
    TolvarAssistant runner(config(), nullptr);
    QSignalSpy changed(&runner, &TolvarAssistant::changed);
    runner.setChoice(QStringLiteral("Codex"));
    runner.setChoice(QString());
    runner.setModel(QStringLiteral("haiku"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(runner.getChoice(), QStringLiteral("auto"));
    QCOMPARE(runner.getModel(), QStringLiteral("opus"));
}

void TestTolvarAssistant::settingsWritten() {
    {
        TolvarAssistant runner(config(), nullptr);
        QSignalSpy changed(&runner, &TolvarAssistant::changed);
        runner.setChoice(QStringLiteral("codex"));
        runner.setKeepAwake(false);
        runner.setModel(QStringLiteral("default"));
        QCOMPARE(changed.count(), 3);
        runner.setEnabled(true);
        runner.setEnabled(false);
    }
    QSettings settings;
    QCOMPARE(settings.value(QStringLiteral("tolvar/assistant/choice")).toString(), QStringLiteral("codex"));
    QCOMPARE(settings.value(QStringLiteral("tolvar/assistant/keepAwake")).toBool(), false);
    QCOMPARE(settings.value(QStringLiteral("tolvar/assistant/model")).toString(), QStringLiteral("default"));
    QCOMPARE(settings.value(QStringLiteral("tolvar/assistant/enabled")).toBool(), false);
    TolvarAssistant again(config(), nullptr);
    QCOMPARE(again.getChoice(), QStringLiteral("codex"));
    QCOMPARE(again.getModel(), QStringLiteral("default"));
    QVERIFY(!again.keepAwake());
}

void TestTolvarAssistant::setModelKeepsOrDropsReadyRun() {
    TolvarAssistant runner(config(), nullptr);
    FakeAiTool tool(toolPath(QStringLiteral("claude")));
    auto *process = new QProcess(&runner);
    process->start(tool.path(), runner.claudeStreamArguments(QStringLiteral("https://mcp.zarnith.example/mcp")));
    QVERIFY(process->waitForStarted(30000));
    runner.setReadyRun(process);

    runner.setModel(QStringLiteral("opus"));
    QCOMPARE(runner.readyRun(), process);
    QCOMPARE(process->state(), QProcess::Running);

    const QPointer<QProcess> guard(process);
    runner.setModel(QStringLiteral("sonnet"));
    QCOMPARE(runner.readyRun(), nullptr);
    QVERIFY(!guard || guard->state() == QProcess::NotRunning);
}

void TestTolvarAssistant::statusLine_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("answering");
    QTest::addColumn<bool>("checking");
    QTest::addColumn<QString>("line");
    QTest::newRow("off wins") << false << "claude" << true << true << true << true << true << "Off";
    QTest::newRow("no tool while checking") << true << "" << false << false << true << false << true << "Checking…";
    QTest::newRow("no tool") << true << "" << false << false << true << false << false
                             << "No Claude or Codex CLI found on this computer";
    QTest::newRow("not signed in") << true << "codex" << false << true << true << false << false
                                   << "Codex CLI: not signed in";
    QTest::newRow("not connected") << true << "claude" << true << false << true << false << false
                                   << "Claude CLI: workspace is not connected";
    QTest::newRow("answering") << true << "claude" << true << true << false << true << false << "Claude CLI: answering";
    QTest::newRow("connected") << true << "claude" << true << true << true << false << true << "Claude CLI: connected";
    QTest::newRow("waiting") << true << "codex" << true << true << false << false << false
                             << "Codex CLI: waiting for the workspace connection";
}

void TestTolvarAssistant::statusLine() {
    QFETCH(bool, enabled);
    QFETCH(QString, kind);
    QFETCH(bool, signedIn);
    QFETCH(bool, connected);
    QFETCH(bool, online);
    QFETCH(bool, answering);
    QFETCH(bool, checking);
    QTEST(TolvarAssistant::statusLine(enabled, kind, signedIn, connected, online, answering, checking), "line");
}

void TestTolvarAssistant::answeringStatusCountsRuns() {
    QSettings().setValue(QStringLiteral("tolvar/assistant/enabled"), true);
    TolvarAssistant runner(config(), nullptr);
    QVERIFY(startWorker(runner, QStringLiteral("claude")));
    QCOMPARE(runner.runCount(), 1);
    QCOMPARE(runner.status(), QStringLiteral("Claude CLI: answering"));
    QVERIFY(startWorker(runner, QStringLiteral("claude")));
    QCOMPARE(runner.status(), QStringLiteral("Claude CLI: answering (2 requests)"));
    QCOMPARE(runner.wantedStatus().value(QStringLiteral("answering")).toBool(), true);

    QStringList ended;
    runner.listenerHeartbeat = [&ended](const QString &id, bool active) {
        if (!active)
            ended.append(id);
    };
    QSignalSpy changed(&runner, &TolvarAssistant::changed);
    runner.stopRun();
    QCOMPARE(runner.runCount(), 0);
    QCOMPARE(runner.getDetail(),
             QStringLiteral("You stopped the runs. To cancel a request itself, send the word stop in its chat."));
    QCOMPARE(ended, (QStringList{QStringLiteral("listener-0"), QStringLiteral("listener-1")}));
    QCOMPARE(changed.count(), 1);
}

void TestTolvarAssistant::switchingOffEndsRunsAndPass() {
    QSettings().setValue(QStringLiteral("tolvar/assistant/enabled"), true);
    TolvarAssistant runner(config(), nullptr);
    int passEnds = 0;
    const QString token = QStringLiteral("k7mcp_") + QString(43, QLatin1Char('a'));
    runner.setPassFunctions(
        [token](auto done) { done(200, QStringLiteral("https://mcp.zarnith.example/mcp"), token, 3600, QString()); },
        [&passEnds] { ++passEnds; });
    runner.setOnline(true);
    QCOMPARE(runner.passState(), TolvarAssistant::PassState::Held);
    QVERIFY(startWorker(runner, QStringLiteral("claude")));
    QVERIFY(startWorker(runner, QStringLiteral("claude")));
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 1);

    runner.setEnabled(false);
    QCOMPARE(runner.runCount(), 0);
    QCOMPARE(passEnds, 1);
    QCOMPARE(runner.passState(), TolvarAssistant::PassState::None);
    QCOMPARE(runner.passToken(), QString());
    QCOMPARE(runner.status(), QStringLiteral("Off"));
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 0);
}

void TestTolvarAssistant::destructionEndsRunsAndReportsListeners() {
    QSettings().setValue(QStringLiteral("tolvar/assistant/enabled"), true);
    auto runner = std::make_unique<TolvarAssistant>(config(), nullptr);
    const QPointer<QProcess> worker = startWorker(*runner, QStringLiteral("claude"));
    QVERIFY(worker);
    QStringList ended;
    runner->listenerHeartbeat = [&ended](const QString &id, bool active) {
        if (!active)
            ended.append(id);
    };
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 1);
    runner.reset();
    QCOMPARE(ended, QStringList{QStringLiteral("listener-0")});
    QVERIFY(!worker);
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 0);
}

void TestTolvarAssistant::periodicCheckWaitsForRuns() {
    QSettings().setValue(QStringLiteral("tolvar/assistant/enabled"), true);
    TolvarServiceConfig shortTimers = config();
    shortTimers.timing.assistantRecheck = 100;
    TolvarAssistant runner(shortTimers, nullptr);
    QTRY_VERIFY(runner.isChecked());

    QVERIFY(startWorker(runner, QStringLiteral("codex")));
    QTRY_VERIFY(!runner.isChecking());
    auto *recheck = runner.findChild<QTimer *>(QStringLiteral("recheckTimer"));
    QVERIFY(recheck);
    QSignalSpy ticks(recheck, &QTimer::timeout);
    QSignalSpy changed(&runner, &TolvarAssistant::changed);
    // Periods pass while a worker answers: no check starts.
    QTRY_VERIFY(ticks.count() >= 3);
    QVERIFY(!runner.isChecking());
    QCOMPARE(changed.count(), 0);

    runner.stopAll();
    // Both the start and the end of the next check announce themselves.
    QTRY_VERIFY(changed.count() >= 2);
}

void TestTolvarAssistant::toolChoice_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("claudeSignIn");
    QTest::addColumn<QString>("codexSignIn");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("status");
    const QString claudeMissing = QString();
    QTest::newRow("codex chosen but missing, claude signed in")
        << "codex" << kSignedInClaude << QString() << ""
        << "Codex was not found on this computer. The steps are below."
        << "No Claude or Codex CLI found on this computer";
    QTest::newRow("claude chosen but missing") << "claude" << QString() << kSignedInCodex << ""
                                               << "Claude Code was not found on this computer. The steps are below."
                                               << "No Claude or Codex CLI found on this computer";
    QTest::newRow("auto takes codex when claude is not signed in")
        << "auto" << kSignedOutClaude << kSignedInCodex << "codex"
        << "Messages in your assistant chat are answered on this computer while this app is open."
        << "Codex CLI: waiting for the workspace connection";
    QTest::newRow("auto with neither signed in takes claude")
        << "auto" << kSignedOutClaude << kSignedOutCodex << "claude"
        << "Claude CLI is installed but not signed in. Use Sign in below."
        << "Claude CLI: not signed in";
    QTest::newRow("auto with nothing installed")
        << "auto" << QString() << QString() << ""
        << "Install Claude Code or Codex on this computer and sign in with your own subscription. The setup steps are "
           "below."
        << "No Claude or Codex CLI found on this computer";
    QTest::newRow("claude chosen and signed in")
        << "claude" << kSignedInClaude << kSignedInCodex << "claude"
        << "Messages in your assistant chat are answered on this computer while this app is open."
        << "Claude CLI: waiting for the workspace connection";
    QTest::newRow("codex with an api key is not signed in")
        << "codex" << kSignedInClaude << "Logged in using an API key - sk-...abcd"
        << "codex"
        << "Codex CLI is installed but not signed in. Use Sign in below."
        << "Codex CLI: not signed in";
}

void TestTolvarAssistant::toolChoice() {
    QFETCH(QString, choice);
    QFETCH(QString, claudeSignIn);
    QFETCH(QString, codexSignIn);
    QSettings().setValue(QStringLiteral("tolvar/assistant/enabled"), true);
    QSettings().setValue(QStringLiteral("tolvar/assistant/choice"), choice);
    TolvarAssistant runner(config(), nullptr);
    QVERIFY(checkWith(runner, {claudeSignIn, kClaudeConnected}, {codexSignIn, kCodexConnected}));
    QVERIFY(runner.isChecked());
    QTEST(runner.getKind(), "kind");
    QTEST(runner.getDetail(), "detail");
    QTEST(runner.status(), "status");
    QVERIFY(!runner.isReady() || !runner.getKind().isEmpty());
}

void TestTolvarAssistant::choosingOtherToolEndsItsRun() {
    QSettings().setValue(QStringLiteral("tolvar/assistant/enabled"), true);
    TolvarAssistant runner(config(), nullptr);
    QVERIFY(checkWith(runner, {kSignedInClaude, kClaudeConnected}, {kSignedInCodex, kCodexConnected}));
    QCOMPARE(runner.getKind(), QStringLiteral("claude"));
    QVERIFY(startWorker(runner, QStringLiteral("claude")));
    auto *ready = new QProcess(&runner);
    ready->setProperty("program", runner.programPath());
    runner.setReadyRun(ready);
    runner.setChoice(QStringLiteral("claude"));
    QCOMPARE(runner.readyRun(), ready);
    QCOMPARE(runner.runCount(), 1);

    QSignalSpy changed(&runner, &TolvarAssistant::changed);
    runner.setChoice(QStringLiteral("codex"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(runner.readyRun(), nullptr);
    QCOMPARE(runner.runCount(), 0);
    QCOMPARE(runner.getKind(), QStringLiteral("codex"));
    QCOMPARE(runner.getDetail(), QStringLiteral("ChatGPT (Codex) answers from your next message. The Claude run that "
                                                "was open has been ended."));
}

void TestTolvarAssistant::detailFollowsThePass_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("passState");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ready");
    const QString answered =
        QStringLiteral("Messages in your assistant chat are answered on this computer while this app is open.");
    QTest::newRow("pass held") << 200 << ""
                               << "" << int(TolvarAssistant::PassState::Held) << answered << ""
                               << "Claude CLI: connected" << true;
    QTest::newRow("no answer while online")
        << 0 << ""
        << "" << int(TolvarAssistant::PassState::None) << "Checking your workspace account…"
        << ""
        << "Claude CLI: workspace is not connected" << false;
    QTest::newRow("passes not offered, no own connection")
        << 404 << ""
        << "" << int(TolvarAssistant::PassState::Unavailable)
        << "Claude CLI is signed in. Open Details below to connect it to your workspace."
        << ""
        << "Claude CLI: workspace is not connected" << false;
    QTest::newRow("passes not offered, own connection")
        << 405 << "" << kClaudeConnected << int(TolvarAssistant::PassState::Unavailable) << answered << ""
        << "Claude CLI: connected" << true;
    QTest::newRow("refused to a team member")
        << 403 << "owner_only" << kClaudeConnected << int(TolvarAssistant::PassState::Refused) << ""
        << "Your own assistant can be used by the account owner only. This sign-in is a team member."
        << "Claude CLI: connected" << false;
    QTest::newRow("revoked") << 409 << "connection_revoked"
                             << "" << int(TolvarAssistant::PassState::Refused) << ""
                             << "Assistant was disconnected. Turn automatic answers off and on to reconnect."
                             << "Claude CLI: workspace is not connected" << false;
}

void TestTolvarAssistant::detailFollowsThePass() {
    QFETCH(int, status);
    QFETCH(QString, errorCode);
    QFETCH(QString, list);
    QSettings().setValue(QStringLiteral("tolvar/assistant/enabled"), true);
    TolvarAssistant runner(config(), nullptr);
    const QString token = QStringLiteral("k7crm_") + QString(43, QLatin1Char('b'));
    runner.setPassFunctions(
        [=](auto done) { done(status, QStringLiteral("https://mcp.zarnith.example/mcp"), token, 3600, errorCode); },
        [] {});
    QVERIFY(checkWith(runner, {kSignedInClaude, list}, {}));
    if (list.isEmpty())
        QCOMPARE(runner.getDetail(), QStringLiteral("Waiting for this app to connect to your workspace."));
    runner.setOnline(true);
    QTEST(int(runner.passState()), "passState");
    QTEST(runner.getDetail(), "detail");
    QTEST(runner.getNotice(), "notice");
    QTEST(runner.status(), "line");
    QTEST(runner.isReady(), "ready");
}

void TestTolvarAssistant::checkingDuringFirstCheck() {
    FakeAiTool claude(toolPath(QStringLiteral("claude")));
    // The version answer comes 300 ms late: long enough to see the check under way.
    claude.answer({QStringLiteral("--version")}, QStringLiteral("2.1.0"), 0, 300);
    QSettings().setValue(QStringLiteral("tolvar/assistant/enabled"), true);
    TolvarAssistant runner(config(10), nullptr);
    QCOMPARE(runner.status(), QStringLiteral("No Claude or Codex CLI found on this computer"));
    QTRY_VERIFY(runner.isChecking());
    QCOMPARE(runner.status(), QStringLiteral("Checking…"));
    QVERIFY(!runner.isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(runner.isChecked(), 60000);
    QCOMPARE(runner.getKind(), QStringLiteral("claude"));
    QCOMPARE(runner.status(), QStringLiteral("Claude CLI: not signed in"));
    QCOMPARE(runner.found().value(0).version, QStringLiteral("2.1.0"));
}

void TestTolvarAssistant::readyNeedsEnabled() {
    TolvarAssistant runner(config(), nullptr);
    QVERIFY(checkWith(runner, {kSignedInClaude, kClaudeConnected}, {}));
    QCOMPARE(runner.getKind(), QStringLiteral("claude"));
    QCOMPARE(runner.connectionName(), QStringLiteral("tolvar"));
    QVERIFY(runner.ownConnectionUsable());
    QVERIFY(!runner.isReady());
    QCOMPARE(runner.status(), QStringLiteral("Off"));
    QCOMPARE(runner.wantedStatus().value(QStringLiteral("ready")).toBool(), false);
    runner.setEnabled(true);
    QVERIFY(runner.isReady());
    // Ready and asked: a run through the tool's own connection starts and already counts.
    QCOMPARE(
        runner.wantedStatus(),
        (QJsonObject{{"version", 1}, {"enabled", true}, {"cli", "claude"}, {"ready", true}, {"answering", true}}));
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isChecking(), 60000);
}

void TestTolvarAssistant::probesRunInRunFolderWithoutSecrets() {
    qputenv("ANTHROPIC_API_KEY", "sk-ant-secret");
    qputenv("ANTHROPIC_AUTH_TOKEN", "auth-secret");
    qputenv("OPENAI_API_KEY", "sk-openai-secret");
    TolvarAssistant runner(config(), nullptr);
    const bool checked = checkWith(runner, {kSignedInClaude, kClaudeConnected}, {kSignedInCodex, kCodexConnected});
    qunsetenv("ANTHROPIC_API_KEY");
    qunsetenv("ANTHROPIC_AUTH_TOKEN");
    qunsetenv("OPENAI_API_KEY");
    QVERIFY(checked);

    const QString folder = QDir(m_env->dataDir()).filePath(QStringLiteral("data/assistant-run"));
    for (const QString &kind : {QStringLiteral("claude"), QStringLiteral("codex")}) {
        const QList<QJsonObject> calls = FakeAiTool::callsAt(toolPath(kind));
        QCOMPARE(calls.size(), 3);
        const QStringList expected[] = {{QStringLiteral("--version")},
                                        kind == QStringLiteral("claude")
                                            ? QStringList{QStringLiteral("auth"), QStringLiteral("status")}
                                            : QStringList{QStringLiteral("login"), QStringLiteral("status")},
                                        {QStringLiteral("mcp"), QStringLiteral("list")}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(calls[i].value(QStringLiteral("arguments")).toVariant().toStringList(), expected[i]);
            QCOMPARE(QDir(calls[i].value(QStringLiteral("cwd")).toString()).canonicalPath(),
                     QDir(folder).canonicalPath());
            QCOMPARE(calls[i].value(QStringLiteral("stdin")).toString(), QString());
            const QJsonObject environment = calls[i].value(QStringLiteral("environment")).toObject();
            for (const char *secret : {"ANTHROPIC_API_KEY", "ANTHROPIC_AUTH_TOKEN", "OPENAI_API_KEY"})
                QVERIFY2(!environment.contains(QLatin1String(secret)), secret);
            QCOMPARE(environment.value(QStringLiteral("HOME")).toString(), QDir::homePath());
        }
    }
    QCOMPARE(runner.getKind(), QStringLiteral("claude"));
    QVERIFY(runner.isSignedIn());
}

void TestTolvarAssistant::keepAwakeFollowsBothSwitches() {
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 0);
    auto runner = std::make_unique<TolvarAssistant>(config(), nullptr);
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 0);
    runner->setEnabled(true);
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 1);
    runner->setKeepAwake(false);
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 0);
    runner->setKeepAwake(true);
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 1);
    runner->setEnabled(false);
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 0);
    runner->setEnabled(true);
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!runner->isChecking(), 60000);
    runner.reset();
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 0);
}

void TestTolvarAssistant::keepAwakeTakenAtConstruction() {
    QSettings().setValue(QStringLiteral("tolvar/assistant/enabled"), true);
    {
        TolvarAssistant runner(config(), nullptr);
        QCOMPARE(desktop::SleepInhibitor::heldCount(), 1);
    }
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 0);
    QSettings().setValue(QStringLiteral("tolvar/assistant/keepAwake"), false);
    TolvarAssistant runner(config(), nullptr);
    QCOMPARE(desktop::SleepInhibitor::heldCount(), 0);
}

TOLVAR_TEST_MAIN(TestTolvarAssistant)
#include "tst_TolvarAssistant.moc"
