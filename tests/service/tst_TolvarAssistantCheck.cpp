// How the local AI runner reads the tools' probe answers, finds their program files and recognises the
// maker's tool server.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "service/TolvarAssistant.hpp"
#include "service/TolvarAssistantPlatform.hpp"
#include "service/TolvarServiceConfig.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/assistant/FakeAiTool.hpp"

namespace {
// Creates an empty file with its parent folders; one that already exists is emptied, because
// WriteOnly truncates. The time is set while the file is still open, which setFileTime requires.
// Without a valid time the file keeps the moment of its creation. False means the file could not
// be opened or the time not set, so callers wrap the call in QVERIFY.
bool touch(const QString &path, const QDateTime &modified = QDateTime()) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return !modified.isValid() || file.setFileTime(modified, QFileDevice::FileModificationTime);
}
} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot of the same name. The parsing and path tests call the runner's functions
// directly, while the last three start whole checks against fake tools. Settings are wiped before
// each run, but the files folder is kept, so every test that writes there needs a subfolder of its
// own.
class TestTolvarAssistantCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void claudeSignedIn_data();
    void claudeSignedIn();
    void codexSignedIn_data();
    void codexSignedIn();
    void connectionNameFromList_data();
    void connectionNameFromList();
    void toolServerUrl_data();
    void toolServerUrl();

    void newestPicksLatestWithinDepth();
    void codexPathFromEnvironment();
    void claudeFromAppDataFolders();
    void linuxInstallPlaces_data();
    void linuxInstallPlaces();
    void installCommandsOfEachSystem();
    void pathByHandWinsWhileItExists();
    void hangingListProbeIsKilled();
    void newerCheckReplacesOlder();

private:
    // Members are destroyed in reverse order, so the test environment goes first, while both
    // temporary folders still exist.
    QTemporaryDir m_settingsDir;
    QTemporaryDir m_files;
    std::unique_ptr<TestEnvironment> m_env;
};

// Redirects settings before any QSettings object exists, since setPath does not affect objects
// already made. Without it, the clear() in init() would wipe the real settings of whoever runs the
// tests.
void TestTolvarAssistantCheck::initTestCase() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_env = std::make_unique<TestEnvironment>();
}

// Runs before every test and also before every data row. A path stored by
// pathByHandWinsWhileItExists would otherwise still be there for the checks that follow it.
void TestTolvarAssistantCheck::init() {
    QSettings().clear();
}

// The expected rule has two parts. A boolean loggedIn decides, and when it is absent the exit code
// does, with 0 meaning signed in. On top of that, authMethod must be present and must not name an
// API key, the console or none.
void TestTolvarAssistantCheck::claudeSignedIn_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("logged in") << QByteArray(R"({"loggedIn": true, "authMethod": "claude.ai"})") << 0 << true;
    // Text ahead of the object has to be skipped, so the output as a whole cannot be handed to a
    // JSON parser.
    QTest::newRow("warning line before the object")
        << QByteArray("Warning: update available\n{\"loggedIn\": true, \"authMethod\": \"oauth_token\"}\n") << 0
        << true;
    // Exit code 0 alone would mean signed in, so this row shows that an explicit false outranks
    // it.
    QTest::newRow("loggedIn false decides")
        << QByteArray(R"({"loggedIn": false, "authMethod": "claude.ai"})") << 0 << false;
    // This row and the next differ in the exit code alone, which therefore decides between true
    // and false.
    QTest::newRow("no loggedIn, exit 0") << QByteArray(R"({"authMethod": "claude.ai"})") << 0 << true;
    QTest::newRow("no loggedIn, exit 1") << QByteArray(R"({"authMethod": "claude.ai"})") << 1 << false;
    // A string is not a boolean, so the exit code 1 decides. Reading "yes" as true would turn the
    // result around.
    QTest::newRow("loggedIn as text is ignored")
        << QByteArray(R"({"loggedIn": "yes", "authMethod": "x"})") << 1 << false;
    // Both loggedIn and the exit code speak for a signed-in user here, so the method alone causes
    // the refusal. The same goes for the two rows below.
    QTest::newRow("api key method even when logged in")
        << QByteArray(R"({"loggedIn": true, "authMethod": "API_key"})") << 0 << false;
    QTest::newRow("console method") << QByteArray(R"({"loggedIn": true, "authMethod": "Console"})") << 0 << false;
    QTest::newRow("method none") << QByteArray(R"({"loggedIn": true, "authMethod": "none"})") << 0 << false;
    // Exit code 0 passes the first part of the rule, and the missing method still makes the result
    // false.
    QTest::newRow("no method, exit 0") << QByteArray(R"({"other": 1})") << 0 << false;
    QTest::newRow("empty object") << QByteArray("{}") << 0 << false;
    QTest::newRow("no braces") << QByteArray("Logged in") << 0 << false;
    // The closing brace is at index 0 and the opening one at index 2, so cutting from the first
    // "{" to the last "}" would give a negative length.
    QTest::newRow("braces the wrong way") << QByteArray("} {") << 0 << false;
    // The answer breaks off before its closing brace. The loggedIn value already seen must not
    // count.
    QTest::newRow("broken JSON") << QByteArray(R"({"loggedIn": true,)") << 0 << false;
}

void TestTolvarAssistantCheck::claudeSignedIn() {
    QFETCH(QByteArray, output);
    QFETCH(int, exitCode);
    // QTEST compares the result with the named column of the current row.
    QTEST(TolvarAssistant::claudeSignedIn(output, exitCode), "signedIn");
}

void TestTolvarAssistantCheck::codexSignedIn_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("signedIn");
    // Plain literals work in these rows because Qt Test stores a streamed char pointer as a
    // QString. The QByteArray columns above need the explicit type.
    QTest::newRow("ChatGPT account") << "Logged in using ChatGPT" << true;
    QTest::newRow("any case") << "LOGGED IN as someone" << true;
    // Contains "logged in" once case is ignored, as the row above demands, so a simple search for
    // these words would wrongly accept it.
    QTest::newRow("not logged in") << "Not logged in" << false;
    // Begins just like the accepted ChatGPT row. What follows "Logged in" has to be looked at too.
    QTest::newRow("api key") << "Logged in using an API key - sk-proj-***" << false;
    QTest::newRow("nothing") << "" << false;
}

void TestTolvarAssistantCheck::codexSignedIn() {
    QFETCH(QString, output);
    QTEST(TolvarAssistant::codexSignedIn(output), "signedIn");
}

// Each row holds one listing and two expected names: "listed" is the first entry with the tool
// server's address in whatever state, "connected" the first such entry that also works. An empty
// string means no such entry.
void TestTolvarAssistantCheck::connectionNameFromList_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("connected");
    const QString url = QStringLiteral("https://mcp.zarnith.example/mcp");
    // The failing entry comes first, so the two answers differ: "old" is listed, "tolvar" is
    // connected. The spaces around "tolvar" must be trimmed. A single arg() call fills both %1
    // places.
    QTest::newRow("claude: failing entry first, connected second")
        << "claude"
        << QStringLiteral("Checking MCP server health...\n\nold: %1 (HTTP) - ✗ Failed to connect\n"
                          "  tolvar : %1 (HTTP) - ✓ Connected\n")
               .arg(url)
        << "old"
        << "tolvar";
    // The word "Connected" does occur after a dash, but followed by "? no". Finding the word
    // somewhere in the line is not enough.
    QTest::newRow("claude: needs auth is not connected")
        << "claude" << QStringLiteral("tolvar: %1 (HTTP) - ⚠ Needs authentication - Connected? no\n").arg(url)
        << "tolvar"
        << "";
    // The first line is connected but belongs to another host, and the second has the right host
    // with a lower-case state. Neither may supply a connected name, though the second is still
    // listed.
    QTest::newRow("claude: other hosts and lower-case connected are ignored")
        << "claude"
        << QStringLiteral("files: https://mcp.other.example/mcp (HTTP) - ✓ Connected\n"
                          "tolvar: %1 (HTTP) - ✓ connected\n")
               .arg(url)
        << "tolvar"
        << "";
    QTest::newRow("claude: a line starting with the separator has no name")
        << "claude" << QStringLiteral(": %1 - Connected\n").arg(url) << ""
        << "";
    QTest::newRow("claude: name with a space")
        << "claude" << QStringLiteral("my server: %1 - Connected\n").arg(url) << "my server"
        << "my server";
    // Codex prints columns without a colon, so the name is the first column. The heading line has
    // no address and is passed over. "disabled" still yields a listed name, and "enabled" makes
    // "backup" the connected one.
    QTest::newRow("codex: disabled counts as listed only")
        << "codex" << QStringLiteral("Name    Url    Status\ntolvar  %1  disabled\nbackup  %1  enabled\n").arg(url)
        << "tolvar"
        << "backup";
    QTest::newRow("codex: not logged in")
        << "codex" << QStringLiteral("tolvar  %1  Not logged in\n").arg(url) << "tolvar"
        << "";
    QTest::newRow("codex: no entry") << "codex" << QStringLiteral("docs  https://example.org/mcp  enabled\n") << ""
                                     << "";
}

void TestTolvarAssistantCheck::connectionNameFromList() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    const TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    // The last argument selects the question: false accepts any entry for the tool server, true
    // demands a connected one. If this comparison fails, the test returns and the second is not
    // reached for that row.
    QTEST(runner.connectionNameFromList(kind, text, false), "listed");
    QTEST(runner.connectionNameFromList(kind, text, true), "connected");
}

// Accepted is https with the host "mcp.zarnith.example", or one extra label after "mcp", and the
// path /mcp. The refused rows each break one part of this, so a failing row names the part that
// has changed.
void TestTolvarAssistantCheck::toolServerUrl_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("tool server") << "https://mcp.zarnith.example/mcp" << true;
    QTest::newRow("one label between") << "https://mcp.eu-1.zarnith.example/mcp" << true;
    QTest::newRow("two labels between") << "https://mcp.a.b.zarnith.example/mcp" << false;
    QTest::newRow("host case is normalised") << "https://MCP.EU.zarnith.example/mcp" << true;
    QTest::newRow("underscore in the label between") << "https://mcp.e_u.zarnith.example/mcp" << false;
    QTest::newRow("http") << "http://mcp.zarnith.example/mcp" << false;
    // 443 is the default port of https and leads to the same server, yet an address that spells it
    // out is refused.
    QTest::newRow("explicit 443") << "https://mcp.zarnith.example:443/mcp" << false;
    QTest::newRow("user information") << "https://u@mcp.zarnith.example/mcp" << false;
    QTest::newRow("other path") << "https://mcp.zarnith.example/mcp/" << false;
    // %6D is the encoded letter "m", so the path decodes to /mcp and has to match.
    QTest::newRow("encoded path") << "https://mcp.zarnith.example/%6Dcp" << true;
    QTest::newRow("query") << "https://mcp.zarnith.example/mcp?x=1" << false;
    QTest::newRow("fragment") << "https://mcp.zarnith.example/mcp#x" << false;
    // Starts with the complete correct host name, so a comparison that is not tied to the end of
    // the host would accept it.
    QTest::newRow("lookalike domain") << "https://mcp.zarnith.example.evil.test/mcp" << false;
    // An "x" stands where the dot belongs. A pattern with an unescaped dot would match this host.
    QTest::newRow("other domain") << "https://mcp.zarnithxexample/mcp" << false;
    QTest::newRow("not the mcp host") << "https://api.zarnith.example/mcp" << false;
}

void TestTolvarAssistantCheck::toolServerUrl() {
    QFETCH(QString, url);
    const TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    QTEST(runner.isToolServerUrl(url), "accepted");
}

// The deeper a file lies, the newer it is, so each larger depth limit can change the answer. Times
// are set explicitly because files made in quick succession could end up with equal ones.
void TestTolvarAssistantCheck::newestPicksLatestWithinDepth() {
    const QString root = m_files.filePath(QStringLiteral("npm"));
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    QVERIFY(touch(root + QStringLiteral("/1.0/claude.exe"), base));
    QVERIFY(touch(root + QStringLiteral("/2.0/bin/claude.exe"), base.addSecs(60)));
    QVERIFY(touch(root + QStringLiteral("/3.0/a/b/c/d/claude.exe"), base.addSecs(120)));
    // Depth counts the folders below the root: 1.0/claude.exe needs 1, 2.0/bin/claude.exe needs 2
    // and 3.0/a/b/c/d/claude.exe needs 5. Limit 0 therefore finds nothing, limit 4 stops at the
    // second file, and limit 5 reaches the newest.
    QCOMPARE(TolvarAssistant::newest(root, QStringLiteral("claude.exe"), 0), QString());
    QCOMPARE(TolvarAssistant::newest(root, QStringLiteral("claude.exe"), 1), root + QStringLiteral("/1.0/claude.exe"));
    QCOMPARE(TolvarAssistant::newest(root, QStringLiteral("claude.exe"), 4),
             root + QStringLiteral("/2.0/bin/claude.exe"));
    QCOMPARE(TolvarAssistant::newest(root, QStringLiteral("claude.exe"), 5),
             root + QStringLiteral("/3.0/a/b/c/d/claude.exe"));
    QCOMPARE(TolvarAssistant::newest(m_files.filePath(QStringLiteral("missing")), QStringLiteral("claude.exe"), 4),
             QString());
    // QDir treats an empty path as the current folder, so an empty root must give an empty result
    // and not a search there.
    QCOMPARE(TolvarAssistant::newest(QString(), QStringLiteral("claude.exe"), 4), QString());
}

// The Windows row of the platform table, read with an environment of its own.
void TestTolvarAssistantCheck::codexPathFromEnvironment() {
    const QString cmd = m_files.filePath(QStringLiteral("codex/codex.cmd"));
    const QString exe = m_files.filePath(QStringLiteral("codex/CODEX.EXE"));
    // Both files exist, so the .cmd file is turned down for its name and not because it is
    // missing.
    QVERIFY(touch(cmd));
    QVERIFY(touch(exe));
    // Builds an environment holding this one variable, so nothing set on the machine running the
    // test can add a path.
    const auto withCodexPath = [this](const QString &value) {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("CODEX_CLI_PATH"), value);
        return assistant::candidatePaths(assistant::windowsTools(), QStringLiteral("codex"), m_files.path(),
                                         environment);
    };
    QCOMPARE(withCodexPath(cmd), QStringList());
    QCOMPARE(withCodexPath(exe), QStringList{exe});
    // Backslashes in the variable come back as forward slashes, which keeps the result comparable
    // with Qt's own paths.
    QCOMPARE(withCodexPath(QString(exe).replace(QLatin1Char('/'), QLatin1Char('\\'))), QStringList{exe});
    // An unknown tool gives an empty list.
    QCOMPARE(assistant::candidatePaths(assistant::windowsTools(), QStringLiteral("gemini"), m_files.path(), {}),
             QStringList());
}

void TestTolvarAssistantCheck::claudeFromAppDataFolders() {
    const QString local = m_files.filePath(QStringLiteral("local"));
    const QString roaming = m_files.filePath(QStringLiteral("roaming"));
    const QString winget = local + QStringLiteral("/Microsoft/WinGet/Links/claude.exe");
    const QString npm = roaming + QStringLiteral("/npm/node_modules/@anthropic-ai/claude-code/bin/claude.exe");
    const QString desktop = roaming + QStringLiteral("/Claude/claude-code/2.1.0/claude.exe");
    QVERIFY(touch(winget) && touch(npm) && touch(desktop));
    QProcessEnvironment environment;
    // One variable gets backslashes and the other keeps forward slashes; the expected paths have
    // forward slashes in both cases.
    environment.insert(QStringLiteral("LOCALAPPDATA"), QString(local).replace(QLatin1Char('/'), QLatin1Char('\\')));
    environment.insert(QStringLiteral("APPDATA"), roaming);
    const auto claude = [this](const QProcessEnvironment &environment) {
        return assistant::candidatePaths(assistant::windowsTools(), QStringLiteral("claude"), m_files.path(),
                                         environment);
    };
    // The order of the list is part of the expectation. The extra parentheses keep the
    // preprocessor from splitting the macro's arguments at the commas inside the braces.
    QCOMPARE(claude(environment), (QStringList{winget, npm, desktop}));
    environment.remove(QStringLiteral("LOCALAPPDATA"));
    QCOMPARE(claude(environment), (QStringList{npm, desktop}));
    // The files are still on disk, but without either variable no folder is known, so nothing may
    // be found.
    environment.remove(QStringLiteral("APPDATA"));
    QCOMPARE(claude(environment), QStringList());
}

// The Linux row: the tools' own program names where their Linux installers put them, in the order tried.
void TestTolvarAssistantCheck::linuxInstallPlaces_data() {
    // Paths in "files" and "expected" are short forms that the test turns into real ones. An empty
    // "npmrc" means npm's prefix comes from the environment; otherwise the text becomes the user's
    // .npmrc.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("npmrc");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("claude on the search path first") << "claude" << QStringList{"path/claude", "home/.local/bin/claude"}
                                                     << "" << QStringList{"path/claude", "home/.local/bin/claude"};
    QTest::newRow("claude's local install")
        << "claude" << QStringList{"home/.claude/local/claude"} << "" << QStringList{"home/.claude/local/claude"};
    QTest::newRow("claude under npm's prefix from the environment")
        << "claude" << QStringList{"prefix/bin/claude"} << "" << QStringList{"prefix/bin/claude"};
    QTest::newRow("codex under npm's prefix from .npmrc")
        << "codex" << QStringList{"rc-prefix/bin/codex"} << "prefix=~/rc-prefix" << QStringList{"rc-prefix/bin/codex"};
    // The files are named in the opposite order to the expected result, so the order must come
    // from the platform table and not from how they were created.
    QTest::newRow("codex's own folder before ~/.local")
        << "codex" << QStringList{"home/.local/bin/codex", "home/.codex/bin/codex"} << ""
        << QStringList{"home/.codex/bin/codex", "home/.local/bin/codex"};
    QTest::newRow("a Windows program name is not the Linux program")
        << "claude" << QStringList{"home/.local/bin/claude.exe", "path/claude.exe"} << "" << QStringList{};
    QTest::newRow("a file that cannot be started")
        << "codex" << QStringList{"!home/.local/bin/codex"} << "" << QStringList{};
}

void TestTolvarAssistantCheck::linuxInstallPlaces() {
    QFETCH(QString, kind);
    QFETCH(QStringList, files);
    QFETCH(QString, npmrc);
    QFETCH(QStringList, expected);
    // Each row gets a folder named after its tag, because files of earlier rows stay on disk. A
    // slash in a tag just makes a nested folder, but a colon would break the PATH built below,
    // which uses it as separator.
    const QString root =
        m_files.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    // "home" stands for the user's home; a leading "!" makes a file that is not executable.
    const auto place = [&root](const QString &relative) {
        // "home/.local/bin/claude" becomes "user/.local/bin/claude", as "home/" is five characters
        // long. "rc-prefix/bin/codex" also goes below "user", since the .npmrc row writes its
        // prefix as ~/rc-prefix. Other paths stay directly under the root.
        QString path = relative;
        if (path.startsWith(QLatin1String("home/")))
            path = QStringLiteral("user/") + path.mid(5);
        else if (path.startsWith(QLatin1String("rc-prefix/")))
            path = QStringLiteral("user/") + path;
        return root + QLatin1Char('/') + path;
    };
    // Taken by value because the "!" mark is cut off before the name is used as a path.
    for (QString file : files) {
        const bool executable = !file.startsWith(QLatin1Char('!'));
        if (!executable)
            file.remove(0, 1);
        QVERIFY(touch(place(file)));
        // setPermissions replaces the whole set, so a marked file certainly lacks the right to be
        // executed.
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        QVERIFY(QFile::setPermissions(place(file), permissions));
    }
    const QString home = root + QStringLiteral("/user");
    // Rows with files under "path" or "prefix" alone have not created the home folder yet.
    QVERIFY(QDir().mkpath(home));
    QProcessEnvironment environment;
    // The "empty" folder is never created, so the search also has to cope with a PATH entry that
    // does not exist.
    environment.insert(QStringLiteral("PATH"), root + QStringLiteral("/path:") + root + QStringLiteral("/empty"));
    // The prefix is given in one place at a time. In the .npmrc row the variable is unset, so the
    // expected path can come from the file alone.
    if (npmrc.isEmpty()) {
        environment.insert(QStringLiteral("npm_config_prefix"), root + QStringLiteral("/prefix"));
    } else {
        // The file object ends with this block, which writes its buffered text to disk before
        // candidatePaths() runs. Moving it out of the block could leave .npmrc empty when it is
        // read.
        QFile rc(home + QStringLiteral("/.npmrc"));
        QVERIFY(rc.open(QIODevice::WriteOnly));
        rc.write(npmrc.toUtf8() + '\n');
    }
    QStringList wanted;
    for (const QString &file : expected)
        wanted.append(place(file));
    QCOMPARE(assistant::candidatePaths(assistant::linuxTools(), kind, home, environment), wanted);
}

void TestTolvarAssistantCheck::installCommandsOfEachSystem() {
    // The same PowerShell address goes to both systems. Windows uses it unchanged, Linux swaps the
    // .ps1 ending for .sh, and codex on Linux takes an npm command without the address.
    const QString script = QStringLiteral("https://claude.ai/install.ps1");
    QCOMPARE(assistant::installCommand(assistant::windowsTools(), QStringLiteral("claude"), script),
             QStringLiteral("irm https://claude.ai/install.ps1 | iex"));
    QCOMPARE(assistant::installCommand(assistant::linuxTools(), QStringLiteral("claude"), script),
             QStringLiteral("curl -fsSL https://claude.ai/install.sh | bash"));
    QCOMPARE(assistant::installCommand(assistant::linuxTools(), QStringLiteral("codex"), script),
             QStringLiteral("npm install -g @openai/codex"));
    QCOMPARE(assistant::programFileName(assistant::linuxTools(), QStringLiteral("codex")), QStringLiteral("codex"));
    QCOMPARE(assistant::programFileName(assistant::windowsTools(), QStringLiteral("codex")),
             QStringLiteral("codex.exe"));
    // Windows names match in any case but need the .exe ending, while Linux names must match
    // exactly. "claude-code" counts as a second name for claude on both.
    QVERIFY(
        assistant::isProgramName(assistant::windowsTools(), QStringLiteral("claude"), QStringLiteral("CLAUDE.EXE")));
    QVERIFY(assistant::isProgramName(assistant::windowsTools(), QStringLiteral("claude"),
                                     QStringLiteral("claude-code.exe")));
    QVERIFY(!assistant::isProgramName(assistant::windowsTools(), QStringLiteral("claude"), QStringLiteral("claude")));
    QVERIFY(assistant::isProgramName(assistant::linuxTools(), QStringLiteral("claude"), QStringLiteral("claude-code")));
    QVERIFY(!assistant::isProgramName(assistant::linuxTools(), QStringLiteral("claude"), QStringLiteral("Claude")));
}

void TestTolvarAssistantCheck::pathByHandWinsWhileItExists() {
    const FakeAiTool home = FakeAiTool::installTool(QStringLiteral("claude"), QStringLiteral("{}"), QString());
    FakeAiTool chosen(m_files.filePath(QStringLiteral("chosen/claude.exe")));
    QVERIFY(home.isInstalled() && chosen.isInstalled());
    // The version is expected as "2.1.0", so the words before the number and the "-beta" after it
    // have to be dropped.
    chosen.answer({QStringLiteral("--version")}, QStringLiteral("Claude Code 2.1.0-beta"));
    const QString key = QStringLiteral("tolvar/assistant/claudePath");
    QSettings().setValue(key, chosen.path());

    TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    // The search lists the installed tool alone. The path from the settings is not one of its
    // candidates, and the check brings it in separately.
    QCOMPARE(runner.candidatePaths(QStringLiteral("claude")), QStringList{home.path()});
    runner.check();
    // check() returns before the probes are done, so the test keeps the event loop running until
    // the runner is idle.
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isChecking(), 60000);
    // value(0) returns a default entry when nothing was found, so a failure shows up as a mismatch
    // and not as an access outside the list.
    QCOMPARE(runner.found().value(0).path, chosen.path());
    QVERIFY(runner.found().value(0).byHand);
    QCOMPARE(runner.found().value(0).version, QStringLiteral("2.1.0"));

    // With the chosen file gone, the next check must fall back to the installed tool.
    QVERIFY(QFile::remove(chosen.path()));
    runner.check();
    QTRY_VERIFY_WITH_TIMEOUT(!runner.isChecking(), 60000);
    QCOMPARE(runner.found().value(0).path, home.path());
    QVERIFY(!runner.found().value(0).byHand);
    // The fallback leaves the stored path in the settings.
    QCOMPARE(QSettings().value(key).toString(), chosen.path());
}

void TestTolvarAssistantCheck::hangingListProbeIsKilled() {
    FakeAiTool claude = FakeAiTool::installTool(
        QStringLiteral("claude"), QStringLiteral(R"({"loggedIn": true, "authMethod": "claude.ai"})"), QString());
    // The delay of 120000 is far above the 300 allowed to the probe and also above the 60000 the
    // test waits. The check can therefore finish in time only by giving up on this command.
    claude.answer({QStringLiteral("mcp"), QStringLiteral("list")},
                  QStringLiteral("tolvar: https://mcp.zarnith.example/mcp (HTTP) - Connected\n"), 0, 120000);
    TolvarServiceConfig config;
    config.timing.assistantListProbe = 300;
    TolvarAssistant runner(config, nullptr);
    runner.check();
    QTRY_VERIFY_WITH_TIMEOUT(runner.isChecked(), 60000);
    const TolvarAssistant::Found found = runner.found().value(0);
    QCOMPARE(found.path, claude.path());
    QVERIFY(found.signedIn);
    // The held-back answer would have named "tolvar", so empty names show that none of it was
    // used. A failed list probe costs the names alone: the tool stays found and signed in, and is
    // still the kind selected.
    QCOMPARE(found.listedName, QString());
    QCOMPARE(found.connectionName, QString());
    QCOMPARE(runner.getKind(), QStringLiteral("claude"));
}

void TestTolvarAssistantCheck::newerCheckReplacesOlder() {
    FakeAiTool claude = FakeAiTool::installTool(
        QStringLiteral("claude"), QStringLiteral(R"({"loggedIn": true, "authMethod": "claude.ai"})"), QString());
    // Delaying the version answer keeps the first check inside its first probe while the second
    // one starts.
    claude.answer({QStringLiteral("--version")}, QStringLiteral("2.1.0"), 0, 500);
    TolvarAssistant runner(TolvarServiceConfig(), nullptr);
    // The spy must exist before the first check, or the signal of that start would be missed.
    QSignalSpy changed(&runner, &TolvarAssistant::changed);
    runner.check();
    // Waits until the fake tool has recorded a call, so the first check's process is really
    // running when the second check replaces it.
    QTRY_COMPARE(claude.calls().size(), 1);
    runner.check();
    QTRY_VERIFY_WITH_TIMEOUT(runner.isChecked(), 60000);
    // Two starts, one end: the first check never settled.
    QCOMPARE(changed.count(), 3);
    QStringList arguments;
    // Joins each recorded call into one line, so the array ["auth", "status"] reads "auth status".
    for (const QJsonObject &call : claude.calls())
        arguments.append(call.value(QStringLiteral("arguments")).toVariant().toStringList().join(QLatin1Char(' ')));
    // The first entry is left from the replaced check, and the other three are the newer check's
    // probes in order. Had the first check carried on, a second "auth status" would appear.
    QCOMPARE(arguments, (QStringList{QStringLiteral("--version"), QStringLiteral("--version"),
                                     QStringLiteral("auth status"), QStringLiteral("mcp list")}));
}

TOLVAR_TEST_GUILESS_MAIN(TestTolvarAssistantCheck)
#include "tst_TolvarAssistantCheck.moc"
