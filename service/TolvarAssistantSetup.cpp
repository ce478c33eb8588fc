// The AI-integration page's view of the runner: one row per tool with the commands to copy, and the setup actions
// that choose a program file or open a terminal for signing in and connecting.
#include "service/TolvarAssistant.hpp"

#include <algorithm>

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSettings>

#include "service/TolvarAssistantConstants.hpp"
#include "service/TolvarAssistantPlatform.hpp"
#include <desktop/Terminal.hpp>

using assistant::kClaude;
using assistant::kCodex;
using assistant::kConnectionName;

namespace {
const QString kTerminalFailed = QStringLiteral(
    "The terminal window could not be opened from here. Copy the command and run it in a terminal yourself.");

// Kinds arrive as free text from the page; this check keeps unknown ones out of the settings keys
// and the terminal.
bool isKind(const QString &kind) {
    return kind == kClaude || kind == kCodex;
}

// For the kind "claude" the key is "tolvar/assistant/claudePath".
QString pathKey(const QString &kind) {
    return QStringLiteral("tolvar/assistant/") + kind + QStringLiteral("Path");
}

// The characters a tool argument may hold on a terminal's command line.
bool isSafeArgument(const QString &argument) {
    // The `+` makes an empty argument fail, and a space, a quote or an ampersand fails because it
    // is not listed.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_.:/=-]+$"));
    return allowed.match(argument).hasMatch();
}
} // namespace

// The pointer leads into `m_found` and holds only while that list is unchanged; code that
// continues later must copy what it needs. Null means that the kind has no record.
const TolvarAssistant::Found *TolvarAssistant::foundRecord(const QString &kind) const {
    for (const Found &record : m_found)
        if (record.kind == kind)
            return &record;
    return nullptr;
}

// The first missing step decides, in the order in which the user has to take them: a tool that is
// connected but signed out gives "not_signed_in".
QString TolvarAssistant::programState(bool found, bool signedIn, bool connected) {
    if (!found)
        return QStringLiteral("not_installed");
    if (!signedIn)
        return QStringLiteral("not_signed_in");
    if (!connected)
        return QStringLiteral("not_connected");
    return QStringLiteral("ready");
}

// Text for the user to copy. It names the tool by its kind, not by its path, and joins the
// arguments without quoting, so they must not contain spaces.
QString TolvarAssistant::commandText(const QString &kind, const QStringList &arguments) {
    return kind + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
}

QStringList TolvarAssistant::signInArguments(const QString &kind) {
    if (kind == kClaude)
        return {QStringLiteral("auth"), QStringLiteral("login"), QStringLiteral("--claudeai")};
    return {QStringLiteral("login")};
}

// Used both for the copied text and for the terminal. There the server address has to pass
// `isSafeArgument`, so one with a question mark or an ampersand would make `console` refuse.
QStringList TolvarAssistant::connectArguments(const QString &kind) const {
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

QStringList TolvarAssistant::loginArguments(const QString &name) {
    return {QStringLiteral("mcp"), QStringLiteral("login"), name};
}

// Each flag taken from the record includes `found`, so a missing record gives false throughout and
// the pointer is not followed.
QVariantMap TolvarAssistant::programRow(const QString &kind) const {
    const Found *record = foundRecord(kind);
    const bool found = record && !record->path.isEmpty();
    const bool signedIn = found && record->signedIn;
    // Listed means that the tool has an entry under some name, connected that a connection name is
    // recorded as well. An entry can therefore be listed and still need its login.
    const bool listed = found && !record->listedName.isEmpty();
    const bool connected = found && !record->connectionName.isEmpty();
    // A held pass serves the tool without a connection of its own. Otherwise that connection
    // counts only when no pass can be requested or the pass is unavailable; in other pass states
    // even a connected tool is not ready.
    const bool passUsable =
        m_passState == PassState::Held || (connected && (!m_passRequest || m_passState == PassState::Unavailable));
    const bool ready = signedIn && passUsable;
    const bool claude = kind == kClaude;

    // The defaults describe a finished setup, and the first missing step replaces them. A tool
    // that is signed in but not connected keeps the status and button and changes only the longer
    // text.
    QString status = QStringLiteral("Connected");
    QString button = QStringLiteral("Open");
    QString stateText = QStringLiteral("Ready");
    if (!found) {
        status = QStringLiteral("Not installed");
        button = QStringLiteral("Install");
        stateText = productName(kind) + QStringLiteral(" was not found on this computer");
    } else if (!signedIn) {
        status = QStringLiteral("Not connected");
        button = QStringLiteral("Sign in");
        stateText = QStringLiteral("Installed, not signed in yet");
    } else if (!connected) {
        stateText = QStringLiteral("Signed in, not connected to your workspace yet");
    }
    // An entry already in the tool's list needs only the login, under the name it has there.
    // Otherwise the text holds two lines: add the connection, then log in to it.
    const QString connectCommand = listed ? commandText(kind, loginArguments(record->listedName))
                                          : commandText(kind, connectArguments(kind)) + QLatin1Char('\n') +
                                                commandText(kind, loginArguments(kConnectionName));

    return {
        {QStringLiteral("kind"), kind},
        {QStringLiteral("title"), title(kind)},
        {QStringLiteral("cliName"), cliName(kind)},
        {QStringLiteral("product"), productName(kind)},
        {QStringLiteral("subscription"),
         claude ? QStringLiteral("Claude subscription") : QStringLiteral("ChatGPT subscription")},
        {QStringLiteral("found"), found},
        {QStringLiteral("path"), found ? QDir::toNativeSeparators(record->path) : QString()},
        {QStringLiteral("version"), found ? record->version : QString()},
        {QStringLiteral("byHand"), found && record->byHand},
        {QStringLiteral("signedIn"), signedIn},
        {QStringLiteral("listed"), listed},
        {QStringLiteral("connected"), connected},
        {QStringLiteral("ready"), ready},
        {QStringLiteral("status"), status},
        {QStringLiteral("button"), button},
        {QStringLiteral("needsConnect"), signedIn && m_passState == PassState::Unavailable && !connected},
        {QStringLiteral("state"), programState(found, signedIn, connected)},
        {QStringLiteral("stateText"), stateText},
        {QStringLiteral("installCommand"),
         assistant::installCommand(assistant::currentTools(), kind,
                                   claude ? m_claudeInstallScript : m_codexInstallScript)},
        {QStringLiteral("installUrl"), claude ? m_claudeSetupPage : m_codexSetupPage},
        {QStringLiteral("signInCommand"), commandText(kind, signInArguments(kind))},
        {QStringLiteral("connectCommand"), connectCommand},
        {QStringLiteral("inUse"), m_enabled && kind == m_kind && signedIn && passUsable},
    };
}

// Built anew at each read, with the rows in the order of `kKinds`.
QVariantList TolvarAssistant::programs() const {
    QVariantList rows;
    for (const QString &kind : assistant::kKinds)
        rows.append(programRow(kind));
    return rows;
}

// --- Setup actions ---

bool TolvarAssistant::choosePath(const QString &kind, const QUrl &file) {
    if (!isKind(kind))
        return false;
    // Accepts a file URL as well as a plain path, which is no local-file URL and is taken as text.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // Both the name and the file itself must fit. A refused choice leaves the saved path alone and
    // explains itself in the notice.
    if (assistant::isProgramName(assistant::currentTools(), kind, QFileInfo(path).fileName()) && isProgramFile(path)) {
        // Stored as an absolute path, so it does not depend on the working folder of a later
        // start.
        QSettings().setValue(pathKey(kind), QFileInfo(path).absoluteFilePath());
        m_notice.clear();
        check();
        return true;
    }
    m_notice = QStringLiteral("That file is not the ") + productName(kind) +
               QStringLiteral(" program. Choose the file named ") +
               assistant::programFileName(assistant::currentTools(), kind) + QStringLiteral(".");
    emit changed();
    return false;
}

// Drops the path chosen by hand and then checks again without it.
void TolvarAssistant::clearPath(const QString &kind) {
    if (!isKind(kind))
        return;
    QSettings().remove(pathKey(kind));
    m_notice.clear();
    check();
}

bool TolvarAssistant::openSignIn(const QString &kind) {
    if (!isKind(kind))
        return false;
    return console(kind, {signInArguments(kind)}, false);
}

// Makes the same choice as the copied connect command in `programRow`: login alone for a listed
// entry, otherwise add and login. Without a record `console` refuses and sets the notice.
bool TolvarAssistant::openConnect(const QString &kind) {
    if (!isKind(kind))
        return false;
    const Found *record = foundRecord(kind);
    if (record && !record->listedName.isEmpty())
        return console(kind, {loginArguments(record->listedName)}, false);
    return console(kind, {connectArguments(kind), loginArguments(kConnectionName)}, false);
}

// Opens the tool after whatever setup it still lacks. An unlisted connection is added first; a
// listed one that is not recorded as connected is looked up again, and the login runs only if it
// is still needed.
bool TolvarAssistant::openProgram(const QString &kind) {
    if (!isKind(kind))
        return false;
    const Found *record = foundRecord(kind);
    if (!record || record->path.isEmpty())
        return false;
    if (record->listedName.isEmpty())
        return console(kind, {connectArguments(kind), loginArguments(kConnectionName)}, true);
    // The name comes from the tool's own list and may end up on a command line, so it is checked
    // before the probe. With an unsuitable name the program opens without the login step.
    if (record->connectionName.isEmpty() && isSafeArgument(record->listedName)) {
        m_notice = QStringLiteral("Opening ") + cliName(kind) + QStringLiteral("…");
        emit changed();
        // Copied because the reply arrives later, when `m_found` may have been filled anew and the
        // record pointer may be stale.
        const QString listedName = record->listedName;
        const QPointer<TolvarAssistant> self(this);
        probe(record->path, {QStringLiteral("mcp"), QStringLiteral("list")}, m_listProbeLimit,
              [self, kind, listedName](bool ok, int, const QByteArray &output) {
                  if (!self)
                      return;
                  if (ok && !self->connectionNameFromList(kind, QString::fromUtf8(output), true).isEmpty()) {
                      // The connection works after all, so no login is run. Without commands
                      // `console` starts no quick recheck, hence the check that follows.
                      self->console(kind, {}, true);
                      if (self->runCount() == 0)
                          self->check();
                  } else {
                      self->console(kind, {loginArguments(listedName)}, true);
                  }
              });
        // True means that the probe was started; whether the terminal opened is told later by the
        // notice.
        return true;
    }
    return console(kind, {}, true);
}

void TolvarAssistant::copy(const QString &text) {
    // A process without a graphical application has no clipboard.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}

// Builds the command interpreter's line, or returns an empty string when any part is refused. A
// login followed by the program gives: /k ""C:\x\claude.exe" mcp login name & "C:\x\claude.exe"".
QString TolvarAssistant::terminalArguments(const QString &path, const QList<QStringList> &commands, bool openProgram) {
    // Quoting does not cover these characters: a percent sign is still expanded inside quotes, and
    // a quote would end the quoted path.
    static const QRegularExpression unsafePath(QStringLiteral("[\"%^!&|<>\\r\\n]"));
    if (path.isEmpty() || unsafePath.match(path).hasMatch())
        return {};
    if (commands.isEmpty() && !openProgram)
        return {};
    const QString quoted = QLatin1Char('"') + path + QLatin1Char('"');
    QStringList pieces;
    for (const QStringList &command : commands) {
        // The empty test is needed because `all_of` is true for an empty list.
        if (command.isEmpty() || !std::all_of(command.cbegin(), command.cend(), isSafeArgument))
            return {};
        pieces.append(quoted + QLatin1Char(' ') + command.join(QLatin1Char(' ')));
    }
    if (openProgram)
        pieces.append(quoted);
    // The outer quotes enclose the whole line, /k keeps the window open afterwards, and a single &
    // runs the next command even when the one before it failed.
    return QStringLiteral("/k \"") + pieces.join(QStringLiteral(" & ")) + QLatin1Char('"');
}

// The one way to a terminal window for the setup actions. It checks the program and the arguments,
// opens the steps, and sets a notice for each outcome, so callers need not report a failure
// themselves.
bool TolvarAssistant::console(const QString &kind, const QList<QStringList> &commands, bool openProgram) {
    const Found *record = foundRecord(kind);
    const QString path = record ? record->path : QString();
    // On Windows the interpreter's line decides what may run; elsewhere the commands run as argument vectors in a
    // terminal window, and only their arguments are checked.
    bool allowed = record && isProgramFile(path) && (openProgram || !commands.isEmpty()) &&
                   std::all_of(commands.cbegin(), commands.cend(), [](const QStringList &command) {
                       return !command.isEmpty() && std::all_of(command.cbegin(), command.cend(), isSafeArgument);
                   });
    // The built line serves only as a test here; the terminal receives the separate steps below.
    if (assistant::currentTools().system == assistant::ToolPlatform::System::Windows)
        allowed = allowed && !terminalArguments(QDir::toNativeSeparators(path), commands, openProgram).isEmpty();
    bool started = false;
    if (allowed) {
        QList<QStringList> steps;
        // Each step begins with the program's path: a login before opening becomes {path, "mcp",
        // "login", name} followed by {path}.
        for (const QStringList &command : commands)
            steps.append(QStringList{path} + command);
        if (openProgram)
            steps.append(QStringList{path});
        started = desktop::Terminal::open(steps, runFolder(), runEnvironment());
    }
    if (!started)
        m_notice = kTerminalFailed;
    else if (openProgram && commands.isEmpty())
        m_notice = cliName(kind) + QStringLiteral(" was opened in its own window.");
    else
        m_notice = QStringLiteral("A terminal window was opened. Finish the steps there; this page follows along.");
    // The commands change the tool's sign-in or connection outside this program, so the state is
    // looked up again soon. Opening the tool alone starts no such recheck, and a further command
    // sets the countdown back to 16.
    if (started && !commands.isEmpty()) {
        m_recheckCountdown = 16;
        m_quickRecheckTimer.start();
    }
    emit changed();
    return started;
}
