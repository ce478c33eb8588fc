// The AI-integration page's rows of the local AI runner and its setup actions: choosing a program file, and the
// terminal windows that sign a tool in, connect it or open it, recorded by a stand-in terminal emulator.
#include <QDir>
#include <QDirIterator>
#include <QFile>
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

namespace {
const QString kSignedIn = QStringLiteral(R"({"loggedIn": true, "authMethod": "claude.ai"})");
const QString kUrl = QStringLiteral("https://mcp.zarnith.example/mcp");
// The same text covers each way a window can fail to open: no tool, a name that may not be put in
// a command, or no terminal emulator.
const QString kTerminalFailed = QStringLiteral(
    "The terminal window could not be opened from here. Copy the command and run it in a terminal yourself.");
const QString kTerminalOpened =
    QStringLiteral("A terminal window was opened. Finish the steps there; this page follows along.");

QStringList argumentsOf(const QJsonObject &call) {
    return call.value(QStringLiteral("arguments")).toVariant().toStringList();
}

// Looks a row up by its kind and not by position. An unknown kind gives an empty map, whose values
// read as empty or false.
QVariantMap rowOf(const TolvarAssistant &runner, const QString &kind) {
    for (const QVariant &row : runner.programs())
        if (row.toMap().value(QStringLiteral("kind")) == kind)
            return row.toMap();
    return {};
}
} // namespace

class TestTolvarAssistantSetup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void terminalArguments_data();
    void terminalArguments();
    void choosePath_data();
    void choosePath();
    void chosenFileUsedUntilCleared();
    void searchPathBeatsHome();
    void newestTieKeepsFirstListed();

    void rowsBeforeAndWithoutTools();
    void rowFollowsTheRecord();
    void heldPassMakesAnUnconnectedToolReady();

    void signInRunsInTerminal();
    void connectCommandsFollowTheList_data();
    void connectCommandsFollowTheList();
    void openProgramAsksTheListFirst_data();
    void openProgramAsksTheListFirst();
    void interpreterCharactersInPathStayOneArgument();
    void missingToolOrKindOpensNothing();

private:
    // Installs the tools (an empty sign-in answer removes the tool) and runs one check to its end.
    bool checkWith(TolvarAssistant &runner, const QString &claudeSignIn, const QString &claudeList,
                   const QString &codexSignIn = {}, const QString &codexList = {});
    // What the stand-in terminal emulator was asked to run, as commands, oldest window first.
    QList<QList<QStringList>> terminalWindows() const;

    QTemporaryDir m_settingsDir;
    std::unique_ptr<TestEnvironment> m_env;
    // One emulator serves all tests. Its record is deleted in init(), which is why a test can
    // expect its first window to be call number one.
    std::unique_ptr<FakeAiTool> m_terminal;
};

void TestTolvarAssistantSetup::initTestCase() {
    // Comes before any use of QSettings, since objects made earlier would keep the user's own
    // location.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_env = std::make_unique<TestEnvironment>();
    // Placed under the environment's data folder, so m_env has to exist first.
    m_terminal = std::make_unique<FakeAiTool>(QDir(m_env->dataDir()).filePath(QStringLiteral("terminal/emulator")));
    QVERIFY(m_terminal->isInstalled());
    // Set for the whole class, so that no test can reach a terminal installed on the machine. The
    // last test changes it for a moment and puts it back.
    qputenv("TOLVAR_TERMINAL", m_terminal->path().toUtf8());
}

void TestTolvarAssistantSetup::cleanupTestCase() {
    qunsetenv("TOLVAR_TERMINAL");
}

void TestTolvarAssistantSetup::init() {
    QSettings().clear();
    for (const QString &kind : {QStringLiteral("claude"), QStringLiteral("codex")})
        QFile::remove(FakeAiTool::homePath(kind));
    QFile::remove(m_terminal->path() + QStringLiteral(".calls.jsonl"));
}

bool TestTolvarAssistantSetup::checkWith(TolvarAssistant &runner, const QString &claudeSignIn,
                                         const QString &claudeList, const QString &codexSignIn,
                                         const QString &codexList) {
    // Both kinds are handled on every call. With the default arguments Codex has an empty sign-in
    // answer and is removed, so a test that names only Claude also gets a home folder without
    // Codex.
    for (const auto &[kind, signIn, list] : {std::tuple{QStringLiteral("claude"), claudeSignIn, claudeList},
                                             std::tuple{QStringLiteral("codex"), codexSignIn, codexList}}) {
        if (signIn.isEmpty())
            QFile::remove(FakeAiTool::homePath(kind));
        else if (!FakeAiTool::installTool(kind, signIn, list).isInstalled())
            return false;
    }
    runner.check();
    // False means that a tool could not be installed or that the check was still running after 60
    // seconds.
    return TestWait::until([&runner] { return !runner.isChecking(); }, 60000);
}

// Undoes the form in which commands reach the emulator: -e, the steps program, then for each
// command its number of arguments followed by the arguments. "-e steps 4 claude auth login
// --claudeai" gives one window with one command of four parts. The counts are what keeps an
// argument with spaces whole.
QList<QList<QStringList>> TestTolvarAssistantSetup::terminalWindows() const {
    QList<QList<QStringList>> windows;
    for (const QJsonObject &call : m_terminal->calls()) {
        QStringList arguments = argumentsOf(call);
        // The size is tested first because takeFirst() must not be called on an empty list. It
        // also removes the -e. One call of another form empties the whole result, so the
        // comparison fails instead of passing on a part.
        if (arguments.size() < 2 || arguments.takeFirst() != QStringLiteral("-e"))
            return {};
        // Drops the steps program, whose path is no part of the commands.
        arguments.removeFirst();
        QList<QStringList> commands;
        while (!arguments.isEmpty()) {
            // Each round consumes at least the count itself, so the loop ends even if the text is
            // not a number and reads as 0.
            const int count = arguments.takeFirst().toInt();
            commands.append(arguments.mid(0, count));
            arguments.remove(0, count);
        }
        windows.append(commands);
    }
    return windows;
}

// Expected command lines for the Windows command interpreter. An empty result means that no window
// may be opened, which covers both nothing to run and anything that could not be passed on
// unchanged.
void TestTolvarAssistantSetup::terminalArguments_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<QStringList>>("commands");
    QTest::addColumn<bool>("openProgram");
    QTest::addColumn<QString>("arguments");
    const QString claude = QStringLiteral(R"(C:\Users\user\.local\bin\claude.exe)");
    const QStringList signIn{QStringLiteral("auth"), QStringLiteral("login"), QStringLiteral("--claudeai")};
    // The doubled quotes are needed: given /k and a line with several quotes, the interpreter
    // strips the first and the last one. The outer pair is there to be stripped, and the quotes
    // around the path remain.
    QTest::newRow("sign in") << claude << QList<QStringList>{signIn} << false
                             << QStringLiteral(R"(/k ""C:\Users\user\.local\bin\claude.exe" auth login --claudeai")");
    const QString codex = QStringLiteral(R"(C:\Tools\codex.exe)");
    // Commands are joined with &, which runs the next whatever the previous one returned. The
    // program's path is repeated before each, and opening the program is the bare path at the end.
    QTest::newRow("connect and open")
        << codex
        << QList<QStringList>{{QStringLiteral("mcp"), QStringLiteral("add"), QStringLiteral("tolvar"),
                               QStringLiteral("--url"), kUrl},
                              {QStringLiteral("mcp"), QStringLiteral("login"), QStringLiteral("tolvar")}}
        << true
        << QStringLiteral(R"(/k ""C:\Tools\codex.exe" mcp add tolvar --url %1 & "C:\Tools\codex.exe" mcp login )"
                          R"(tolvar & "C:\Tools\codex.exe"")")
               .arg(kUrl);
    QTest::newRow("open alone") << codex << QList<QStringList>{} << true
                                << QStringLiteral(R"(/k ""C:\Tools\codex.exe"")");
    // No command and no wish to open the program leaves nothing for a window, although the path is
    // good.
    QTest::newRow("nothing to run") << codex << QList<QStringList>{} << false << QString();
    QTest::newRow("empty path") << QString() << QList<QStringList>{signIn} << false << QString();
    // Characters that the interpreter acts on, some of them even between quotes, or that would end
    // the quoted path or the line. The whole request is refused, not escaped. LF and CR get names
    // so that the row titles stay on one line.
    for (const QString &bad :
         {QStringLiteral("&"), QStringLiteral("%"), QStringLiteral("^"), QStringLiteral("\""), QStringLiteral("!"),
          QStringLiteral("|"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("\n"), QStringLiteral("\r")})
        QTest::addRow("path with %s", qPrintable(bad == QStringLiteral("\n")   ? QStringLiteral("LF")
                                                 : bad == QStringLiteral("\r") ? QStringLiteral("CR")
                                                                               : bad))
            << QStringLiteral(R"(C:\Tools %1 More\claude.exe)").arg(bad) << QList<QStringList>{signIn} << false
            << QString();
    // Arguments are held to a narrower set than the path, since they stand in the line without
    // quotes: a space would split one in two and an empty one would vanish. A letter outside ASCII
    // is refused as well.
    for (const QString &bad : {QStringLiteral("my server"), QStringLiteral("a&b"), QStringLiteral("100%"),
                               QStringLiteral("x^y"), QStringLiteral("\"q\""), QStringLiteral("é"), QString()})
        QTest::addRow("argument %s", qPrintable(bad))
            << claude << QList<QStringList>{{QStringLiteral("mcp"), QStringLiteral("login"), bad}} << false
            << QString();
    // A command without arguments is refused even though the program itself was to be opened, so a
    // faulty list does not shrink silently into a plain start.
    QTest::newRow("an empty command") << claude << QList<QStringList>{{}} << true << QString();
}

void TestTolvarAssistantSetup::terminalArguments() {
    QFETCH(QString, path);
    QFETCH(QList<QStringList>, commands);
    QFETCH(bool, openProgram);
    // A static function of its inputs, so the Windows form can be tested on a system that would
    // never run it.
    QTEST(TolvarAssistant::terminalArguments(path, commands, openProgram), "arguments");
}

// The file's name decides: the kind alone, or the kind followed by a hyphen and more, as in
// claude-code and claude-2.1.0. Other case, letters added directly, a space or the other tool's
// name are refused.
void TestTolvarAssistantSetup::choosePath_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    // The programs as Linux names them.
    QTest::newRow("claude") << "claude"
                            << "claude" << true;
    QTest::newRow("claude-code") << "claude"
                                 << "claude-code" << true;
    QTest::newRow("claude-2.1.0") << "claude"
                                  << "claude-2.1.0" << true;
    QTest::newRow("CLAUDE") << "claude"
                            << "CLAUDE" << false;
    QTest::newRow("node") << "claude"
                          << "node" << false;
    QTest::newRow("claudeish") << "claude"
                               << "claudeish" << false;
    QTest::newRow("claude code") << "claude"
                                 << "claude code" << false;
    QTest::newRow("codex for claude") << "claude"
                                      << "codex" << false;
    QTest::newRow("codex") << "codex"
                           << "codex" << true;
    // An empty name creates no file. The path then still ends in codex, so only the missing file
    // can be the reason for the refusal.
    QTest::newRow("missing file") << "codex"
                                  << "" << false;
}

void TestTolvarAssistantSetup::choosePath() {
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    // One folder for each row, so the program made for one name cannot be found by another.
    const QString folder = QDir(m_env->dataDir()).filePath(QStringLiteral("chosen/") + QTest::currentDataTag());
    QString path = folder + QStringLiteral("/codex");
    if (!name.isEmpty()) {
        FakeAiTool tool(folder + QLatin1Char('/') + name);
        QVERIFY(tool.isInstalled());
        path = tool.path();
    }
    const QString key = QStringLiteral("tolvar/assistant/") + kind + QStringLiteral("Path");
    // An earlier choice is stored first, to show that a refused file leaves it alone and an
    // accepted one replaces it.
    QSettings().setValue(key, QStringLiteral("/earlier/choice/claude.exe"));
    TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    QSignalSpy changed(&runner, &TolvarAssistant::changed);
    QCOMPARE(runner.choosePath(kind, QUrl::fromLocalFile(path)), accepted);
    // Announced in both cases: a refusal changes no path, but it does set the notice that the page
    // has to show.
    QVERIFY(changed.count() >= 1);
    if (accepted) {
        QCOMPARE(QSettings().value(key).toString(), path);
        QCOMPARE(runner.getNotice(), QString());
        // A new path says nothing yet about version or sign-in, so accepting it begins a check at
        // once. The wait lets that end before the runner is destroyed.
        QVERIFY(runner.isChecking());
        QTRY_VERIFY_WITH_TIMEOUT(!runner.isChecking(), 60000);
    } else {
        QCOMPARE(QSettings().value(key).toString(), QStringLiteral("/earlier/choice/claude.exe"));
        QCOMPARE(runner.getNotice(), QStringLiteral("That file is not the %1 program. Choose the file named %2.")
                                         .arg(TolvarAssistant::productName(kind), kind));
        // A refusal must not cost a check, as the program in use is still the same.
        QVERIFY(!runner.isChecking());
    }
}

// Takes one runner through choosing a file, two refused choices and clearing. A chosen file goes
// before the one in the home folder, and clearing brings the latter back without a restart.
void TestTolvarAssistantSetup::chosenFileUsedUntilCleared() {
    TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    QVERIFY(checkWith(runner, kSignedIn, QString()));
    // Outside the usual places, so only the choice can lead the runner to it.
    FakeAiTool chosen(QDir(m_env->dataDir()).filePath(QStringLiteral("by-hand/claude-code")));
    QVERIFY(chosen.isInstalled());
    QVERIFY(runner.choosePath(QStringLiteral("claude"), QUrl::fromLocalFile(chosen.path())));
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isChecking(), 60000);
    QVariantMap row = rowOf(runner, QStringLiteral("claude"));
    QCOMPARE(row.value(QStringLiteral("path")).toString(), QDir::toNativeSeparators(chosen.path()));
    QVERIFY(row.value(QStringLiteral("byHand")).toBool());

    // An unknown kind is turned down without a notice, since there is no row on the page it could
    // belong to. The address in the next call does set one: it is a known kind, but not a local
    // file.
    QVERIFY(!runner.choosePath(QStringLiteral("gemini"), QUrl::fromLocalFile(chosen.path())));
    QCOMPARE(runner.getNotice(), QString());
    QVERIFY(!runner.choosePath(QStringLiteral("claude"), QUrl(QStringLiteral("https://example.org/claude"))));
    QVERIFY(runner.getNotice().startsWith(QStringLiteral("That file is not the Claude Code program.")));
    // Removes the stored choice and the leftover notice and begins a check. The path is compared
    // after that check, which has to search again.
    runner.clearPath(QStringLiteral("claude"));
    QCOMPARE(runner.getNotice(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isChecking(), 60000);
    row = rowOf(runner, QStringLiteral("claude"));
    QCOMPARE(row.value(QStringLiteral("path")).toString(),
             QDir::toNativeSeparators(FakeAiTool::homePath(QStringLiteral("claude"))));
    // The mark must go together with the path, and the setting's key is removed altogether instead
    // of being left empty.
    QVERIFY(!row.value(QStringLiteral("byHand")).toBool());
    QVERIFY(!QSettings().contains(QStringLiteral("tolvar/assistant/claudePath")));
}

// Candidates are listed in order of preference: programs on PATH first, the home folder after
// them.
void TestTolvarAssistantSetup::searchPathBeatsHome() {
    const FakeAiTool home = FakeAiTool::installTool(QStringLiteral("claude"), kSignedIn, QString());
    const QString bin = QDir(m_env->dataDir()).filePath(QStringLiteral("search-path"));
    FakeAiTool onPath(bin + QStringLiteral("/claude"));
    FakeAiTool script(bin + QStringLiteral("/codex"));
    // A file of the tool's name that cannot be started is no program.
    QVERIFY(QFile::setPermissions(script.path(), QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY(home.isInstalled() && onPath.isInstalled() && script.isInstalled());
    const QByteArray path = qgetenv("PATH");
    // Put in front of the real PATH, so the test's folder is searched before anything installed on
    // the machine.
    qputenv("PATH", bin.toUtf8() + ':' + path);
    const TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    const QStringList claude = runner.candidatePaths(QStringLiteral("claude"));
    const QStringList codex = runner.candidatePaths(QStringLiteral("codex"));
    // Restored before the comparisons, because a failing one leaves the function at once and later
    // tests would inherit the changed PATH.
    qputenv("PATH", path);
    QCOMPARE(claude, (QStringList{onPath.path(), home.path()}));
    // The file of that name was found but may not be executed, and init() removed the one in the
    // home folder, so nothing is left.
    QCOMPARE(codex, QStringList());
}

// Two files with the same modification time leave no newest one. The first in the order of the
// folder listing must win, so a later file replaces it only if it is really newer.
void TestTolvarAssistantSetup::newestTieKeepsFirstListed() {
    const QString root = QDir(m_env->dataDir()).filePath(QStringLiteral("npm-tie"));
    // One value used for both files; taking the time anew for each could make them differ by a few
    // milliseconds.
    const QDateTime when = QDateTime::currentDateTime().addDays(-2);
    QStringList files;
    for (const QString &folder : {QStringLiteral("a"), QStringLiteral("b")}) {
        const QString file = root + QLatin1Char('/') + folder + QStringLiteral("/claude.exe");
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Set through the open file. Nothing is written to it, so closing does not change the time
        // again.
        QVERIFY(out.setFileTime(when, QFileDevice::FileModificationTime));
        files.append(file);
    }
    // Folder order depends on the file system and need not be alphabetical, so the expected winner
    // is read from a listing and not assumed to be folder a.
    QDirIterator listing(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    QVERIFY(listing.hasNext());
    const QString first = listing.next() + QStringLiteral("/claude.exe");
    QCOMPARE(TolvarAssistant::newest(root, QStringLiteral("claude.exe"), 1), first);
}

// The page needs its rows before the first check is done. They must read the same then as after a
// check that found nothing: two rows, Claude first, each offering the installation.
void TestTolvarAssistantSetup::rowsBeforeAndWithoutTools() {
    TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    // A failed comparison in here returns from the lambda only. It is still recorded, but the rest
    // of the test goes on.
    const auto expectNotInstalled = [&runner] {
        const QVariantList rows = runner.programs();
        QCOMPARE(rows.size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QVariantMap row = rows.at(i).toMap();
            QCOMPARE(row.value(QStringLiteral("kind")).toString(),
                     i == 0 ? QStringLiteral("claude") : QStringLiteral("codex"));
            QVERIFY(!row.value(QStringLiteral("found")).toBool());
            QCOMPARE(row.value(QStringLiteral("path")).toString(), QString());
            QCOMPARE(row.value(QStringLiteral("status")).toString(), QStringLiteral("Not installed"));
            QCOMPARE(row.value(QStringLiteral("button")).toString(), QStringLiteral("Install"));
            QCOMPARE(row.value(QStringLiteral("state")).toString(), QStringLiteral("not_installed"));
        }
    };
    expectNotInstalled();
    // Empty sign-in answers remove both programs, so this check runs to its end and finds neither.
    QVERIFY(checkWith(runner, QString(), QString()));
    expectNotInstalled();
    const QVariantMap claude = runner.programs().at(0).toMap();
    QCOMPARE(claude.value(QStringLiteral("stateText")).toString(),
             QStringLiteral("Claude Code was not found on this computer"));
    // The vendor's Linux line (the Windows one is the table's other row).
    QCOMPARE(claude.value(QStringLiteral("installCommand")).toString(),
             QStringLiteral("curl -fsSL https://claude.ai/install.sh | bash"));
    // Two commands on two lines, as neither is listed yet: the first adds the server under the
    // name tolvar, the second signs in to it. rowFollowsTheRecord shows the shorter form for a
    // listed one.
    QCOMPARE(
        claude.value(QStringLiteral("connectCommand")).toString(),
        QStringLiteral("claude mcp add --transport http --scope user tolvar %1\nclaude mcp login tolvar").arg(kUrl));
    const QVariantMap codex = runner.programs().at(1).toMap();
    QCOMPARE(codex.value(QStringLiteral("title")).toString(), QStringLiteral("ChatGPT (Codex)"));
    QCOMPARE(codex.value(QStringLiteral("subscription")).toString(), QStringLiteral("ChatGPT subscription"));
    QCOMPARE(codex.value(QStringLiteral("signInCommand")).toString(), QStringLiteral("codex login"));
    QCOMPARE(codex.value(QStringLiteral("installCommand")).toString(), QStringLiteral("npm install -g @openai/codex"));
    QVERIFY(codex.value(QStringLiteral("installUrl")).toString().endsWith(QStringLiteral("/codex/cli")));
    QCOMPARE(runner.getDetail(), QStringLiteral("Install Claude Code or Codex on this computer and sign in with your "
                                                "own subscription. The setup steps are below."));
}

// Gives the two tools opposite results in a single check and reads both rows: Claude is installed
// but signed out, Codex is connected. The runner has no pass function, so readiness depends on the
// tools alone.
void TestTolvarAssistantSetup::rowFollowsTheRecord() {
    TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    runner.setEnabled(true);
    // Switching on has begun a check of its own. It is waited out, so the check that follows sees
    // the tools installed for it.
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isChecking(), 60000);
    // The workspace is listed under another name. It is recognised by its address, so the row
    // counts as listed and its command signs in to mine and does not add a second entry.
    const QString list = QStringLiteral("mine: %1 (HTTP) - ✗ Failed to connect\n").arg(kUrl);
    QVERIFY(checkWith(runner, QStringLiteral(R"({"loggedIn": false, "authMethod": "claude.ai"})"), list,
                      QStringLiteral("Logged in using ChatGPT"), QStringLiteral("tolvar  %1  enabled\n").arg(kUrl)));
    const QVariantMap claude = rowOf(runner, QStringLiteral("claude"));
    QCOMPARE(claude.value(QStringLiteral("status")).toString(), QStringLiteral("Not connected"));
    // Claude lacks both the sign-in and the connection; signing in comes first, as the button
    // shows.
    QCOMPARE(claude.value(QStringLiteral("button")).toString(), QStringLiteral("Sign in"));
    QCOMPARE(claude.value(QStringLiteral("state")).toString(), QStringLiteral("not_signed_in"));
    QCOMPARE(claude.value(QStringLiteral("version")).toString(), QStringLiteral("2.1.0"));
    QVERIFY(claude.value(QStringLiteral("listed")).toBool());
    QCOMPARE(claude.value(QStringLiteral("connectCommand")).toString(), QStringLiteral("claude mcp login mine"));
    QCOMPARE(claude.value(QStringLiteral("signInCommand")).toString(), QStringLiteral("claude auth login --claudeai"));
    const QVariantMap codex = rowOf(runner, QStringLiteral("codex"));
    QCOMPARE(codex.value(QStringLiteral("status")).toString(), QStringLiteral("Connected"));
    QCOMPARE(codex.value(QStringLiteral("button")).toString(), QStringLiteral("Open"));
    QCOMPARE(codex.value(QStringLiteral("state")).toString(), QStringLiteral("ready"));
    QCOMPARE(codex.value(QStringLiteral("stateText")).toString(), QStringLiteral("Ready"));
    // No pass function: the tool's own connection makes it ready and the one in use.
    QVERIFY(codex.value(QStringLiteral("ready")).toBool());
    // Only a ready tool can be the one in use, so the signed-out Claude is passed over even though
    // its row comes first.
    QVERIFY(codex.value(QStringLiteral("inUse")).toBool());
    QVERIFY(!claude.value(QStringLiteral("inUse")).toBool());
}

// A pass replaces the tool's own connection: Claude is signed in but lists no server, and is ready
// all the same. The state still names the missing connection, so state and readiness have to be
// read separately.
void TestTolvarAssistantSetup::heldPassMakesAnUnconnectedToolReady() {
    TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    // The second accepted form of token, with its 43 characters after the prefix. One of another
    // length would not be held and the row would not become ready.
    const QString token = QStringLiteral("k7crm_") + QString(43, QLatin1Char('b'));
    runner.setPassFunctions([token](PassCompletion done) { done(200, kUrl, token, 3600, QString()); }, [] {});
    runner.setOnline(true);
    runner.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isChecking(), 60000);
    QVERIFY(checkWith(runner, kSignedIn, QString()));
    QTRY_COMPARE(runner.passState(), TolvarAssistant::PassState::Held);
    const QVariantMap claude = rowOf(runner, QStringLiteral("claude"));
    QVERIFY(claude.value(QStringLiteral("ready")).toBool());
    QCOMPARE(claude.value(QStringLiteral("state")).toString(), QStringLiteral("not_connected"));
    QCOMPARE(claude.value(QStringLiteral("stateText")).toString(),
             QStringLiteral("Signed in, not connected to your workspace yet"));
    // The page must not ask for a step that the held pass makes unnecessary.
    QVERIFY(!claude.value(QStringLiteral("needsConnect")).toBool());
    QVERIFY(claude.value(QStringLiteral("inUse")).toBool());
}

// Goes through a sign-in twice over: first what the emulator was asked to run, then the recorded
// command itself, started here to see that it really reaches the tool.
void TestTolvarAssistantSetup::signInRunsInTerminal() {
    // An API key in the environment could make the tool use that in place of the subscription, so
    // it must not be handed on to the window.
    qputenv("ANTHROPIC_API_KEY", "sk-secret");
    TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    QVERIFY(checkWith(runner, QStringLiteral(R"({"loggedIn": false})"), QString()));
    const QString claude = FakeAiTool::homePath(QStringLiteral("claude"));
    // The check has already left its probes in the record, so the call from the window is
    // recognised by the increase.
    const qsizetype callsBefore = FakeAiTool::callsAt(claude).size();
    QVERIFY(runner.openSignIn(QStringLiteral("claude")));
    // Only needed while the window is being opened. It is removed before the comparisons, any of
    // which may end the test early.
    qunsetenv("ANTHROPIC_API_KEY");
    QCOMPARE(runner.getNotice(), kTerminalOpened);
    // Opening a window starts a countdown to a new check together with its timer, which is how the
    // page notices the sign-in by itself.
    QCOMPARE(runner.recheckCountdown(), 16);
    QVERIFY(runner.findChild<QTimer *>(QStringLiteral("quickRecheckTimer"))->isActive());

    // The emulator is a process of its own and writes its record some time after openSignIn() has
    // returned.
    QTRY_COMPARE(m_terminal->calls().size(), 1);
    const QJsonObject window = m_terminal->calls().constFirst();
    QCOMPARE(window.value(QStringLiteral("cwd")).toString(), TolvarAssistant::runFolder());
    QVERIFY(!window.value(QStringLiteral("environment")).toObject().contains(QStringLiteral("ANTHROPIC_API_KEY")));
    // Read from the outside in: one window, holding one command, made of four arguments.
    QCOMPARE(terminalWindows(), (QList<QList<QStringList>>{{{claude, QStringLiteral("auth"), QStringLiteral("login"),
                                                             QStringLiteral("--claudeai")}}}));

    // What the window runs: the steps program runs the tool's command and then waits for the user, who has
    // closed its input here.
    QStringList inWindow = argumentsOf(window).mid(1);
    QProcess steps;
    // What is left after -e is the steps program followed by its arguments, so the first entry is
    // started and the others are passed to it.
    steps.start(inWindow.takeFirst(), inWindow);
    // Ends the input that the steps program waits for after the command. With the channel open it
    // would sit there until the wait below gave up.
    steps.closeWriteChannel();
    QVERIFY(steps.waitForFinished(30000));
    QCOMPARE(steps.exitCode(), 0);
    const QList<QJsonObject> calls = FakeAiTool::callsAt(claude);
    // Exactly one more call: the command is neither skipped nor repeated.
    QCOMPARE(calls.size(), callsBefore + 1);
    QCOMPARE(argumentsOf(calls.constLast()),
             (QStringList{QStringLiteral("auth"), QStringLiteral("login"), QStringLiteral("--claudeai")}));

    // A second window restarts the countdown.
    runner.findChild<QTimer *>(QStringLiteral("quickRecheckTimer"))->stop();
    QVERIFY(runner.openSignIn(QStringLiteral("claude")));
    QCOMPARE(runner.recheckCountdown(), 16);
    QTRY_COMPARE(m_terminal->calls().size(), 2);
}

// What has to be run depends on the tool's own list: a server not listed is added and then signed
// in to, a listed one is only signed in to.
void TestTolvarAssistantSetup::connectCommandsFollowTheList_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QList<QStringList>>("commands");
    QTest::addColumn<bool>("opened");
    const QStringList add{
        QStringLiteral("mcp"),     QStringLiteral("add"),  QStringLiteral("--transport"), QStringLiteral("http"),
        QStringLiteral("--scope"), QStringLiteral("user"), QStringLiteral("tolvar"),      kUrl};
    const QStringList login{QStringLiteral("mcp"), QStringLiteral("login"), QStringLiteral("tolvar")};
    QTest::newRow("not listed") << QString() << QList<QStringList>{add, login} << true;
    QTest::newRow("listed as tolvar, not connected")
        << QStringLiteral("tolvar: %1 (HTTP) - ✗ Failed to connect\n").arg(kUrl) << QList<QStringList>{login} << true;
    // The name from the list would have to go into the command, and one with a space is not
    // accepted there, just like "my server" in terminalArguments. No window opens, and the notice
    // offers copying instead.
    QTest::newRow("listed under a name with a space")
        << QStringLiteral("my server: %1 (HTTP) - ✗ Failed to connect\n").arg(kUrl) << QList<QStringList>{} << false;
}

void TestTolvarAssistantSetup::connectCommandsFollowTheList() {
    QFETCH(QString, list);
    QFETCH(QList<QStringList>, commands);
    QFETCH(bool, opened);
    TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    QVERIFY(checkWith(runner, kSignedIn, list));
    QCOMPARE(runner.openConnect(QStringLiteral("claude")), opened);
    // The notice always changes along with the result, so the page has something to show in both
    // cases.
    QCOMPARE(runner.getNotice(), opened ? kTerminalOpened : kTerminalFailed);
    if (!opened)
        return;
    const QString claude = FakeAiTool::homePath(QStringLiteral("claude"));
    QList<QStringList> expected;
    // The rows leave out the program, whose path is known only at run time. It goes in front of
    // each command, as the emulator receives it.
    for (const QStringList &command : commands)
        expected.append(QStringList{claude} + command);
    QTRY_COMPARE(terminalWindows(), QList<QList<QStringList>>{expected});
}

// The first list is what the check saw, the second what the tool answers when the program is
// opened. Where they differ, the later one has to decide.
void TestTolvarAssistantSetup::openProgramAsksTheListFirst_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("listLater");
    QTest::addColumn<QList<QStringList>>("commands");
    QTest::addColumn<QString>("notice");
    const QString failing = QStringLiteral("mine: %1 (HTTP) - ✗ Failed to connect\n").arg(kUrl);
    const QString connected = QStringLiteral("mine: %1 (HTTP) - ✓ Connected\n").arg(kUrl);
    const QStringList loginMine{QStringLiteral("mcp"), QStringLiteral("login"), QStringLiteral("mine")};
    QTest::newRow("connected") << connected << connected << QList<QStringList>{}
                               << "Claude CLI was opened in its own window.";
    // The connection was made since the check. Going by the old record would run a login that is
    // no longer needed.
    QTest::newRow("listed, connected by now")
        << failing << connected << QList<QStringList>{} << "Claude CLI was opened in its own window.";
    // Signs in under the name found in the list and not under tolvar, then opens the program.
    QTest::newRow("listed, still not connected")
        << failing << failing << QList<QStringList>{loginMine} << QString(kTerminalOpened);
    // With nothing listed there is no name to sign in to, so both steps come first and the program
    // opens after them in the same window.
    QTest::newRow("not listed") << QString() << QString()
                                << QList<QStringList>{{QStringLiteral("mcp"), QStringLiteral("add"),
                                                       QStringLiteral("--transport"), QStringLiteral("http"),
                                                       QStringLiteral("--scope"), QStringLiteral("user"),
                                                       QStringLiteral("tolvar"), kUrl},
                                                      {QStringLiteral("mcp"), QStringLiteral("login"),
                                                       QStringLiteral("tolvar")}}
                                << QString(kTerminalOpened);
}

void TestTolvarAssistantSetup::openProgramAsksTheListFirst() {
    QFETCH(QString, list);
    QFETCH(QString, listLater);
    QFETCH(QList<QStringList>, commands);
    QFETCH(QString, notice);
    TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    QVERIFY(checkWith(runner, kSignedIn, list));
    const QString claude = FakeAiTool::homePath(QStringLiteral("claude"));
    // Replaced after the check, so the runner's record still holds the first list and only a new
    // question to the tool can bring the second.
    FakeAiTool::installTool(QStringLiteral("claude"), kSignedIn, listLater);
    // True says that the opening is under way. The window may follow later, once the tool has
    // answered.
    QVERIFY(runner.openProgram(QStringLiteral("claude")));
    // Only the row "listed, connected by now" meets this. It shows the notice that fills the time
    // until the tool's answer.
    if (!list.isEmpty() && list != listLater)
        QCOMPARE(runner.getNotice(), QStringLiteral("Opening Claude CLI…"));
    QList<QStringList> expected;
    for (const QStringList &command : commands)
        expected.append(QStringList{claude} + command);
    // The bare program always comes last, so the user ends up in it after any steps, or at once
    // when there are none.
    expected.append(QStringList{claude});
    QTRY_COMPARE(terminalWindows(), QList<QList<QStringList>>{expected});
    QCOMPARE(runner.getNotice(), notice);
    // Re-checks follow only a window that had steps to run.
    QCOMPARE(runner.findChild<QTimer *>(QStringLiteral("quickRecheckTimer"))->isActive(), !commands.isEmpty());
    // A check may still be going on; it is left to finish before the runner goes out of scope.
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isChecking(), 60000);
}

// The Windows form refuses such a path, as terminalArguments shows, but here no interpreter reads
// the line. The name has to arrive unchanged and unsplit.
void TestTolvarAssistantSetup::interpreterCharactersInPathStayOneArgument() {
    // The terminal runs argument vectors: a folder named with a command interpreter's characters stays one
    // argument, and the window opens.
    FakeAiTool chosen(QDir(m_env->dataDir()).filePath(QStringLiteral("Tools & More \"%x%\"/claude")));
    QVERIFY(chosen.isInstalled());
    // Made directly and not by installTool(), so it has to be given its sign-in answer here for
    // the check to find it signed in.
    chosen.answer({QStringLiteral("auth"), QStringLiteral("status")}, kSignedIn);
    // Written straight to the settings, which is what a runner started after an earlier choice
    // would find.
    QSettings().setValue(QStringLiteral("tolvar/assistant/claudePath"), chosen.path());
    TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    runner.check();
    QTRY_VERIFY_WITH_TIMEOUT(runner.isChecked(), 60000);
    // value(0) gives a default entry if nothing was found, so the comparison fails cleanly instead
    // of reading past the end.
    QCOMPARE(runner.found().value(0).path, chosen.path());
    QVERIFY(runner.openSignIn(QStringLiteral("claude")));
    QTRY_COMPARE(m_terminal->calls().size(), 1);
    QCOMPARE(terminalWindows(), (QList<QList<QStringList>>{{{chosen.path(), QStringLiteral("auth"),
                                                             QStringLiteral("login"), QStringLiteral("--claudeai")}}}));
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isChecking(), 60000);
}

// Collects the requests that must open nothing: a tool not installed, an unknown kind, a kind in
// the wrong case and a system without a terminal.
void TestTolvarAssistantSetup::missingToolOrKindOpensNothing() {
    TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    QVERIFY(checkWith(runner, QString(), QString()));
    QVERIFY(!runner.openSignIn(QStringLiteral("claude")));
    QCOMPARE(runner.getNotice(), kTerminalFailed);
    // Created after the first refusal, so that only the three calls below are counted. None of
    // them may announce a change or begin a check.
    QSignalSpy changed(&runner, &TolvarAssistant::changed);
    QVERIFY(!runner.openProgram(QStringLiteral("codex")));
    QVERIFY(!runner.openSignIn(QStringLiteral("gemini")));
    // Kinds are compared with their case: "Claude" is not "claude" and clears nothing.
    runner.clearPath(QStringLiteral("Claude"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!runner.isChecking());

    // Without a terminal emulator on the system the window cannot open either.
    QVERIFY(checkWith(runner, kSignedIn, QString()));
    qputenv("TOLVAR_TERMINAL", "no-such-terminal-program");
    const bool opened = runner.openSignIn(QStringLiteral("claude"));
    // Put back before the result is checked, so a failure here cannot leave later code with a
    // terminal that does not exist.
    qputenv("TOLVAR_TERMINAL", m_terminal->path().toUtf8());
    QVERIFY(!opened);
    QCOMPARE(runner.getNotice(), kTerminalFailed);
    QVERIFY(m_terminal->calls().isEmpty());
    // No result is compared. The call only has to return in a test process that has no graphical
    // interface.
    runner.copy(QStringLiteral("claude auth login --claudeai"));
}

TOLVAR_TEST_GUILESS_MAIN(TestTolvarAssistantSetup)
#include "tst_TolvarAssistantSetup.moc"
