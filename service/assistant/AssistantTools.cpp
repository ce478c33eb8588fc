/*
 * Runs the program of each tool kind that has one up to three times, for its version, its sign-in
 * state and its connection list, and gathers one record per kind. check() starts a chain of
 * callbacks: checkNext() takes the first kind, its probes follow one another, and the last calls
 * checkNext() with the remaining kinds until settle() publishes the list. The records travel
 * through the callbacks by value, so m_found keeps the previous result until the chain ends.
 * m_generation ties a chain to its check; a chain with an older number stops without publishing.
 */
#include "service/assistant/AssistantTools.hpp"

#include <algorithm>
#include <memory>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include "service/TolvarAssistantConstants.hpp"
#include "service/TolvarAssistantPlatform.hpp"
#include "service/assistant/AssistantCommands.hpp"
#include "service/assistant/AssistantSettings.hpp"

using assistant::kClaude;

AssistantTools::AssistantTools(const QString &toolServerHost, Limits limits, QObject *parent)
    : QObject(parent)
    , m_toolServerHost(toolServerHost)
    , m_limits(limits) {}

void AssistantTools::check() {
    // Callbacks of an earlier check see a different number and return. Its running process is not
    // killed here; it ends by itself or at its limit.
    ++m_generation;
    m_checking = true;
    emit checkStarted();
    checkNext(assistant::kKinds, {}, m_generation);
}

void AssistantTools::checkNext(QStringList kinds, QList<Found> records, int generation) {
    if (generation != m_generation)
        return;
    if (kinds.isEmpty()) {
        settle(records);
        return;
    }
    Found record;
    record.kind = kinds.takeFirst();
    const QString byHand = pathByHand(record.kind);
    // A path chosen by hand wins over the first candidate; value(0) gives an empty path when there
    // are no candidates.
    record.path = byHand.isEmpty() ? candidatePaths(record.kind).value(0) : byHand;
    record.byHand = !byHand.isEmpty();
    // A kind without a program still gets a record, but its empty path keeps it out of both flags
    // in settle().
    if (record.path.isEmpty()) {
        records.append(record);
        checkNext(kinds, records, generation);
        return;
    }

    // The probes answer later from the event loop, so each callback first confirms that the object
    // still exists and that no newer check has begun.
    const QPointer<AssistantTools> self(this);
    const auto current = [self, generation] { return self && generation == self->m_generation; };
    const QString program = record.path;
    const bool claude = record.kind == kClaude;
    // Each nested callback holds its own copy of the record with the fields filled so far; mutable
    // lets it fill in the next one.
    probe(program, {QStringLiteral("--version")}, m_limits.version,
          [=, this](bool ok, int, const QByteArray &output) mutable {
              if (!current())
                  return;
              // The third number is optional: "tool 1.2.34" gives "1.2.34" and "v2.0" gives "2.0".
              // Without a match, or after a failed probe, the version stays empty and the chain
              // goes on.
              static const QRegularExpression versionPattern(QStringLiteral("[0-9]+\\.[0-9]+(\\.[0-9]+)?"));
              if (ok)
                  record.version = versionPattern.match(QString::fromUtf8(output)).captured(0);
              const QStringList signInProbe = claude ? QStringList{QStringLiteral("auth"), QStringLiteral("status")}
                                                     : QStringList{QStringLiteral("login"), QStringLiteral("status")};
              probe(program, signInProbe, m_limits.signIn,
                    [=, this](bool ok, int exitCode, const QByteArray &output) mutable {
                        if (!current())
                            return;
                        // Here ok only means that the process ended normally, whatever its exit
                        // code, so the output itself has to decide.
                        record.signedIn = ok && (claude ? claudeSignedIn(output, exitCode)
                                                        : codexSignedIn(QString::fromUtf8(output)));
                        probe(program, {QStringLiteral("mcp"), QStringLiteral("list")}, m_limits.list,
                              [=, this](bool ok, int, const QByteArray &output) mutable {
                                  if (!current())
                                      return;
                                  // The same list is read twice: for the name under which the
                                  // server is listed at all, and for one whose connection is
                                  // usable. A failed probe leaves both empty.
                                  if (ok) {
                                      const QString text = QString::fromUtf8(output);
                                      record.listedName = connectionNameFromList(record.kind, text, false);
                                      record.connectionName = connectionNameFromList(record.kind, text, true);
                                  }
                                  records.append(record);
                                  checkNext(kinds, records, generation);
                              });
                    });
          });
}

// Returns at once; the result arrives through done, which runs at most once, guarded by the flag
// shared by the copies of complete.
void AssistantTools::probe(const QString &program, const QStringList &arguments, int limit, ProbeDone done) {
    auto *process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setWorkingDirectory(AssistantCommands::runFolder());
    process->setProcessEnvironment(AssistantCommands::runEnvironment());
    auto completed = std::make_shared<bool>(false);
    const auto complete = [process, completed, done](bool ok, int exitCode) {
        if (*completed)
            return;
        *completed = true;
        // Standard error is appended after standard output, so parsers must tolerate extra text
        // behind the answer.
        QByteArray output = process->readAllStandardOutput();
        output += process->readAllStandardError();
        process->deleteLater();
        done(ok, exitCode, output);
    };
    connect(process, &QProcess::finished, this, [complete](int exitCode, QProcess::ExitStatus exitStatus) {
        complete(exitStatus == QProcess::NormalExit, exitCode);
    });
    // A program that fails to start emits no finished(), so without this the chain would stop and
    // m_checking would stay true. After other errors, such as a crash, finished() still reports
    // the end.
    connect(process, &QProcess::errorOccurred, this, [complete](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            complete(false, -1);
    });
    // The process is the timer's context, so the timer lapses once the process is deleted. A
    // killed process reports a crash exit, which reaches done as ok == false.
    QTimer::singleShot(limit, process, [process] {
        if (process->state() != QProcess::NotRunning)
            process->kill();
    });
    process->start(QIODevice::ReadWrite);
    // Closing the input gives a program that reads from it an end of file instead of a wait until
    // the limit.
    process->closeWriteChannel();
}

void AssistantTools::settle(const QList<Found> &records) {
    // The list and flags are set before the signal, so its receivers already read the new result.
    m_found = records;
    m_checking = false;
    m_checked = true;
    const bool signedInTool = std::any_of(records.cbegin(), records.cend(), [](const Found &record) {
        return !record.path.isEmpty() && record.signedIn;
    });
    // Both flags can be true at once, when one tool is signed in and another is found but is not.
    const bool waitingForSignIn = std::any_of(records.cbegin(), records.cend(), [](const Found &record) {
        return !record.path.isEmpty() && !record.signedIn;
    });
    emit checked(signedInTool, waitingForSignIn);
}

// The pointer leads into m_found and is valid only until the next settle() replaces the list; null
// when the kind has no record.
const AssistantTools::Found *AssistantTools::record(const QString &kind) const {
    for (const Found &record : m_found)
        if (record.kind == kind)
            return &record;
    return nullptr;
}

QString AssistantTools::pathByHand(const QString &kind) {
    const QString path = AssistantSettings::pathByHand(kind);
    return isProgramFile(path) ? path : QString();
}

QStringList AssistantTools::candidatePaths(const QString &kind) {
    return assistant::candidatePaths(assistant::currentTools(), kind, QDir::homePath(),
                                     QProcessEnvironment::systemEnvironment());
}

bool AssistantTools::isProgramFile(const QString &path) {
    return assistant::isProgramFile(assistant::currentTools(), path);
}

bool AssistantTools::claudeSignedIn(const QByteArray &output, int exitCode) {
    // Cuts from the first to the last brace, since other text may surround the JSON: 'Note
    // {"loggedIn":true} done' becomes '{"loggedIn":true}'. If the cut does not parse, the object
    // is empty and the answer is false.
    const qsizetype first = output.indexOf('{');
    const qsizetype last = output.lastIndexOf('}');
    if (first < 0 || last < 0 || first > last)
        return false;
    const QJsonObject object = QJsonDocument::fromJson(output.mid(first, last - first + 1)).object();
    if (object.isEmpty())
        return false;
    // Tested before loggedIn, so a console or API method counts as not signed in even when
    // loggedIn is true.
    const QString method = object.value(QStringLiteral("authMethod")).toVariant().toString().toLower();
    if (method.contains(QStringLiteral("console")) || method.contains(QStringLiteral("api")) ||
        method == QStringLiteral("none"))
        return false;
    const QJsonValue loggedIn = object.value(QStringLiteral("loggedIn"));
    if (loggedIn.isBool())
        return loggedIn.toBool();
    // Without a boolean loggedIn, a named method together with exit code 0 is taken as signed in.
    return !method.isEmpty() && exitCode == 0;
}

bool AssistantTools::codexSignedIn(const QString &output) {
    // "Not logged in" itself contains "logged in" when case is ignored, so the second test has to
    // rule it out.
    return output.contains(QStringLiteral("Logged in"), Qt::CaseInsensitive) &&
           !output.contains(QStringLiteral("Not logged in"), Qt::CaseInsensitive) &&
           !output.contains(QStringLiteral("API key"), Qt::CaseInsensitive);
}

QString AssistantTools::connectionNameFromList(const QString &kind, const QString &text, bool connectedOnly) const {
    // The slashes on both sides make the whole host match: for host h the mark is "://h/", which
    // neither "://x.h/" nor "://h.x/" contains.
    const QString mark = QStringLiteral("://") + m_toolServerHost + QLatin1Char('/');
    const QString separator = QStringLiteral(": http");
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (!line.contains(mark))
            continue;
        if (kind == kClaude) {
            // The name is all text before ": http", so it may hold spaces or colons: "my tools:
            // https..." gives "my tools". Starting at 1 rules out an empty name.
            const qsizetype at = line.indexOf(separator, 1);
            if (at < 1)
                continue;
            // "Connected" is matched with its case, so "Disconnected" does not pass. A rejected
            // line only moves the search on; a later line for the same host can still supply the
            // name.
            if (connectedOnly && (!line.contains(QStringLiteral("Connected")) ||
                                  line.contains(QStringLiteral("Failed"), Qt::CaseInsensitive) ||
                                  line.contains(QStringLiteral("Needs auth"), Qt::CaseInsensitive)))
                continue;
            return line.left(at).trimmed();
        }
        if (connectedOnly) {
            static const QStringList unusable{QStringLiteral("disabled"), QStringLiteral("not logged in"),
                                              QStringLiteral("unauthenticated"), QStringLiteral("needs auth")};
            if (std::any_of(unusable.cbegin(), unusable.cend(),
                            [&line](const QString &word) { return line.contains(word, Qt::CaseInsensitive); }))
                continue;
        }
        // For the other kind the name is the first column: "abc   https..." gives "abc".
        const QString name = line.section(whitespace, 0, 0);
        if (!name.isEmpty())
            return name;
    }
    return {};
}
