// The tool in use: chosen from the last check by the user's choice and the pass, with the detail under the status.
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "service/assistant/AssistantPass.hpp"
#include "service/assistant/AssistantSelection.hpp"
#include "service/assistant/AssistantSettings.hpp"
#include "service/assistant/AssistantTools.hpp"
#include "support/TestRunner.hpp"

namespace {
using Found = AssistantTools::Found;
using State = AssistantPass::State;

// The path ends in the kind, which lets toolInUse() check that the program path belongs to the
// tool chosen.
Found tool(const QString &kind, bool signedIn, const QString &connection = {}) {
    Found record;
    record.kind = kind;
    record.path = QStringLiteral("/opt/tools/") + kind;
    record.signedIn = signedIn;
    record.connectionName = connection;
    return record;
}

// A tool that was looked for and not found: the record keeps its kind but has an empty path.
Found missing(const QString &kind) {
    Found record;
    record.kind = kind;
    return record;
}

// Brings the pass to `state` through the answers the server gives.
void answerPass(AssistantPass &pass, State state) {
    // A new pass is already in this state, so nothing is asked and no functions are installed.
    if (state == State::None)
        return;
    PassCompletion pending;
    pass.setFunctions([&pending](PassCompletion done) { pending = std::move(done); }, {});
    // The completion is called right below, so this relies on request() handing it over before it
    // returns.
    pass.request([](bool) {});
    if (state == State::Held)
        pending(200, QStringLiteral("https://mcp.zarnith.example/mcp"), QStringLiteral("k7mcp_") + QString(43, 'a'),
                3600, {});
    else if (state == State::Refused)
        pending(403, {}, {}, 0, {});
    else
        pending(404, {}, {}, 0, {});
}
} // namespace

// Every row settles a made-up check result, brings a real AssistantPass to the wanted state
// through server answers, and then lets select() decide. The outcome is read back as the kind, the
// program path and the detail text, so the order in which the reasons are weighed shows up as the
// message.
class TestAssistantSelection : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { QSettings().clear(); }

    void toolInUse_data();
    void toolInUse();
    void statusCountsRuns();

private:
    QTemporaryDir m_settingsDir;
};

void TestAssistantSelection::initTestCase() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
}

void TestAssistantSelection::toolInUse_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QList<Found>>("found");
    QTest::addColumn<State>("pass");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("detail");
    const Found claudeOut = tool(QStringLiteral("claude"), false);
    const Found claudeIn = tool(QStringLiteral("claude"), true);
    const Found codexIn = tool(QStringLiteral("codex"), true);
    // The only record here with a connection of its own, which lets a tool work without a pass.
    const Found codexConnected = tool(QStringLiteral("codex"), true, QStringLiteral("tolvar"));
    const QString answered =
        QStringLiteral("Messages in your assistant chat are answered on this computer while this app is open.");
    QTest::newRow("nothing found")
        << "auto" << QList<Found>{missing("claude"), missing("codex")} << State::None << true << QString()
        << "Install Claude Code or Codex on this computer and sign in with your own subscription. The setup steps "
           "are below.";
    // A choice made by the user is not replaced: Claude is signed in and the pass is held, yet no
    // tool is in use.
    QTest::newRow("the chosen tool is missing")
        << "codex" << QList<Found>{claudeIn, missing("codex")} << State::Held << true << QString()
        << "Codex was not found on this computer. The steps are below.";
    // Claude comes first in the list but is signed out, so being signed in counts for more than
    // the order.
    QTest::newRow("auto prefers a signed-in tool")
        << "auto" << QList<Found>{claudeOut, codexIn} << State::Held << true << "codex" << answered;
    // Both tools are signed in. With no pass held, only Codex can reach the workspace, through its
    // own connection, so it wins over the earlier Claude.
    QTest::newRow("without a pass auto prefers a connected tool")
        << "auto" << QList<Found>{claudeIn, codexConnected} << State::None << true << "codex" << answered;
    QTest::newRow("a signed-out tool asks for its sign-in")
        << "auto" << QList<Found>{claudeOut, missing("codex")} << State::Held << true << "claude"
        << "Claude CLI is installed but not signed in. Use Sign in below.";
    // The fixed choice keeps the connected Codex out. Claude has no connection and the server
    // offers no passes, so the user has to connect it by hand.
    QTest::newRow("no passes and no connection")
        << "claude" << QList<Found>{claudeIn, codexConnected} << State::Unavailable << true << "claude"
        << "Claude CLI is signed in. Open Details below to connect it to your workspace.";
    QTest::newRow("waiting for the pass") << "claude" << QList<Found>{claudeIn} << State::None << true << "claude"
                                          << "Checking your workspace account…";
    // Differs from the row above only in being offline, which changes the reason shown for the
    // missing pass.
    QTest::newRow("waiting for the workspace connection")
        << "claude" << QList<Found>{claudeIn} << State::None << false << "claude"
        << "Waiting for this app to connect to your workspace.";
    QTest::newRow("a refused account says nothing here")
        << "claude" << QList<Found>{claudeIn} << State::Refused << true << "claude" << QString();
}

void TestAssistantSelection::toolInUse() {
    QFETCH(QString, choice);
    QFETCH(QList<Found>, found);
    QFETCH(State, pass);
    QFETCH(bool, online);
    QFETCH(QString, kind);
    QFETCH(QString, detail);
    // Both values are stored before AssistantSettings is built, so it finds them in place.
    QSettings().setValue(QStringLiteral("tolvar/assistant/enabled"), true);
    QSettings().setValue(QStringLiteral("tolvar/assistant/choice"), choice);
    const AssistantSettings settings;
    AssistantTools tools(QStringLiteral("mcp.zarnith.example"), {}, nullptr);
    AssistantPass passPart(QStringLiteral("zarnith.example"), settings, nullptr);
    answerPass(passPart, pass);
    // Checks the helper itself: a row whose pass never reached its state would test the wrong
    // case.
    QCOMPARE(passPart.state(), pass);
    if (online) {
        // The function installed by answerPass() refers to a local variable of that call, which is
        // gone by now. It has to be replaced before setOnline(), which may ask for a pass.
        passPart.setFunctions({}, {});
        passPart.setOnline(true);
    }
    tools.settle(found);
    AssistantSelection selection(settings, tools, passPart);
    // The argument is the number of runs under way. With 0 the selection writes its own detail,
    // which the next checks read.
    selection.select(0);
    QCOMPARE(selection.kind(), kind);
    QCOMPARE(selection.detail(), detail);
    QCOMPARE(selection.hasTool(), !kind.isEmpty());
    if (!kind.isEmpty())
        QCOMPARE(selection.programPath(), QStringLiteral("/opt/tools/") + kind);
}

void TestAssistantSelection::statusCountsRuns() {
    QSettings().setValue(QStringLiteral("tolvar/assistant/enabled"), true);
    const AssistantSettings settings;
    AssistantTools tools(QStringLiteral("mcp.zarnith.example"), {}, nullptr);
    AssistantPass pass(QStringLiteral("zarnith.example"), settings, nullptr);
    tools.settle({tool(QStringLiteral("claude"), true, QStringLiteral("tolvar"))});
    AssistantSelection selection(settings, tools, pass);
    selection.select(0);
    // The tool is signed in and has its own connection, but the pass was never set online, so the
    // status names that as what is missing.
    QCOMPARE(selection.status({}, 0), QStringLiteral("Claude CLI: waiting for the workspace connection"));
    // Runs keep the detail they set.
    selection.setDetail(QStringLiteral("Last answered at 9:00 AM."));
    // With a run under way select() leaves the detail alone, where select(0) would have put its
    // own text there.
    selection.select(1);
    QCOMPARE(selection.detail(), QStringLiteral("Last answered at 9:00 AM."));
    // The name comes from the kind passed in, not from the tool in use, which is still Claude
    // here.
    QCOMPARE(selection.status(QStringLiteral("codex"), 1), QStringLiteral("Codex CLI: answering"));
    // The number of requests appears with three runs; with one run, as above, it is left out.
    QCOMPARE(selection.status(QStringLiteral("claude"), 3), QStringLiteral("Claude CLI: answering (3 requests)"));
}

TOLVAR_TEST_MAIN(TestAssistantSelection)
#include "tst_AssistantSelection.moc"
