// What the local AI runner hands to its processes: command lines, tool configuration, instructions, the
// message of a pre-started process, the environment and the working folder.
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "service/TolvarAssistant.hpp"
#include "service/TolvarServiceConfig.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/assistant/FakeAiTool.hpp"

namespace {
const QString kPassUrl = QStringLiteral("https://mcp.zarnith.example/mcp");
const QString kToken = QStringLiteral("k7mcp_") + QString(40, QLatin1Char('x')) + QStringLiteral("Z-9");
const QString kForbidden = QStringLiteral("Bash,Edit,Write,NotebookEdit,Read,Glob,Grep,WebFetch,WebSearch,Task,Agent");
const QString kClaudeSignedIn = QStringLiteral("{\"loggedIn\": true, \"authMethod\": \"claude.ai\"}");
const QString kCodexSignedIn = QStringLiteral("Logged in using ChatGPT");

QString claudeList(const QString &name) {
    return name + QStringLiteral(": https://mcp.zarnith.example/mcp (HTTP) - Connected\n");
}
QString codexList(const QString &name) {
    return QStringLiteral("Name  Url  Status\n") + name +
           QStringLiteral("  https://mcp.zarnith.example/mcp  enabled\n");
}

QStringList claudeTail(const QString &model) {
    return model.isEmpty() ? QStringList() : QStringList{QStringLiteral("--model"), model};
}
} // namespace

class TestTolvarAssistantCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void instructionTexts();
    void mcpToolPrefix_data();
    void mcpToolPrefix();
    void mcpConfigJsonNamesTheVariable();
    void streamUserMessageIsOneLine();

    void claudeCommandLines_data();
    void claudeCommandLines();
    void codexCommandLines_data();
    void codexCommandLines();
    void noArgumentHoldsTheToken();
    void standInSeesEnvironmentFolderAndMessage();

private:
    // A runner whose check found the tool of `kind` signed in, with its own connection `connection`.
    std::unique_ptr<TolvarAssistant> runnerWith(const QString &kind, const QString &connection, const QString &model);

    QTemporaryDir m_settingsDir;
    std::unique_ptr<TestEnvironment> m_env;
};

void TestTolvarAssistantCommands::initTestCase() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_env = std::make_unique<TestEnvironment>();
}

void TestTolvarAssistantCommands::init() {
    QSettings().clear();
}

std::unique_ptr<TolvarAssistant> TestTolvarAssistantCommands::runnerWith(const QString &kind, const QString &connection,
                                                                         const QString &model) {
    QSettings().setValue(QStringLiteral("tolvar/assistant/choice"), kind);
    QSettings().setValue(QStringLiteral("tolvar/assistant/model"), model);
    const bool claude = kind == QStringLiteral("claude");
    if (!FakeAiTool::installTool(kind, claude ? kClaudeSignedIn : kCodexSignedIn,
                                 claude ? claudeList(connection) : codexList(connection))
             .isInstalled())
        return nullptr;
    TolvarServiceConfig config;
    config.timing.assistantStartupCheck = 600000;
    auto runner = std::make_unique<TolvarAssistant>(config, nullptr);
    runner->check();
    if (!TestWait::until([&runner] { return !runner->isChecking(); }, 60000) || runner->getKind() != kind)
        return nullptr;
    return runner;
}

void TestTolvarAssistantCommands::instructionTexts() {
    const QString opening = QStringLiteral(
        "The Tolvar desktop app started you because the account owner sent a message in the Tolvar app chat. Nobody "
        "reads what you write here, so never ask a question here. ");
    const QString howTo = QStringLiteral(
        " now and do exactly what its answer says under how: do the work with those Tolvar tools only, then answer "
        "with ");
    const QString ending = QStringLiteral(
        " answers no_message two times in a row, call it one last time with stop set to true and end. If a Tolvar tool "
        "is refused or missing, say so in your reply to the owner and carry on.");
    QCOMPARE(TolvarAssistant::claudeInstructions(QStringLiteral("my server")),
             opening +
                 QStringLiteral("Use only the tools whose names begin with mcp__my_server__ and no other connection, "
                                "even if another one offers tools with the same names. Call the tool "
                                "mcp__my_server__crm-app-chat-take") +
                 howTo +
                 QStringLiteral("mcp__my_server__crm-app-chat-reply, then call mcp__my_server__crm-app-chat-take "
                                "again. When mcp__my_server__crm-app-chat-take") +
                 ending);
    QCOMPARE(TolvarAssistant::codexInstructions(QStringLiteral("my server")),
             opening +
                 QStringLiteral("Use only the tools of the connection named my server and no other connection, even "
                                "if another one offers tools with the same names. Call the tool crm-app-chat-take of "
                                "the connection named my server") +
                 howTo +
                 QStringLiteral("crm-app-chat-reply of that same connection, then call crm-app-chat-take of the "
                                "connection named my server again. When crm-app-chat-take of the connection named "
                                "my server") +
                 ending);
    QCOMPARE(TolvarAssistant::listenerSentence(QStringLiteral("L-7")),
             QStringLiteral(" This worker's listenerId is L-7. Include that exact listenerId on every chat take call, "
                            "including stop. Include each message's leaseId unchanged on its re-read, update and "
                            "reply calls. Never stop another listener. If an attempt is stopped or gone, stop its "
                            "work and take the next message."));
    QCOMPARE(TolvarAssistant::listenerSentence(QString()), QString());
}

void TestTolvarAssistantCommands::mcpToolPrefix_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("plain") << "tolvarapp"
                           << "mcp__tolvarapp";
    QTest::newRow("space") << "my server"
                           << "mcp__my_server";
    QTest::newRow("dots, slash, dash, underscore") << "a.b/c-d_e"
                                                   << "mcp__a_b_c-d_e";
    QTest::newRow("non-ASCII letter") << "zürich"
                                      << "mcp__z_rich";
    QTest::newRow("empty") << ""
                           << "mcp__";
}

void TestTolvarAssistantCommands::mcpToolPrefix() {
    QFETCH(QString, name);
    QTEST(TolvarAssistant::mcpToolPrefix(name), "prefix");
}

void TestTolvarAssistantCommands::mcpConfigJsonNamesTheVariable() {
    const QString text = TolvarAssistant::mcpConfigJson(kPassUrl);
    QVERIFY(!text.contains(QLatin1Char('\n')));
    QVERIFY(text.contains(QStringLiteral("${TOLVAR_APP_PASS}")));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject expected{
        {"mcpServers",
         QJsonObject{
             {"tolvarapp", QJsonObject{{"type", "http"},
                                       {"url", kPassUrl},
                                       {"headers", QJsonObject{{"Authorization", "Bearer ${TOLVAR_APP_PASS}"}}}}}}}};
    QCOMPARE(document.object(), expected);
}

void TestTolvarAssistantCommands::streamUserMessageIsOneLine() {
    for (const QString &listener : {QStringLiteral("L-1"), QString()}) {
        const QString line = TolvarAssistant::streamUserMessage(listener);
        QVERIFY(line.endsWith(QLatin1Char('\n')));
        QCOMPARE(line.count(QLatin1Char('\n')), 1);
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
        const QJsonObject expected{
            {"type", "user"},
            {"message", QJsonObject{{"role", "user"},
                                    {"content", TolvarAssistant::claudeInstructions(QStringLiteral("tolvarapp")) +
                                                    TolvarAssistant::listenerSentence(listener)}}}};
        QCOMPARE(object, expected);
        QCOMPARE(line, QString::fromUtf8(QJsonDocument(expected).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
    }
}

void TestTolvarAssistantCommands::claudeCommandLines_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("listener");
    QTest::addColumn<QStringList>("expected");

    const auto own = [](const QString &connection, const QString &listener, const QString &model) {
        return QStringList{QStringLiteral("-p"),
                           TolvarAssistant::claudeInstructions(connection) +
                               TolvarAssistant::listenerSentence(listener),
                           QStringLiteral("--allowedTools"),
                           TolvarAssistant::mcpToolPrefix(connection),
                           QStringLiteral("--disallowedTools"),
                           kForbidden,
                           QStringLiteral("--permission-mode"),
                           QStringLiteral("dontAsk"),
                           QStringLiteral("--output-format"),
                           QStringLiteral("json"),
                           QStringLiteral("--no-session-persistence")} +
               claudeTail(model);
    };
    const auto pass = [](const QString &listener, const QString &model) {
        return QStringList{QStringLiteral("-p"),
                           TolvarAssistant::claudeInstructions(QStringLiteral("tolvarapp")) +
                               TolvarAssistant::listenerSentence(listener),
                           QStringLiteral("--strict-mcp-config"),
                           QStringLiteral("--mcp-config"),
                           TolvarAssistant::mcpConfigJson(kPassUrl),
                           QStringLiteral("--allowedTools"),
                           QStringLiteral("mcp__tolvarapp"),
                           QStringLiteral("--disallowedTools"),
                           kForbidden,
                           QStringLiteral("--permission-mode"),
                           QStringLiteral("dontAsk"),
                           QStringLiteral("--output-format"),
                           QStringLiteral("json"),
                           QStringLiteral("--no-session-persistence")} +
               claudeTail(model);
    };
    const auto stream = [](const QString &model) {
        return QStringList{QStringLiteral("-p"),
                           QStringLiteral("--input-format"),
                           QStringLiteral("stream-json"),
                           QStringLiteral("--output-format"),
                           QStringLiteral("stream-json"),
                           QStringLiteral("--verbose"),
                           QStringLiteral("--strict-mcp-config"),
                           QStringLiteral("--mcp-config"),
                           TolvarAssistant::mcpConfigJson(kPassUrl),
                           QStringLiteral("--allowedTools"),
                           QStringLiteral("mcp__tolvarapp"),
                           QStringLiteral("--disallowedTools"),
                           kForbidden,
                           QStringLiteral("--permission-mode"),
                           QStringLiteral("dontAsk"),
                           QStringLiteral("--no-session-persistence")} +
               claudeTail(model);
    };
    QTest::newRow("own connection, opus") << "own"
                                          << "tolvar"
                                          << "opus"
                                          << "L-1" << own("tolvar", "L-1", "opus");
    QTest::newRow("own connection with a space, sonnet") << "own"
                                                         << "my server"
                                                         << "sonnet"
                                                         << "L-2" << own("my server", "L-2", "sonnet");
    QTest::newRow("own connection, default model, no listener") << "own"
                                                                << "tolvar"
                                                                << "default"
                                                                << "" << own("tolvar", "", "");
    QTest::newRow("pass, opus") << "pass"
                                << "tolvar"
                                << "opus"
                                << "L-3" << pass("L-3", "opus");
    QTest::newRow("pass, default model") << "pass"
                                         << "tolvar"
                                         << "default"
                                         << "L-3" << pass("L-3", "");
    QTest::newRow("ready run, sonnet") << "stream"
                                       << "tolvar"
                                       << "sonnet"
                                       << "" << stream("sonnet");
    QTest::newRow("ready run, default model") << "stream"
                                              << "tolvar"
                                              << "default"
                                              << "" << stream("");
}

void TestTolvarAssistantCommands::claudeCommandLines() {
    QFETCH(QString, mode);
    QFETCH(QString, connection);
    QFETCH(QString, model);
    QFETCH(QString, listener);
    const auto runner = runnerWith(QStringLiteral("claude"), connection, model);
    QVERIFY(runner);
    QCOMPARE(runner->connectionName(), connection);
    const QStringList arguments = mode == QStringLiteral("own")    ? runner->claudeArguments(listener)
                                  : mode == QStringLiteral("pass") ? runner->claudePassArguments(kPassUrl, listener)
                                                                   : runner->claudeStreamArguments(kPassUrl);
    QTEST(arguments, "expected");
}

void TestTolvarAssistantCommands::codexCommandLines_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("instructionsOf");

    QTest::newRow("own connection gets its approval")
        << "own"
        << "tolvar"
        << "opus"
        << QStringList{QStringLiteral("-c"), QStringLiteral("mcp_servers.tolvar.default_tools_"
                                                            "approval_mode=\"approve\"")}
        << "tolvar";
    QTest::newRow("own connection with a dot gets none, sonnet gives no model")
        << "own"
        << "tolvar.prod"
        << "sonnet" << QStringList() << "tolvar.prod";
    QTest::newRow("pass mode") << "pass"
                               << "tolvar"
                               << "sonnet"
                               << QStringList{QStringLiteral("-c"),
                                              QStringLiteral("mcp_servers.tolvarapp.url=\"%1\"").arg(kPassUrl),
                                              QStringLiteral("-c"),
                                              QStringLiteral("mcp_servers.tolvarapp.bearer_token_env_var="
                                                             "\"TOLVAR_APP_PASS\""),
                                              QStringLiteral("-c"),
                                              QStringLiteral("mcp_servers.tolvarapp.default_tools_approval_mode="
                                                             "\"approve\"")}
                               << "tolvarapp";
}

void TestTolvarAssistantCommands::codexCommandLines() {
    QFETCH(QString, mode);
    QFETCH(QString, connection);
    QFETCH(QString, model);
    QFETCH(QStringList, settings);
    QFETCH(QString, instructionsOf);
    const auto runner = runnerWith(QStringLiteral("codex"), connection, model);
    QVERIFY(runner);
    QCOMPARE(runner->connectionName(), connection);
    QCOMPARE(runner->modelArgument(), QString());
    const QString folder = TolvarAssistant::runFolder();
    const QStringList expected = QStringList{QStringLiteral("exec"),
                                             QStringLiteral("--skip-git-repo-check"),
                                             QStringLiteral("--ephemeral"),
                                             QStringLiteral("-s"),
                                             QStringLiteral("read-only"),
                                             QStringLiteral("-C"),
                                             folder} +
                                 settings +
                                 QStringList{TolvarAssistant::codexInstructions(instructionsOf) +
                                             TolvarAssistant::listenerSentence(QStringLiteral("L-9"))};
    QCOMPARE(mode == QStringLiteral("own") ? runner->codexArguments(QStringLiteral("L-9"))
                                           : runner->codexPassArguments(kPassUrl, QStringLiteral("L-9")),
             expected);
}

void TestTolvarAssistantCommands::noArgumentHoldsTheToken() {
    QSettings().setValue(QStringLiteral("tolvar/assistant/enabled"), true);
    const auto runner = runnerWith(QStringLiteral("claude"), QStringLiteral("tolvar"), QStringLiteral("opus"));
    QVERIFY(runner);
    runner->setPassFunctions([](auto done) { done(200, kPassUrl, kToken, 3600, QString()); }, [] {});
    runner->setOnline(true);
    QCOMPARE(runner->passState(), TolvarAssistant::PassState::Held);
    QCOMPARE(runner->passToken(), kToken);
    const QString url = runner->passUrl();
    const QList<QStringList> lines{runner->claudeArguments(QStringLiteral("L")),
                                   runner->claudePassArguments(url, QStringLiteral("L")),
                                   runner->claudeStreamArguments(url),
                                   runner->codexArguments(QStringLiteral("L")),
                                   runner->codexPassArguments(url, QStringLiteral("L")),
                                   {TolvarAssistant::streamUserMessage(QStringLiteral("L"))}};
    for (const QStringList &line : lines)
        for (const QString &argument : line)
            QVERIFY2(!argument.contains(kToken), qPrintable(argument));
    QVERIFY(!TolvarAssistant::runEnvironment().contains(QStringLiteral("TOLVAR_APP_PASS")));
}

void TestTolvarAssistantCommands::standInSeesEnvironmentFolderAndMessage() {
    const QString folder = TolvarAssistant::runFolder();
    QCOMPARE(QDir(folder).dirName(), QStringLiteral("assistant-run"));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QDir(folder).canonicalPath().startsWith(QDir(m_env->dataDir()).canonicalPath()));

    const auto runner = runnerWith(QStringLiteral("claude"), QStringLiteral("tolvar"), QStringLiteral("sonnet"));
    QVERIFY(runner);
    qputenv("ANTHROPIC_API_KEY", "sk-ant-secret");
    qputenv("ANTHROPIC_AUTH_TOKEN", "auth-secret");
    qputenv("OPENAI_API_KEY", "sk-openai-secret");
    qputenv("TOLVAR_TEST_MARK", "kept");
    QProcessEnvironment environment = TolvarAssistant::runEnvironment();
    qunsetenv("ANTHROPIC_API_KEY");
    qunsetenv("ANTHROPIC_AUTH_TOKEN");
    qunsetenv("OPENAI_API_KEY");
    qunsetenv("TOLVAR_TEST_MARK");
    // A pass-mode worker gets the token through its environment only.
    environment.insert(QStringLiteral("TOLVAR_APP_PASS"), kToken);

    FakeAiTool tool(FakeAiTool::homePath(QStringLiteral("claude")));
    tool.answer({}, QString());
    const QStringList arguments = runner->claudeStreamArguments(kPassUrl);
    const QString message = TolvarAssistant::streamUserMessage(QStringLiteral("L-5"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(TolvarAssistant::runFolder());
    process.start(tool.path(), arguments);
    QVERIFY(process.waitForStarted(30000));
    process.write(message.toUtf8());
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);

    const QList<QJsonObject> calls = tool.calls();
    QCOMPARE(calls.size(), 1);
    const QJsonObject call = calls.first();
    QCOMPARE(QDir(call.value(QStringLiteral("cwd")).toString()).canonicalPath(), QDir(folder).canonicalPath());
    QCOMPARE(call.value(QStringLiteral("arguments")).toVariant().toStringList(), arguments);
    QCOMPARE(call.value(QStringLiteral("stdin")).toString(), message);
    const QJsonObject seen = call.value(QStringLiteral("environment")).toObject();
    for (const char *secret : {"ANTHROPIC_API_KEY", "ANTHROPIC_AUTH_TOKEN", "OPENAI_API_KEY"})
        QVERIFY2(!seen.contains(QLatin1String(secret)), secret);
    QCOMPARE(seen.value(QStringLiteral("TOLVAR_TEST_MARK")).toString(), QStringLiteral("kept"));
    QCOMPARE(seen.value(QStringLiteral("TOLVAR_APP_PASS")).toString(), kToken);
    for (const QString &argument : arguments)
        QVERIFY(!argument.contains(kToken));
}

TOLVAR_TEST_MAIN(TestTolvarAssistantCommands)
#include "tst_TolvarAssistantCommands.moc"
