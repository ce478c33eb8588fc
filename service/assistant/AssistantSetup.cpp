/*
 * Backs the setup page: it describes each tool as a row of values and carries out the install,
 * sign-in and connect steps that need the user. The actions that open a window meet in console(),
 * which checks the commands, opens a terminal and sets the notice. Since the steps are finished
 * outside this app, console() also starts a limited series of tool checks through quickRecheck(),
 * and followCheck() ends that series early once nothing is left to wait for.
 */
#include "service/assistant/AssistantSetup.hpp"

#include <algorithm>

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>

#include "service/TolvarAssistantConstants.hpp"
#include "service/TolvarAssistantPlatform.hpp"
#include "service/assistant/AssistantCommands.hpp"
#include "service/assistant/AssistantPass.hpp"
#include "service/assistant/AssistantRuns.hpp"
#include "service/assistant/AssistantSelection.hpp"
#include "service/assistant/AssistantSettings.hpp"
#include "service/assistant/AssistantTools.hpp"
#include <desktop/Terminal.hpp>

using assistant::kClaude;
using assistant::kCodex;
using assistant::kConnectionName;
using PassState = AssistantPass::State;
using Found = AssistantTools::Found;

namespace {
const QString kTerminalFailed = QStringLiteral(
    "The terminal window could not be opened from here. Copy the command and run it in a terminal yourself.");

// Guards the public actions, so that a kind from the page which names neither tool never becomes
// part of a settings key or a command.
bool isKind(const QString &kind) {
    return kind == kClaude || kind == kCodex;
}

// The characters a tool argument may hold on a terminal's command line.
bool isSafeArgument(const QString &argument) {
    // Spaces, quotes and shell operators are left out, which is why arguments can be joined with
    // plain spaces and no quoting. An empty argument fails too, as it would vanish from the joined
    // line.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_.:/=-]+$"));
    return allowed.match(argument).hasMatch();
}
} // namespace

AssistantSetup::AssistantSetup(Parts parts, Pages pages, int quickRecheckMs, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_pages(std::move(pages))
    , m_quickRecheckTimer(this) {
    // The timer is only prepared here; console() starts it after opening a window with steps to
    // finish.
    m_quickRecheckTimer.setObjectName(QStringLiteral("quickRecheckTimer"));
    m_quickRecheckTimer.setInterval(quickRecheckMs);
    connect(&m_quickRecheckTimer, &QTimer::timeout, this, &AssistantSetup::quickRecheck);
}

void AssistantSetup::quickRecheck() {
    // console() sets the countdown to 16, so the sixteenth tick brings it to 0 and stops the
    // timer, yet still runs its own check below. A tick that falls into a running check or an
    // active run does nothing but is counted, which bounds the series in time rather than in
    // checks.
    if (--m_recheckCountdown <= 0)
        m_quickRecheckTimer.stop();
    if (!m_parts.tools.isChecking() && m_parts.runs.runCount() == 0)
        m_parts.tools.check();
}

void AssistantSetup::followCheck(bool waitingForSignIn) {
    // Both reasons to keep looking must be gone: a sign-in still awaited, or a pass that is
    // unavailable, in which case the user may be connecting the tool by hand.
    if (m_quickRecheckTimer.isActive() && !waitingForSignIn && m_parts.pass.state() != PassState::Unavailable)
        m_quickRecheckTimer.stop();
}

// The steps are tested in the order the user has to take them, so the state names the earliest one
// missing.
QString AssistantSetup::programState(bool found, bool signedIn, bool connected) {
    if (!found)
        return QStringLiteral("not_installed");
    if (!signedIn)
        return QStringLiteral("not_signed_in");
    if (!connected)
        return QStringLiteral("not_connected");
    return QStringLiteral("ready");
}
QVariantMap AssistantSetup::programRow(const QString &kind) const {
    // The record may be null when the last check holds nothing for this kind; the flags below all
    // start from `found`, which keeps later reads of the record behind that test.
    const Found *record = m_parts.tools.record(kind);
    const bool found = record && !record->path.isEmpty();
    const bool signedIn = found && record->signedIn;
    const bool listed = found && !record->listedName.isEmpty();
    const bool connected = found && !record->connectionName.isEmpty();
    // A held pass is enough for any tool. A tool's own connection counts only when no pass can be
    // asked for or the pass is unavailable; in other states, such as a refused pass, the row is
    // not ready even though the tool is connected.
    const bool passUsable =
        m_parts.pass.state() == PassState::Held ||
        (connected && (!m_parts.pass.hasRequestFunction() || m_parts.pass.state() == PassState::Unavailable));
    const bool ready = signedIn && passUsable;
    const bool claude = kind == kClaude;

    QString status = QStringLiteral("Connected");
    QString button = QStringLiteral("Open");
    QString stateText = QStringLiteral("Ready");
    if (!found) {
        status = QStringLiteral("Not installed");
        button = QStringLiteral("Install");
        stateText = AssistantSelection::productName(kind) + QStringLiteral(" was not found on this computer");
    } else if (!signedIn) {
        // A tool that is signed in but not connected keeps the "Open" button, because
        // openProgram() puts the connect steps in front by itself.
        status = QStringLiteral("Not connected");
        button = QStringLiteral("Sign in");
        stateText = QStringLiteral("Installed, not signed in yet");
    } else if (!connected) {
        stateText = QStringLiteral("Signed in, not connected to your workspace yet");
    }
    // A connection the tool already lists needs the login alone. Otherwise the text has two lines,
    // adding the connection first and then logging in to it by name.
    const QString connectCommand =
        listed ? AssistantCommands::commandText(kind, AssistantCommands::loginArguments(record->listedName))
               : AssistantCommands::commandText(kind, m_parts.commands.connectArguments(kind)) + QLatin1Char('\n') +
                     AssistantCommands::commandText(kind, AssistantCommands::loginArguments(kConnectionName));

    // Being ready and being in use differ: two tools can be ready at once, but `inUse` also needs
    // the feature switched on and this kind to be the selected one. `needsConnect` stays false
    // while the pass is held, since the tool can then work without a connection of its own.
    return {
        {QStringLiteral("kind"), kind},
        {QStringLiteral("title"), AssistantSelection::title(kind)},
        {QStringLiteral("cliName"), AssistantSelection::cliName(kind)},
        {QStringLiteral("product"), AssistantSelection::productName(kind)},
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
        {QStringLiteral("needsConnect"), signedIn && m_parts.pass.state() == PassState::Unavailable && !connected},
        {QStringLiteral("state"), programState(found, signedIn, connected)},
        {QStringLiteral("stateText"), stateText},
        {QStringLiteral("installCommand"),
         assistant::installCommand(assistant::currentTools(), kind,
                                   claude ? m_pages.claudeInstallScript : m_pages.codexInstallScript)},
        {QStringLiteral("installUrl"), claude ? m_pages.claudeSetupPage : m_pages.codexSetupPage},
        {QStringLiteral("signInCommand"),
         AssistantCommands::commandText(kind, AssistantCommands::signInArguments(kind))},
        {QStringLiteral("connectCommand"), connectCommand},
        {QStringLiteral("inUse"),
         m_parts.settings.enabled() && kind == m_parts.selection.kind() && signedIn && passUsable},
    };
}

QVariantList AssistantSetup::programs() const {
    QVariantList rows;
    for (const QString &kind : assistant::kKinds)
        rows.append(programRow(kind));
    return rows;
}

// --- Setup actions ---

bool AssistantSetup::choosePath(const QString &kind, const QUrl &file) {
    if (!isKind(kind))
        return false;
    // A plain path given without a scheme does not count as a local file URL, so its text is taken
    // as it stands.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // The name must fit the tool and the file must pass as a program. On failure the path stored
    // before is kept and the notice names the expected file.
    if (assistant::isProgramName(assistant::currentTools(), kind, QFileInfo(path).fileName()) &&
        AssistantTools::isProgramFile(path)) {
        // Stored as an absolute path, because a relative one would change its meaning with the
        // working directory.
        AssistantSettings::setPathByHand(kind, QFileInfo(path).absoluteFilePath());
        m_notice.clear();
        m_parts.tools.check();
        return true;
    }
    m_notice = QStringLiteral("That file is not the ") + AssistantSelection::productName(kind) +
               QStringLiteral(" program. Choose the file named ") +
               assistant::programFileName(assistant::currentTools(), kind) + QStringLiteral(".");
    emit noticeChanged();
    return false;
}

void AssistantSetup::clearPath(const QString &kind) {
    if (!isKind(kind))
        return;
    AssistantSettings::clearPathByHand(kind);
    m_notice.clear();
    // The new check replaces the record that was found through the removed path.
    m_parts.tools.check();
}

bool AssistantSetup::openSignIn(const QString &kind) {
    if (!isKind(kind))
        return false;
    return console(kind, {AssistantCommands::signInArguments(kind)}, false);
}

bool AssistantSetup::openConnect(const QString &kind) {
    if (!isKind(kind))
        return false;
    const Found *record = m_parts.tools.record(kind);
    // With a listed connection, adding it again is skipped. Without one the order matters, as the
    // login refers to the connection by the name kConnectionName.
    if (record && !record->listedName.isEmpty())
        return console(kind, {AssistantCommands::loginArguments(record->listedName)}, false);
    return console(kind, {m_parts.commands.connectArguments(kind), AssistantCommands::loginArguments(kConnectionName)},
                   false);
}

bool AssistantSetup::openProgram(const QString &kind) {
    if (!isKind(kind))
        return false;
    const Found *record = m_parts.tools.record(kind);
    // Nothing can be opened without a program file; the call then fails without setting a notice.
    if (!record || record->path.isEmpty())
        return false;
    if (record->listedName.isEmpty())
        return console(
            kind, {m_parts.commands.connectArguments(kind), AssistantCommands::loginArguments(kConnectionName)}, true);
    // The record has a listed name but no usable connection, and it may be out of date if the user
    // has logged in since. The tool is therefore asked for its list again before a login is forced
    // on the user. A listed name that could not go on a command line skips this and just opens the
    // program.
    if (record->connectionName.isEmpty() && isSafeArgument(record->listedName)) {
        m_notice = QStringLiteral("Opening ") + AssistantSelection::cliName(kind) + QStringLiteral("…");
        emit noticeChanged();
        // The callback may run after this object or the record is gone, so it holds a guarded
        // pointer and its own copy of the name.
        const QString listedName = record->listedName;
        const QPointer<AssistantSetup> self(this);
        m_parts.tools.probe(
            record->path, {QStringLiteral("mcp"), QStringLiteral("list")}, m_parts.tools.listLimit(),
            [self, kind, listedName](bool ok, int, const QByteArray &output) {
                if (!self)
                    return;
                // A connection that now shows as usable opens the program directly, and the rows
                // are refreshed unless a run is active. A failed or timed-out list is treated like
                // a missing login: the login step runs first, then the program opens.
                if (ok &&
                    !self->m_parts.tools.connectionNameFromList(kind, QString::fromUtf8(output), true).isEmpty()) {
                    self->console(kind, {}, true);
                    if (self->m_parts.runs.runCount() == 0)
                        self->m_parts.tools.check();
                } else {
                    self->console(kind, {AssistantCommands::loginArguments(listedName)}, true);
                }
            });
        // True means that the question to the tool was started; whether a window opened is told
        // later through the notice.
        return true;
    }
    return console(kind, {}, true);
}

void AssistantSetup::copy(const QString &text) {
    // A process without a graphical application has no clipboard.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}

// Builds the line for the Windows command interpreter, or returns an empty string when something
// in it is not allowed. For the path C:\T\x.exe, one command "mcp list" and openProgram set, the
// result is /k ""C:\T\x.exe" mcp list & "C:\T\x.exe"". The interpreter strips the outermost pair
// of quotes, which leaves the quotes around each path intact.
QString AssistantSetup::terminalArguments(const QString &path, const QList<QStringList> &commands, bool openProgram) {
    // Quotes around the path do not help against these: a quote would end the quoting early, and
    // percent signs are expanded even inside it.
    static const QRegularExpression unsafePath(QStringLiteral("[\"%^!&|<>\\r\\n]"));
    if (path.isEmpty() || unsafePath.match(path).hasMatch())
        return {};
    if (commands.isEmpty() && !openProgram)
        return {};
    const QString quoted = QLatin1Char('"') + path + QLatin1Char('"');
    QStringList pieces;
    for (const QStringList &command : commands) {
        // One bad or empty command rejects the whole line, so a login is never run without the
        // step before it.
        if (command.isEmpty() || !std::all_of(command.cbegin(), command.cend(), isSafeArgument))
            return {};
        pieces.append(quoted + QLatin1Char(' ') + command.join(QLatin1Char(' ')));
    }
    if (openProgram)
        pieces.append(quoted);
    return QStringLiteral("/k \"") + pieces.join(QStringLiteral(" & ")) + QLatin1Char('"');
}

bool AssistantSetup::console(const QString &kind, const QList<QStringList> &commands, bool openProgram) {
    const Found *record = m_parts.tools.record(kind);
    const QString path = record ? record->path : QString();
    // On Windows the interpreter's line decides what may run; elsewhere the commands run as argument vectors in a
    // terminal window, and only their arguments are checked.
    bool allowed = record && AssistantTools::isProgramFile(path) && (openProgram || !commands.isEmpty()) &&
                   std::all_of(commands.cbegin(), commands.cend(), [](const QStringList &command) {
                       return !command.isEmpty() && std::all_of(command.cbegin(), command.cend(), isSafeArgument);
                   });
    // The line is built here just to see whether it is accepted; the terminal receives the
    // argument vectors below.
    if (assistant::currentTools().system == assistant::ToolPlatform::System::Windows)
        allowed = allowed && !terminalArguments(QDir::toNativeSeparators(path), commands, openProgram).isEmpty();
    bool started = false;
    if (allowed) {
        // Each step is a complete argument vector with the program first. The command "mcp list"
        // with openProgram set becomes two steps: the path with both arguments, then the path
        // alone, so the program opens last.
        QList<QStringList> steps;
        for (const QStringList &command : commands)
            steps.append(QStringList{path} + command);
        if (openProgram)
            steps.append(QStringList{path});
        started = desktop::Terminal::open(steps, AssistantCommands::runFolder(), AssistantCommands::runEnvironment());
    }
    // A refused command and a terminal that failed to open end in the same notice, which asks the
    // user to run the command by hand.
    if (!started)
        m_notice = kTerminalFailed;
    else if (openProgram && commands.isEmpty())
        m_notice = AssistantSelection::cliName(kind) + QStringLiteral(" was opened in its own window.");
    else
        m_notice = QStringLiteral("A terminal window was opened. Finish the steps there; this page follows along.");
    // Rechecks are needed only when steps were given, as opening the program alone changes no
    // setup state. A second window during a running series sets the count back to 16 and restarts
    // the interval.
    if (started && !commands.isEmpty()) {
        m_recheckCountdown = 16;
        m_quickRecheckTimer.start();
    }
    emit noticeChanged();
    return started;
}
