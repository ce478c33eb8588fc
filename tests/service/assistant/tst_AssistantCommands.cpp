// What the runner hands the tools: the connect commands with the tool server and the tool in use's own connection
// name, quoted only where it is a plain name.
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "service/assistant/AssistantCommands.hpp"
#include "service/assistant/AssistantPass.hpp"
#include "service/assistant/AssistantSelection.hpp"
#include "service/assistant/AssistantSettings.hpp"
#include "service/assistant/AssistantTools.hpp"
#include "support/TestRunner.hpp"

namespace {
// The expected connect lines are built from this same address, so changing it cannot make the rows
// disagree with the commands. Its host is the one handed to AssistantTools in both tests.
const QString kServer = QStringLiteral("https://mcp.zarnith.example/mcp");
}

// Both tests wire settings, tools, pass and selection together by hand and then read the argument
// lists that AssistantCommands builds from them. No program is started: the tool in use is a
// made-up record passed to settle().
class TestAssistantCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs this before each data row, so the choice stored by codexConnectionSetting()
    // never reaches another row.
    void init() { QSettings().clear(); }

    void connectCommands_data();
    void connectCommands();
    void codexConnectionSetting_data();
    void codexConnectionSetting();

private:
    QTemporaryDir m_settingsDir;
};

void TestAssistantCommands::initTestCase() {
    // Both calls must come before the first QSettings(), which init() creates. They turn the
    // default store into an INI file in the temporary folder, so clear() does not wipe the real
    // settings of the user running the test.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
}

void TestAssistantCommands::connectCommands_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QString>("signIn");
    QTest::newRow("claude") << "claude"
                            << "claude mcp add --transport http --scope user tolvar " + kServer
                            << "claude auth login --claudeai";
    QTest::newRow("codex") << "codex"
                           << "codex mcp add tolvar --url " + kServer << "codex login";
}

void TestAssistantCommands::connectCommands() {
    QFETCH(QString, kind);
    QFETCH(QString, connect);
    QFETCH(QString, signIn);
    const AssistantSettings settings;
    const AssistantTools tools(QStringLiteral("mcp.zarnith.example"), {}, nullptr);
    const AssistantPass pass(QStringLiteral("zarnith.example"), settings, nullptr);
    // select() is not called here: the connect and sign-in commands have to follow from the kind
    // and the server address alone.
    const AssistantSelection selection(settings, tools, pass);
    const AssistantCommands commands(kServer, settings, selection);
    QCOMPARE(AssistantCommands::commandText(kind, commands.connectArguments(kind)), connect);
    QCOMPARE(AssistantCommands::commandText(kind, AssistantCommands::signInArguments(kind)), signIn);
}

void TestAssistantCommands::codexConnectionSetting_data() {
    QTest::addColumn<QString>("connection");
    QTest::addColumn<bool>("approved");
    QTest::newRow("a plain name") << "tolvar-work" << true;
    QTest::newRow("a name with a quote") << "tol\"var" << false;
    // An unquoted dot separates the parts of a key, so mcp_servers.tol.var would mean an entry var
    // inside tol. The approval setting is therefore left out for such a name.
    QTest::newRow("a name with a dot") << "tol.var" << false;
}

void TestAssistantCommands::codexConnectionSetting() {
    QFETCH(QString, connection);
    QFETCH(bool, approved);
    // Stored before AssistantSettings is built, so the object finds the choice in place.
    QSettings().setValue(QStringLiteral("tolvar/assistant/choice"), QStringLiteral("codex"));
    const AssistantSettings settings;
    AssistantTools tools(QStringLiteral("mcp.zarnith.example"), {}, nullptr);
    const AssistantPass pass(QStringLiteral("zarnith.example"), settings, nullptr);
    AssistantTools::Found codex;
    codex.kind = QStringLiteral("codex");
    codex.path = QStringLiteral("/opt/tools/codex");
    codex.signedIn = true;
    codex.connectionName = connection;
    // Stands in for a finished check. It has to come before select(), which picks the tool in use
    // from these records.
    tools.settle({codex});
    AssistantSelection selection(settings, tools, pass);
    selection.select(0);
    const AssistantCommands commands(kServer, settings, selection);
    // Codex gets no model, although the stored settings are empty and the default model is opus.
    QCOMPARE(commands.modelArgument(), QString());
    const QStringList arguments = commands.codexArguments(QStringLiteral("listener-1"));
    const QString setting =
        QStringLiteral("mcp_servers.") + connection + QStringLiteral(".default_tools_approval_mode=\"approve\"");
    // QStringList::contains() compares whole elements, so the setting must be an argument of its
    // own. For the first row that is
    // mcp_servers.tolvar-work.default_tools_approval_mode="approve".
    QCOMPARE(arguments.contains(setting), approved);
    // The last argument is text for the tool. It names the connection in every row, including
    // those where the approval setting is left out.
    QVERIFY(arguments.last().contains(QStringLiteral("connection named ") + connection));
    QVERIFY(arguments.last().contains(QStringLiteral("listener-1")));
}

TOLVAR_TEST_MAIN(TestAssistantCommands)
#include "tst_AssistantCommands.moc"
