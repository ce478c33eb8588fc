/*
 * Picks which command-line tool is in use and words what the user reads about it. select() takes
 * the records of the last tool check, the stored choice and the pass state, copies the winning
 * record into the members and lets describe() set the detail text; without a winner selectNone()
 * empties them. status() later joins those members with the current pass, settings and check
 * state, so its line can change between two selections while the detail text stays as it was.
 */
#include "service/assistant/AssistantSelection.hpp"

#include <functional>

#include "service/TolvarAssistantConstants.hpp"
#include "service/assistant/AssistantPass.hpp"
#include "service/assistant/AssistantSettings.hpp"
#include "service/assistant/AssistantTools.hpp"

using assistant::kAuto;
using assistant::kClaude;
using assistant::kCodex;
using Found = AssistantTools::Found;
using PassState = AssistantPass::State;

AssistantSelection::AssistantSelection(const AssistantSettings &settings, const AssistantTools &tools,
                                       const AssistantPass &pass)
    : m_settings(settings)
    , m_tools(tools)
    , m_pass(pass) {}

void AssistantSelection::select(int runCount) {
    const QList<Found> found = m_tools.found();
    const QString choice = m_settings.choice();
    // Points into the local list above, so the fields it leads to are copied into the members
    // before this function returns.
    const Found *candidate = nullptr;
    const auto hasPath = [](const Found &record) { return !record.path.isEmpty(); };
    // A tool chosen by name gets no replacement: if its record has no path the loop still stops
    // there, and the result is no tool rather than the other one.
    if (choice != kAuto) {
        for (const Found &record : found)
            if (record.kind == choice) {
                if (hasPath(record))
                    candidate = &record;
                break;
            }
    } else {
        // Tried from strictest to loosest, each over the whole list, so a better match further
        // down beats a weaker one at the top. With two signed-in tools of which the second alone
        // has a connection, the second wins while the pass is not held; once it is held, both
        // match and the first wins.
        const std::function<bool(const Found &)> preferences[] = {
            [&](const Found &record) {
                return hasPath(record) && record.signedIn &&
                       (m_pass.state() == PassState::Held || !record.connectionName.isEmpty());
            },
            [&](const Found &record) { return hasPath(record) && record.signedIn; },
            hasPath,
        };
        for (const auto &preferred : preferences) {
            for (const Found &record : found)
                if (preferred(record)) {
                    candidate = &record;
                    break;
                }
            if (candidate)
                break;
        }
    }
    if (!candidate) {
        selectNone();
        return;
    }
    m_kind = candidate->kind;
    m_programPath = candidate->path;
    m_signedIn = candidate->signedIn;
    m_connectionName = candidate->connectionName;
    describe(runCount);
}

void AssistantSelection::selectNone() {
    m_kind.clear();
    m_programPath.clear();
    m_connectionName.clear();
    m_signedIn = false;
    const QString choice = m_settings.choice();
    m_detail = choice == kAuto
                   ? QStringLiteral("Install Claude Code or Codex on this computer and sign in with "
                                    "your own subscription. The setup steps are below.")
                   : productName(choice) + QStringLiteral(" was not found on this computer. The steps are below.");
}

// The first obstacle found decides the text, so signing in comes before anything about the
// workspace. A tool with its own connection skips the two waiting texts, since it does not depend
// on the pass. When nothing is in the way but runs are active, the former detail is left standing.
void AssistantSelection::describe(int runCount) {
    const PassState state = m_pass.state();
    const bool noConnection = m_connectionName.isEmpty();
    if (!m_signedIn)
        m_detail = cliName(m_kind) + QStringLiteral(" is installed but not signed in. Use Sign in below.");
    else if (state == PassState::Refused)
        m_detail.clear();
    else if (state == PassState::Unavailable && noConnection)
        m_detail =
            cliName(m_kind) + QStringLiteral(" is signed in. Open Details below to connect it to your workspace.");
    else if (state != PassState::Held && noConnection)
        m_detail = m_pass.isOnline() ? QStringLiteral("Checking your workspace account…")
                                     : QStringLiteral("Waiting for this app to connect to your workspace.");
    else if (runCount == 0)
        m_detail =
            QStringLiteral("Messages in your assistant chat are answered on this computer while this app is open.");
}

QString AssistantSelection::status(const QString &answeringKind, int runCount) const {
    const bool enabled = m_settings.enabled();
    const bool online = m_pass.isOnline();
    QString line;
    // While a run is active its kind is shown instead of the selected tool, and it counts as
    // signed in and connected whatever the members say, because the selection may have changed
    // since that run began.
    if (answeringKind.isEmpty()) {
        const bool connected = m_pass.state() == PassState::Held || !m_connectionName.isEmpty();
        line = statusLine(enabled, m_kind, m_signedIn, connected, online, false, m_tools.isChecking());
    } else {
        line = statusLine(enabled, answeringKind, true, true, online, true, m_tools.isChecking());
    }
    // Two active runs of Claude give "Claude CLI: answering (2 requests)"; a single run gets no
    // suffix.
    if (runCount >= 2)
        line += QStringLiteral(" (%1 requests)").arg(runCount);
    return line;
}

QString AssistantSelection::cliName(const QString &kind) {
    if (kind == kClaude)
        return QStringLiteral("Claude CLI");
    if (kind == kCodex)
        return QStringLiteral("Codex CLI");
    return {};
}

QString AssistantSelection::productName(const QString &kind) {
    return kind == kClaude ? QStringLiteral("Claude Code") : QStringLiteral("Codex");
}

QString AssistantSelection::title(const QString &kind) {
    return kind == kClaude ? QStringLiteral("Claude") : QStringLiteral("ChatGPT (Codex)");
}

// The first condition that fails names the state. Answering is tested before online, so a run
// still shows as answering when the workspace connection drops in the middle of it.
QString AssistantSelection::statusLine(bool enabled, const QString &kind, bool signedIn, bool connected, bool online,
                                       bool answering, bool checking) {
    if (!enabled)
        return QStringLiteral("Off");
    if (kind.isEmpty())
        return checking ? QStringLiteral("Checking…") : QStringLiteral("No Claude or Codex CLI found on this computer");
    const QString name = cliName(kind);
    if (!signedIn)
        return name + QStringLiteral(": not signed in");
    if (!connected)
        return name + QStringLiteral(": workspace is not connected");
    if (answering)
        return name + QStringLiteral(": answering");
    if (online)
        return name + QStringLiteral(": connected");
    return name + QStringLiteral(": waiting for the workspace connection");
}
