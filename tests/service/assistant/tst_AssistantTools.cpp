// The check of the AI tools: what one check finds of each tool as the stand-in tool plays it, and a new check
// making the one under way obsolete.
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "service/assistant/AssistantTools.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/assistant/FakeAiTool.hpp"

namespace {
const QString kHost = QStringLiteral("mcp.zarnith.example");
// Claude's sign-in reply is JSON with a loggedIn flag, while codex answers with a plain sentence,
// so the check has to understand both forms.
const QString kClaudeIn = QStringLiteral(R"({"loggedIn": true, "authMethod": "claude.ai"})");
const QString kClaudeOut = QStringLiteral(R"({"loggedIn": false, "authMethod": "none"})");
const QString kCodexIn = QStringLiteral("Logged in using ChatGPT");
// The name stands before the first colon. "Needs auth" gives a listed name only, "Connected" gives
// a connection name too. The name "mine" shows that an entry is recognised by its address, not by
// the name tolvar.
const QString kClaudeListed = QStringLiteral("tolvar: https://mcp.zarnith.example/mcp (HTTP) - Needs auth\n");
const QString kClaudeConnected = QStringLiteral("mine: https://mcp.zarnith.example/mcp (HTTP) - Connected\n");
} // namespace

class TestAssistantTools : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void checkFindsEachTool_data();
    void checkFindsEachTool();
    void newCheckMakesTheOneUnderWayObsolete();

private:
    QTemporaryDir m_settingsDir;
    std::unique_ptr<TestEnvironment> m_env;
};

void TestAssistantTools::initTestCase() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_env = std::make_unique<TestEnvironment>();
}

void TestAssistantTools::init() {
    QSettings().clear();
    // Rows such as "nothing installed" need these places empty, so whatever an earlier row put
    // there is removed. Removing a file that does not exist merely returns false.
    QFile::remove(FakeAiTool::homePath(QStringLiteral("claude")));
    QFile::remove(FakeAiTool::homePath(QStringLiteral("codex")));
}

void TestAssistantTools::checkFindsEachTool_data() {
    QTest::addColumn<QString>("claudeSignIn");
    QTest::addColumn<QString>("claudeList");
    QTest::addColumn<bool>("codexInstalled");
    // This column and the next are the two arguments of the checked signal: some tool is signed
    // in, and some tool is installed but waits for its sign-in.
    QTest::addColumn<bool>("signedInTool");
    QTest::addColumn<bool>("waitingForSignIn");
    QTest::addColumn<QString>("listedName");
    QTest::addColumn<QString>("connectionName");
    QTest::newRow("nothing installed") << QString() << QString() << false << false << false << QString() << QString();
    QTest::newRow("signed out, waiting for its sign-in")
        << kClaudeOut << QString() << false << false << true << QString() << QString();
    QTest::newRow("signed in, listed but not connected")
        << kClaudeIn << kClaudeListed << false << true << false << "tolvar" << QString();
    QTest::newRow("signed in and connected under its own name")
        << kClaudeIn << kClaudeConnected << false << true << false << "mine"
        << "mine";
    // The two flags do not exclude each other: codex is signed in while claude waits, so both are
    // true.
    QTest::newRow("one signed in, one not")
        << kClaudeOut << QString() << true << true << true << QString() << QString();
}

void TestAssistantTools::checkFindsEachTool() {
    QFETCH(QString, claudeSignIn);
    QFETCH(QString, claudeList);
    QFETCH(bool, codexInstalled);
    QFETCH(bool, signedInTool);
    QFETCH(bool, waitingForSignIn);
    QFETCH(QString, listedName);
    QFETCH(QString, connectionName);
    if (!claudeSignIn.isEmpty())
        QVERIFY(FakeAiTool::installTool(QStringLiteral("claude"), claudeSignIn, claudeList).isInstalled());
    if (codexInstalled)
        QVERIFY(FakeAiTool::installTool(QStringLiteral("codex"), kCodexIn, {}).isInstalled());

    AssistantTools tools(kHost, {}, nullptr);
    // The spy has to exist before check() is called, because a check with nothing to probe may
    // report before the call returns.
    QSignalSpy checked(&tools, &AssistantTools::checked);
    tools.check();
    // With nothing to probe, the check ends at once.
    QCOMPARE(tools.isChecking(), !claudeSignIn.isEmpty() || codexInstalled);
    QVERIFY(TestWait::until([&checked] { return checked.count() == 1; }, 60000));
    QVERIFY(!tools.isChecking());
    QVERIFY(tools.isChecked());
    QCOMPARE(checked.first().value(0).toBool(), signedInTool);
    QCOMPARE(checked.first().value(1).toBool(), waitingForSignIn);

    // A tool that is not installed has a record as well, with an empty path, so the number stays
    // at two in every row.
    QCOMPARE(tools.found().size(), 2);
    const AssistantTools::Found *claude = tools.record(QStringLiteral("claude"));
    QVERIFY(claude);
    QCOMPARE(claude->path.isEmpty(), claudeSignIn.isEmpty());
    // The expected sign-in follows from the reply that was played: kClaudeIn means signed in,
    // while kClaudeOut or no tool at all means not.
    QCOMPARE(claude->signedIn, claudeSignIn == kClaudeIn);
    QCOMPARE(claude->listedName, listedName);
    QCOMPARE(claude->connectionName, connectionName);
    if (!claude->path.isEmpty())
        QVERIFY(!claude->version.isEmpty());
    QCOMPARE(tools.record(QStringLiteral("codex"))->signedIn, codexInstalled);
}

void TestAssistantTools::newCheckMakesTheOneUnderWayObsolete() {
    FakeAiTool tool = FakeAiTool::installTool(QStringLiteral("claude"), kClaudeOut, {});
    QVERIFY(tool.isInstalled());
    AssistantTools tools(kHost, {}, nullptr);
    QSignalSpy started(&tools, &AssistantTools::checkStarted);
    QSignalSpy checked(&tools, &AssistantTools::checked);
    tools.check();
    // Waits until the tool has really been called. If the file went away earlier, the first check
    // could also find nothing, and the two checks could not be told apart.
    QVERIFY(TestWait::until([&tool] { return !tool.calls().isEmpty(); }, 60000));
    // With the file gone the second check must end with an empty path, while a late result of the
    // first would bring the path back.
    QFile::remove(tool.path());
    tools.check();
    // Waits for at least one signal rather than exactly one, so that a surplus signal shows up in
    // the count below and not as a timeout.
    QVERIFY(TestWait::until([&checked] { return checked.count() >= 1; }, 60000));
    // Let the obsolete probes end too: their results are dropped.
    QVERIFY(TestWait::until([&tools] { return tools.findChildren<QObject *>().isEmpty(); }, 60000));
    QCOMPARE(started.count(), 2);
    QCOMPARE(checked.count(), 1);
    QVERIFY(tools.record(QStringLiteral("claude"))->path.isEmpty());
}

TOLVAR_TEST_MAIN(TestAssistantTools)
#include "tst_AssistantTools.moc"
