/*
 * Builds what the external assistant tools are started with: argument lists, prompts, one JSON
 * configuration, the environment and the working folder. It starts no process itself. The instance
 * methods read the tool in use, its connection name and the model at the moment of the call, while
 * the static ones depend on their arguments, fixed texts and the system alone. There are two ways
 * to reach the tool server: a connection the tool already has, or a pass, where address and
 * connection are given for one run. The pass token is never written into an argument, only the
 * name of the variable that carries it.
 */
#include "service/assistant/AssistantCommands.hpp"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "framework/file/Paths.hpp"
#include "service/TolvarAssistantConstants.hpp"
#include "service/assistant/AssistantSelection.hpp"
#include "service/assistant/AssistantSettings.hpp"

using assistant::kClaude;
using assistant::kConnectionName;
using assistant::kPassVariable;

namespace {
// The worker's connection to the tool server when it runs with the listening pass.
const QString kPassConnection = QStringLiteral("tolvarapp");
// One comma-separated argument naming tools to refuse, so the tool list stays closed on two sides:
// the allowed prefix and this refusal by name.
const QString kForbiddenTools =
    QStringLiteral("Bash,Edit,Write,NotebookEdit,Read,Glob,Grep,WebFetch,WebSearch,Task,Agent");
// Removed by runEnvironment(), because a child process otherwise inherits every variable the app
// itself was started with.
const QStringList kSecretVariables{QStringLiteral("ANTHROPIC_API_KEY"), QStringLiteral("ANTHROPIC_AUTH_TOKEN"),
                                   QStringLiteral("OPENAI_API_KEY")};

// A value inside a double-quoted TOML string.
QString tomlQuoted(QString value) {
    // Backslashes are doubled before quotes are escaped. For a"b the result is a\"b; in the other
    // order the new backslash would be doubled too, giving a\\"b, and the string would end at that
    // quote.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

// The suffix brings its own leading dot and closing equals sign, so tolvarapp with the approval
// suffix becomes mcp_servers.tolvarapp.default_tools_approval_mode="approve". The value is quoted
// but the connection is not, so it must be usable as a bare TOML key.
QString codexSetting(const QString &connection, const char *suffix, const QString &value) {
    return QStringLiteral("mcp_servers.") + connection + QLatin1String(suffix) + tomlQuoted(value);
}
// What a Claude Code worker may do: the tools of one connection only, none of its own, no questions.
QStringList claudeToolRules(const QString &allowedPrefix) {
    // A prefix without a tool name admits all tools of that connection. With dontAsk, anything not
    // allowed beforehand is refused instead of waiting for a confirmation nobody is there to give.
    return {QStringLiteral("--allowedTools"),    allowedPrefix,
            QStringLiteral("--disallowedTools"), kForbiddenTools,
            QStringLiteral("--permission-mode"), QStringLiteral("dontAsk")};
}
} // namespace

// The address is copied, but settings and selection are kept as references, so both must outlive
// this object. In return every argument list follows their current state.
AssistantCommands::AssistantCommands(const QString &toolServerUrl, const AssistantSettings &settings,
                                     const AssistantSelection &selection)
    : m_toolServerUrl(toolServerUrl)
    , m_settings(settings)
    , m_selection(selection) {}

QString AssistantCommands::modelArgument() const {
    return m_settings.modelArgument(m_selection.kind());
}

// The user scope matters for Claude Code: the connection is then found from any folder, including
// the separate one the workers run in. Any kind other than kClaude gets the Codex form.
QStringList AssistantCommands::connectArguments(const QString &kind) const {
    if (kind == kClaude)
        return {QStringLiteral("mcp"),
                QStringLiteral("add"),
                QStringLiteral("--transport"),
                QStringLiteral("http"),
                QStringLiteral("--scope"),
                QStringLiteral("user"),
                kConnectionName,
                m_toolServerUrl};
    return {QStringLiteral("mcp"), QStringLiteral("add"), kConnectionName, QStringLiteral("--url"), m_toolServerUrl};
}

QStringList AssistantCommands::signInArguments(const QString &kind) {
    if (kind == kClaude)
        return {QStringLiteral("auth"), QStringLiteral("login"), QStringLiteral("--claudeai")};
    return {QStringLiteral("login")};
}

QStringList AssistantCommands::loginArguments(const QString &name) {
    return {QStringLiteral("mcp"), QStringLiteral("login"), name};
}

// Nothing is quoted here, so this suits argument lists without spaces, such as those of
// connectArguments(). Processes get the list itself, not this text.
QString AssistantCommands::commandText(const QString &kind, const QStringList &arguments) {
    return kind + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
}
QStringList AssistantCommands::withModel(QStringList arguments) const {
    const QString model = modelArgument();
    // Without a model the option is left out entirely, and the tool falls back to its own default.
    if (!model.isEmpty())
        arguments << QStringLiteral("--model") << model;
    return arguments;
}

// Uses a connection stored in the tool's own configuration, so no server is described here. The
// prompt follows -p directly, ahead of options such as --allowedTools that accept several values
// and would take a later prompt as one more of them.
QStringList AssistantCommands::claudeArguments(const QString &listenerId) const {
    return withModel(QStringList{QStringLiteral("-p"),
                                 claudeInstructions(m_selection.connectionName()) + listenerSentence(listenerId)} +
                     claudeToolRules(mcpToolPrefix(m_selection.connectionName())) +
                     QStringList{QStringLiteral("--output-format"), QStringLiteral("json"),
                                 QStringLiteral("--no-session-persistence")});
}

// The strict option makes Claude Code ignore the user's stored connections and load just the
// server described in the JSON. The instructions and the allowed prefix therefore name the pass
// connection, not the selected one.
QStringList AssistantCommands::claudePassArguments(const QString &url, const QString &listenerId) const {
    return withModel(
        QStringList{QStringLiteral("-p"), claudeInstructions(kPassConnection) + listenerSentence(listenerId),
                    QStringLiteral("--strict-mcp-config"), QStringLiteral("--mcp-config"), mcpConfigJson(url)} +
        claudeToolRules(mcpToolPrefix(kPassConnection)) +
        QStringList{QStringLiteral("--output-format"), QStringLiteral("json"),
                    QStringLiteral("--no-session-persistence")});
}

// Carries no prompt and no listenerId: the process starts up and then waits on standard input
// until streamUserMessage() delivers both. In print mode, Claude Code accepts stream-json output
// only together with --verbose.
QStringList AssistantCommands::claudeStreamArguments(const QString &url) const {
    return withModel(
        QStringList{QStringLiteral("-p"), QStringLiteral("--input-format"), QStringLiteral("stream-json"),
                    QStringLiteral("--output-format"), QStringLiteral("stream-json"), QStringLiteral("--verbose"),
                    QStringLiteral("--strict-mcp-config"), QStringLiteral("--mcp-config"), mcpConfigJson(url)} +
        claudeToolRules(mcpToolPrefix(kPassConnection)) + QStringList{QStringLiteral("--no-session-persistence")});
}

QStringList AssistantCommands::codexArguments(const QString &listenerId) const {
    QStringList arguments{QStringLiteral("exec"),
                          QStringLiteral("--skip-git-repo-check"),
                          QStringLiteral("--ephemeral"),
                          QStringLiteral("-s"),
                          QStringLiteral("read-only"),
                          QStringLiteral("-C"),
                          runFolder()};
    // The name goes unquoted into a dotted key, where a dot would open another level: my.tools
    // would address a table "tools" inside "my". For such a name the approval setting is left out
    // and the run goes ahead without it.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (plainName.match(m_selection.connectionName()).hasMatch())
        arguments << QStringLiteral("-c")
                  << codexSetting(m_selection.connectionName(),
                                  ".default_tools_approval_mode=", QStringLiteral("approve"));
    // The plus binds tighter than the stream operator, so instructions and listener sentence form
    // one single argument, the prompt, which comes last.
    arguments << codexInstructions(m_selection.connectionName()) + listenerSentence(listenerId);
    return arguments;
}

// The -c settings describe the connection for this run alone, without touching the user's Codex
// configuration. The token is given by variable name, so the caller must put kPassVariable into
// the environment.
QStringList AssistantCommands::codexPassArguments(const QString &url, const QString &listenerId) const {
    return {QStringLiteral("exec"),
            QStringLiteral("--skip-git-repo-check"),
            QStringLiteral("--ephemeral"),
            QStringLiteral("-s"),
            QStringLiteral("read-only"),
            QStringLiteral("-C"),
            runFolder(),
            QStringLiteral("-c"),
            codexSetting(kPassConnection, ".url=", url),
            QStringLiteral("-c"),
            codexSetting(kPassConnection, ".bearer_token_env_var=", kPassVariable),
            QStringLiteral("-c"),
            codexSetting(kPassConnection, ".default_tools_approval_mode=", QStringLiteral("approve")),
            codexInstructions(kPassConnection) + listenerSentence(listenerId)};
}

QString AssistantCommands::mcpToolPrefix(const QString &connection) {
    // Must yield the form Claude Code gives its tool names, or the allowed prefix matches nothing:
    // "my tools.app" becomes mcp__my_tools_app. The name is copied first because replace() changes
    // the string it is called on.
    static const QRegularExpression outside(QStringLiteral("[^A-Za-z0-9_-]"));
    return QStringLiteral("mcp__") + QString(connection).replace(outside, QStringLiteral("_"));
}

// Claude Code itself replaces ${NAME} in the header from its environment, which keeps the token
// out of the process's argument list. A process started without kPassVariable has nothing to put
// there.
QString AssistantCommands::mcpConfigJson(const QString &url) {
    const QJsonObject server{
        {QStringLiteral("type"), QStringLiteral("http")},
        {QStringLiteral("url"), url},
        {QStringLiteral("headers"), QJsonObject{{QStringLiteral("Authorization"),
                                                 QStringLiteral("Bearer ${") + kPassVariable + QLatin1Char('}')}}}};
    const QJsonObject config{{QStringLiteral("mcpServers"), QJsonObject{{kPassConnection, server}}}};
    return QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact));
}

// Both tool texts are dropped into running sentences, so they must read as noun phrases; a bare
// tool name does too. The rule must be complete sentences with a closing period, since more text
// follows after a space.
QString AssistantCommands::workerInstructions(const QString &take, const QString &reply, const QString &rule) {
    return QStringLiteral("The Tolvar desktop app started you because the account owner sent a message in the Tolvar "
                          "app chat. Nobody reads what you write here, so never ask a question here. ") +
           rule + QStringLiteral(" Call the tool ") + take +
           QStringLiteral(" now and do exactly what its answer says under how: do the work with those Tolvar tools "
                          "only, then answer with ") +
           reply + QStringLiteral(", then call ") + take + QStringLiteral(" again. When ") + take +
           QStringLiteral(
               " answers no_message two times in a row, call it one last time with stop set to true and "
               "end. If a Tolvar tool is refused or missing, say so in your reply to the owner and carry on.");
}

QString AssistantCommands::claudeInstructions(const QString &connection) {
    // A double underscore separates connection and tool, so the pass connection's take tool is
    // mcp__tolvarapp__crm-app-chat-take.
    const QString prefix = mcpToolPrefix(connection) + QStringLiteral("__");
    return workerInstructions(prefix + QStringLiteral("crm-app-chat-take"),
                              prefix + QStringLiteral("crm-app-chat-reply"),
                              QStringLiteral("Use only the tools whose names begin with ") + prefix +
                                  QStringLiteral(" and no other connection, even if another one offers tools with the "
                                                 "same names."));
}

// Codex gets the connection described in words and with its name unchanged, not in the cleaned
// form of mcpToolPrefix().
QString AssistantCommands::codexInstructions(const QString &connection) {
    return workerInstructions(QStringLiteral("crm-app-chat-take of the connection named ") + connection,
                              QStringLiteral("crm-app-chat-reply of that same connection"),
                              QStringLiteral("Use only the tools of the connection named ") + connection +
                                  QStringLiteral(" and no other connection, even if another one offers tools with the "
                                                 "same names."));
}

// Begins with a space because it is appended straight to the instructions; an empty id adds
// nothing. The id has to equal the process's listenerId property, which the heartbeats report.
QString AssistantCommands::listenerSentence(const QString &listenerId) {
    if (listenerId.isEmpty())
        return {};
    return QStringLiteral(" This worker's listenerId is ") + listenerId +
           QStringLiteral(". Include that exact listenerId on every chat take call, including stop. Include each "
                          "message's leaseId unchanged on its re-read, update and reply calls. Never stop another "
                          "listener. If an attempt is stopped or gone, stop its work and take the next message.");
}

QString AssistantCommands::streamUserMessage(const QString &listenerId) {
    const QJsonObject message{
        {QStringLiteral("type"), QStringLiteral("user")},
        {QStringLiteral("message"),
         QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                     {QStringLiteral("content"), claudeInstructions(kPassConnection) + listenerSentence(listenerId)}}}};
    // Compact JSON holds no raw line breaks, as those inside strings are escaped. The final
    // newline therefore ends exactly one message.
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
}

// Works on a copy, so the app's own environment stays as it is. Callers that use a pass add its
// token afterwards.
QProcessEnvironment AssistantCommands::runEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : kSecretVariables)
        environment.remove(name);
    return environment;
}

QString AssistantCommands::runFolder() {
    const QString folder = QDir(Paths::getAppLocalDirPath()).filePath(QStringLiteral("assistant-run"));
    // Succeeds as well when the folder is already there, so this can be called before each start.
    QDir().mkpath(folder);
    return folder;
}
