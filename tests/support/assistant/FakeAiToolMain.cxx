// A stand-in for an AI command-line tool (Claude Code when its file name starts with "claude", else Codex).
//
// Scripted answers come first: "<own path>.answers.json", an object whose keys are argument lists joined with single
// spaces ("*" answers any other list) and whose values hold "stdout", "stderr", "exitCode", "delayMs" and
// "readStdin" (default true).
//
// Without a scripted answer it plays the tool from its state, "<own path>.state.json" ({"signedIn", "connections":
// [{"name", "url", "token"}]}): the sign-in and "mcp add"/"mcp login" commands change the state, the probes report
// it, and a worker run (Claude Code "-p", Codex "exec") follows its instructions over MCP: take the owner's message,
// reply "Answered: " + its text with the lease id, take again, and after two "no_message" take once more with stop.
// It reaches the tool server through HTTPS_PROXY and trusts the extra authority in NODE_EXTRA_CA_CERTS.
//
// Each run appends one JSON line to "<own path>.calls.jsonl" with its arguments, working folder, environment and
// standard input.
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QThread>
#include <QUrl>

#include <cstdio>

namespace {

// Flushes at once because stdout is block-buffered on a pipe: a parent process can then read each
// line while a longer run is still going.
void print(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    fflush(stdout);
}

// --- State ---

QString statePath() {
    return QCoreApplication::applicationFilePath() + QStringLiteral(".state.json");
}

// A missing or unreadable file gives an empty object, which the commands treat as signed out with
// no connections.
QJsonObject readState() {
    QFile file(statePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// QSaveFile writes to a temporary file and replaces the real one on commit(), so a reader sees
// either the old state or the complete new one. Without the commit the change would be dropped.
void writeState(const QJsonObject &state) {
    QSaveFile file(statePath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(state).toJson());
        file.commit();
    }
}

// Returns the first entry of that name. An empty object means there is none, which is what callers
// test for.
QJsonObject connectionNamed(const QJsonObject &state, const QString &name) {
    for (const QJsonValue &entry : state.value(QLatin1String("connections")).toArray())
        if (entry.toObject().value(QLatin1String("name")).toString() == name)
            return entry.toObject();
    return {};
}

// Replaces the entry of the same name in its place, or appends a new one, so the listing order
// stays stable. The whole entry is swapped, not merged: adding a known name again without a
// "token" drops the old token, and the connection needs a login again. Only the object in memory
// changes; the caller has to pass it to writeState().
void storeConnection(QJsonObject &state, const QJsonObject &connection) {
    QJsonArray connections;
    bool replaced = false;
    for (const QJsonValue &entry : state.value(QLatin1String("connections")).toArray()) {
        if (entry.toObject().value(QLatin1String("name")) == connection.value(QLatin1String("name"))) {
            connections.append(connection);
            replaced = true;
        } else {
            connections.append(entry);
        }
    }
    if (!replaced)
        connections.append(connection);
    state.insert(QStringLiteral("connections"), connections);
}

// --- Network ---

QNetworkAccessManager &network() {
    // Built on first use, which falls after main() has created the QCoreApplication the manager
    // needs. The proxy is read from the environment once and then holds for every request of the
    // run.
    static QNetworkAccessManager manager;
    static bool set = false;
    if (!set) {
        set = true;
        const QUrl proxy(qEnvironmentVariable("HTTPS_PROXY"));
        // A proxy address without a port gets 8080. An unset variable gives an empty URL, and the
        // requests then go without this proxy.
        if (proxy.isValid() && !proxy.host().isEmpty())
            manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host(), quint16(proxy.port(8080))));
    }
    return manager;
}

// POSTs the JSON and waits; the HTTP status (0 without an answer) and the answer's JSON.
int post(const QUrl &url, const QString &token, const QJsonObject &body, QJsonObject *answer) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Accept", "application/json, text/event-stream");
    // An empty token leaves the header out altogether, as the login request needs, since it is
    // sent before any token exists.
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    const QString extra = qEnvironmentVariable("NODE_EXTRA_CA_CERTS");
    // Adds the authorities in that file to a copy of the default configuration, so the usual ones
    // still count and other requests' defaults are not touched.
    if (!extra.isEmpty())
        tls.addCaCertificates(extra);
    request.setSslConfiguration(tls);
    QNetworkReply *reply = network().post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    // The reply arrives through the event loop, so connecting after the request was posted misses
    // nothing. The local loop turns the asynchronous request into a blocking call.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Without an HTTP response the attribute is invalid and converts to 0, so a caller that
    // compares with 200 handles a network failure and a refusal alike.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (answer)
        *answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return status;
}

// --- The tool's own commands ---

bool isClaude() {
    // The name of the installed copy alone picks the tool, in any letter case: "claude" and
    // "Claude.exe" play Claude Code, and any name that starts otherwise plays Codex.
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().startsWith(QLatin1String("claude"),
                                                                                   Qt::CaseInsensitive);
}

// Exits with 0 whether signed in or not, so the caller has to read the answer from the text: a
// JSON object for Claude Code, a plain sentence for Codex.
int signInStatus(const QJsonObject &state) {
    const bool signedIn = state.value(QLatin1String("signedIn")).toBool();
    if (isClaude())
        print(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("loggedIn"), signedIn},
                                                          {QStringLiteral("authMethod"),
                                                           signedIn ? QStringLiteral("claude.ai")
                                                                    : QStringLiteral("none")}})
                                    .toJson()));
    else
        print(signedIn ? QStringLiteral("Logged in using ChatGPT\n") : QStringLiteral("Not logged in\n"));
    return 0;
}

int listConnections(const QJsonObject &state) {
    if (!isClaude())
        print(QStringLiteral("Name  Url  Status\n"));
    for (const QJsonValue &value : state.value(QLatin1String("connections")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString name = entry.value(QLatin1String("name")).toString();
        const QString url = entry.value(QLatin1String("url")).toString();
        // Being logged in is not stored as a flag; it follows from a non-empty token, which
        // loginConnection() saves.
        const bool loggedIn = !entry.value(QLatin1String("token")).toString().isEmpty();
        if (isClaude())
            print(name + QStringLiteral(": ") + url +
                  (loggedIn ? QStringLiteral(" (HTTP) - ✓ Connected\n") : QStringLiteral(" (HTTP) - ⚠ Needs auth\n")));
        else
            print(name + QStringLiteral("  ") + url +
                  (loggedIn ? QStringLiteral("  enabled\n") : QStringLiteral("  Not logged in\n")));
    }
    return 0;
}

int addConnection(QJsonObject &state, const QStringList &arguments) {
    // claude: mcp add --transport http --scope user NAME URL; codex: mcp add NAME --url URL
    QString name;
    QString url;
    if (isClaude()) {
        // Options come before the two positional values, so counting from the end works however
        // many options are given. In the form above there are eight arguments, with the name at
        // index 6 and the URL at 7.
        name = arguments.value(arguments.size() - 2);
        url = arguments.value(arguments.size() - 1);
    } else {
        name = arguments.value(2);
        // In the form above "--url" stands at index 3, so the URL is read from index 4.
        url = arguments.value(arguments.indexOf(QStringLiteral("--url")) + 1);
    }
    // An empty URL is invalid as well, so a missing name or URL ends the command before the state
    // file is touched.
    if (name.isEmpty() || !QUrl(url).isValid())
        return 1;
    storeConnection(state, {{QStringLiteral("name"), name}, {QStringLiteral("url"), url}});
    writeState(state);
    print(QStringLiteral("Added ") + name + QLatin1Char('\n'));
    return 0;
}

// Asks the connection's own server for a token and keeps it in the state, where later listings and
// worker runs find it. The connection must have been added before. The file is written only after
// a 200 answer, so a failed login leaves the earlier state as it was.
int loginConnection(QJsonObject &state, const QString &name) {
    QJsonObject connection = connectionNamed(state, name);
    if (connection.isEmpty())
        return 1;
    QUrl login(connection.value(QLatin1String("url")).toString());
    // Replaces the whole path but keeps scheme, host and port, so a tool address ending in "/mcp"
    // leads to "/login" on the same server.
    login.setPath(QStringLiteral("/login"));
    QJsonObject answer;
    if (post(login, QString(), {}, &answer) != 200)
        return 1;
    connection.insert(QStringLiteral("token"), answer.value(QLatin1String("token")));
    storeConnection(state, connection);
    writeState(state);
    print(QStringLiteral("Logged in to ") + name + QLatin1Char('\n'));
    return 0;
}

// --- A worker run ---

struct Server {
    QUrl url;
    // The bare token without "Bearer "; post() adds that word. Empty means the request carries no
    // credential.
    QString token;
};

// Takes everything after the first "=", so a value that contains "=" itself stays whole, then
// strips one pair of surrounding quotes. For example crm.url="host?a=b" gives host?a=b.
QString settingValue(const QString &setting) {
    QString value = setting.section(QLatin1Char('='), 1);
    if (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

// The tool server and credential the run was given, else those of the connection its instructions name.
Server serverOf(const QStringList &arguments, const QString &instructions, const QJsonObject &state) {
    // Three sources are tried in order: the inline JSON after "--mcp-config", the "-c" settings,
    // and last the stored connection. The first two carry a credential for this run alone and need
    // no earlier "mcp login".
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const qsizetype config = arguments.indexOf(QStringLiteral("--mcp-config"));
    if (config >= 0) {
        const QJsonObject servers = QJsonDocument::fromJson(arguments.value(config + 1).toUtf8())
                                        .object()
                                        .value(QLatin1String("mcpServers"))
                                        .toObject();
        // QJsonObject keeps its keys sorted, so this is the first server by name; the
        // configuration is expected to hold one.
        const QJsonObject server = servers.begin()->toObject();
        QString authorization =
            server.value(QLatin1String("headers")).toObject().value(QLatin1String("Authorization")).toString();
        // The header may name an environment variable instead of holding the token. With CRM_TOKEN
        // set to abc, "Bearer ${CRM_TOKEN}" becomes "Bearer abc", and the part after the first
        // space, "abc", is returned. A header without a placeholder is used as it stands.
        static const QRegularExpression variable(QStringLiteral("\\$\\{([A-Za-z0-9_]+)\\}"));
        const QRegularExpressionMatch match = variable.match(authorization);
        if (match.hasMatch())
            authorization.replace(match.captured(0), environment.value(match.captured(1)));
        return {QUrl(server.value(QLatin1String("url")).toString()), authorization.section(QLatin1Char(' '), 1)};
    }
    Server given;
    // Each "-c" is followed by one key=value setting, and the bound i + 1 keeps that lookup inside
    // the list. URL and token come from separate settings in either order; the token setting holds
    // the name of an environment variable, not the token.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) != QLatin1String("-c"))
            continue;
        const QString setting = arguments.at(i + 1);
        if (setting.contains(QLatin1String(".url=")))
            given.url = QUrl(settingValue(setting));
        else if (setting.contains(QLatin1String(".bearer_token_env_var=")))
            given.token = environment.value(settingValue(setting));
    }
    // The settings count only if they gave a URL. A token setting alone is dropped in favour of
    // the stored connection.
    if (given.url.isValid() && !given.url.isEmpty())
        return given;
    static const QRegularExpression named(
        QStringLiteral("(?:whose names begin with mcp__([A-Za-z0-9_-]+)__|the connection named ([A-Za-z0-9_-]+))"));
    // Only one of the two alternatives can match, so one capture is empty and the other holds the
    // name. "the connection named crm" fills the second with "crm". If no connection is found the
    // URL comes back empty, which work() refuses.
    const QRegularExpressionMatch match = named.match(instructions);
    const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    const QJsonObject connection = connectionNamed(state, name);
    return {QUrl(connection.value(QLatin1String("url")).toString()), connection.value(QLatin1String("token")).toString()};
}

// Calls one tool; its answer (the JSON in the result's text) or an empty object on failure.
QJsonObject callTool(const Server &server, const QString &name, const QJsonObject &arguments, int *status) {
    // Counts up over the whole run, so each JSON-RPC request has an id of its own, starting at 1.
    static int id = 0;
    QJsonObject answer;
    *status = post(server.url, server.token,
                   {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                    {QStringLiteral("id"), ++id},
                    {QStringLiteral("method"), QStringLiteral("tools/call")},
                    {QStringLiteral("params"),
                     QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("arguments"), arguments}}}},
                   &answer);
    // A missing key or an empty array yields an undefined value at each step, so an error answer
    // ends as an empty object instead of failing here. The HTTP status goes back separately,
    // because a server can answer 200 and still report an error.
    const QJsonArray content = answer.value(QLatin1String("result")).toObject().value(QLatin1String("content")).toArray();
    return QJsonDocument::fromJson(content.at(0).toObject().value(QLatin1String("text")).toString().toUtf8()).object();
}

// Finds the instructions, reads the listener id and the server from them, then loops over take and
// reply. It returns 0 only after the closing take that follows two idle answers in a row; every
// other way out is 1.
int work(const QStringList &arguments, const QByteArray &input, const QJsonObject &state) {
    QString instructions;
    // The instructions arrive in one of three places: a JSON message on standard input for a
    // pre-started worker, the argument after "-p" for Claude Code, or the last argument for Codex.
    if (arguments.contains(QStringLiteral("--input-format")))
        instructions = QJsonDocument::fromJson(input.trimmed())
                           .object()
                           .value(QLatin1String("message"))
                           .toObject()
                           .value(QLatin1String("content"))
                           .toString();
    else if (isClaude())
        instructions = arguments.value(1);
    else
        instructions = arguments.constLast();
    // The full stop after the id is part of the match: "listenerId is ab-12." gives "ab-12", while
    // the same text without it gives nothing and the run ends as having no task.
    static const QRegularExpression listenerPattern(QStringLiteral("listenerId is ([0-9A-Za-z-]+)\\."));
    const QString listener = listenerPattern.match(instructions).captured(1);
    const Server server = serverOf(arguments, instructions, state);
    if (listener.isEmpty() || !server.url.isValid() || server.url.isEmpty()) {
        print(QStringLiteral("No task or no tool server.\n"));
        return 1;
    }
    int idle = 0;
    // The limit of 50 takes ends a run whose server never goes idle. In a typical run the takes
    // give message, no_message, no_message: one reply is sent, idle reaches 2, and the closing
    // take follows.
    for (int calls = 0; calls < 50; ++calls) {
        int status = 0;
        const QJsonObject taken = callTool(server, QStringLiteral("crm-app-chat-take"),
                                           {{QStringLiteral("listenerId"), listener}}, &status);
        if (status != 200) {
            print(QStringLiteral("The tool server refused the take (%1).\n").arg(status));
            return 1;
        }
        // From here to the end of the loop body this name hides the stored state and means the
        // status of the take.
        const QString state = taken.value(QLatin1String("status")).toString();
        if (state == QLatin1String("message")) {
            // Only idle answers in a row count, so a message between two of them starts the count
            // again.
            idle = 0;
            const QString text = taken.value(QLatin1String("message")).toObject().value(QLatin1String("text")).toString();
            // The lease id from the take ties the reply to that message. The call overwrites the
            // take's status, so the check below is about the reply.
            callTool(server, QStringLiteral("crm-app-chat-reply"),
                     {{QStringLiteral("leaseId"), taken.value(QLatin1String("leaseId"))},
                      {QStringLiteral("text"), QStringLiteral("Answered: ") + text}},
                     &status);
            if (status != 200)
                return 1;
            print(QStringLiteral("Answered one message.\n"));
        } else if (state == QLatin1String("no_message")) {
            if (++idle == 2) {
                // Tells the server that this listener is finished. Its result is not looked at,
                // because the run ends successfully either way.
                callTool(server, QStringLiteral("crm-app-chat-take"),
                         {{QStringLiteral("listenerId"), listener}, {QStringLiteral("stop"), true}}, &status);
                return 0;
            }
        } else {
            // Reached for an unknown status and for the empty object callTool() returns on an
            // error answer.
            return 1;
        }
    }
    return 1;
}

// Compares the joined line for commands of fixed wording and looks at single arguments for those
// that carry names or instructions. Commands that change the state write it themselves before
// returning.
int playTool(const QStringList &arguments, const QByteArray &input) {
    QJsonObject state = readState();
    const QString line = arguments.join(QLatin1Char(' '));
    if (line == QLatin1String("--version")) {
        // The same version texts that FakeAiTool::installToolAt scripts, here with a newline.
        print(isClaude() ? QStringLiteral("2.1.0 (Claude Code)\n") : QStringLiteral("codex-cli 0.41.2\n"));
        return 0;
    }
    if (line == QLatin1String("auth status") || line == QLatin1String("login status"))
        return signInStatus(state);
    if (line == QLatin1String("auth login --claudeai") || line == QLatin1String("login")) {
        state.insert(QStringLiteral("signedIn"), true);
        writeState(state);
        print(QStringLiteral("Login successful.\n"));
        return 0;
    }
    if (line == QLatin1String("mcp list"))
        return listConnections(state);
    if (arguments.size() >= 3 && arguments.at(0) == QLatin1String("mcp") && arguments.at(1) == QLatin1String("add"))
        return addConnection(state, arguments);
    if (arguments.size() == 3 && arguments.at(0) == QLatin1String("mcp") && arguments.at(1) == QLatin1String("login"))
        return loginConnection(state, arguments.at(2));
    if (arguments.value(0) == QLatin1String("-p") || arguments.value(0) == QLatin1String("exec"))
        return work(arguments, input, state);
    // The tool opened for the user: nothing to do here.
    return 0;
}

} // namespace

// Works in a fixed order: look up the answer, read standard input if wanted, log the call, then
// answer. The log needs the input, and writing it before the delay or the worker run lets a test
// see a call that is still going or was stopped.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    QStringList arguments = QCoreApplication::arguments();
    // Drops the program name, so that the joined key equals the one FakeAiTool::answer stored.
    arguments.removeFirst();

    QFile answersFile(self + QStringLiteral(".answers.json"));
    QJsonObject answers;
    if (answersFile.open(QIODevice::ReadOnly))
        answers = QJsonDocument::fromJson(answersFile.readAll()).object();
    const QString key = arguments.join(QLatin1Char(' '));
    const bool scripted = answers.contains(key) || answers.contains(QStringLiteral("*"));
    // An exact key wins over "*". With answers for "mcp list" and "*", the line "mcp list" gets
    // its own and "--version" gets the general one.
    const QJsonObject answer = answers.value(answers.contains(key) ? key : QStringLiteral("*")).toObject();

    // A played tool reads its input only where the real one does: the message of a pre-started worker.
    const bool readInput = scripted ? answer.value(QStringLiteral("readStdin")).toBool(true)
                                    : arguments.contains(QStringLiteral("--input-format"));
    QByteArray input;
    // readAll() on standard input returns only once the other side closes it. A script sets
    // "readStdin" to false to answer a caller that keeps the pipe open.
    if (readInput) {
        QFile in;
        if (in.open(stdin, QIODevice::ReadOnly))
            input = in.readAll();
    }

    QJsonObject environment;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString &name : system.keys())
        environment.insert(name, system.value(name));
    const QJsonObject call{{QStringLiteral("program"), self},
                           {QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)},
                           {QStringLiteral("cwd"), QDir::currentPath()},
                           {QStringLiteral("environment"), environment},
                           {QStringLiteral("stdin"), QString::fromUtf8(input)}};
    QFile calls(self + QStringLiteral(".calls.jsonl"));
    // Append mode keeps the earlier runs. Compact JSON escapes newlines inside strings, so a
    // record stays on one line, as FakeAiTool::callsAt expects.
    if (calls.open(QIODevice::WriteOnly | QIODevice::Append))
        calls.write(QJsonDocument(call).toJson(QJsonDocument::Compact) + '\n');
    calls.close();

    if (!scripted)
        return playTool(arguments, input);

    // Missing fields fall back to no delay, empty output and exit code 0.
    QThread::msleep(ulong(answer.value(QStringLiteral("delayMs")).toInt()));
    const QByteArray out = answer.value(QStringLiteral("stdout")).toString().toUtf8();
    const QByteArray err = answer.value(QStringLiteral("stderr")).toString().toUtf8();
    // Writes the scripted bytes as given, with no newline added.
    fwrite(out.constData(), 1, size_t(out.size()), stdout);
    fwrite(err.constData(), 1, size_t(err.size()), stderr);
    return answer.value(QStringLiteral("exitCode")).toInt();
}
