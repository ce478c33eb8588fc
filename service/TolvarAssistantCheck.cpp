/*
 * Finds out which of the two command-line tools is installed, signed in and linked to the tool
 * server, by running the programs and reading what they print. The kinds are checked one after the
 * other: find the program, then ask it for its version, its sign-in state and its server list.
 * Each probe starts from the callback of the one before, so the calling thread doesn't wait. The
 * finished records go to settle, which stores them, selects the tool again and may request a pass.
 * A generation number ties the callbacks to the check that started them.
 */
#include "service/TolvarAssistant.hpp"

#include <algorithm>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include "service/TolvarAssistantConstants.hpp"

using assistant::kClaude;
using assistant::kCodex;

namespace {
// Qt writes paths with forward slashes, so the variable is brought to the same form. An unset
// variable gives an empty string, which the callers test for.
QString environmentPath(const char *name) {
    return qEnvironmentVariable(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
}
} // namespace

void TolvarAssistant::check() {
    // Makes a check that is still under way stale: its callbacks compare their number with this
    // one and drop out, so only the latest check reaches settle.
    ++m_checkGeneration;
    m_checking = true;
    emit changed();
    checkNext(assistant::kKinds, {}, m_checkGeneration);
}

// Handles the first kind in the list and calls itself with the rest; the lists are passed by
// value, so they travel through the callbacks as copies. An empty list ends the check.
void TolvarAssistant::checkNext(QStringList kinds, QList<Found> records, int generation) {
    if (generation != m_checkGeneration)
        return;
    if (kinds.isEmpty()) {
        settle(records);
        return;
    }
    Found record;
    record.kind = kinds.takeFirst();
    const QString byHand = pathByHand(record.kind);
    // A path chosen by hand wins over the search. With no candidates, value(0) gives an empty path
    // instead of failing.
    record.path = byHand.isEmpty() ? candidatePaths(record.kind).value(0) : byHand;
    record.byHand = !byHand.isEmpty();
    if (record.path.isEmpty()) {
        // A kind without a program still gets a record, with an empty path. That is why settle
        // tests the path before it looks at the sign-in.
        records.append(record);
        checkNext(kinds, records, generation);
        return;
    }

    const QPointer<TolvarAssistant> self(this);
    // The pointer is tested before the generation, since the runner may be gone by the time a
    // callback asks.
    const auto current = [self, generation] { return self && generation == self->m_checkGeneration; };
    const QString program = record.path;
    const bool claude = record.kind == kClaude;
    probe(program, {QStringLiteral("--version")}, m_versionProbeLimit,
          [=, this](bool ok, int, const QByteArray &output) mutable {
              if (!current())
                  return;
              static const QRegularExpression versionPattern(QStringLiteral("[0-9]+\\.[0-9]+(\\.[0-9]+)?"));
              // A failed version probe leaves the version empty and the check goes on. From output
              // such as "codex-cli 0.42.1" this keeps "0.42.1".
              if (ok)
                  record.version = versionPattern.match(QString::fromUtf8(output)).captured(0);
              const QStringList signInProbe = claude ? QStringList{QStringLiteral("auth"), QStringLiteral("status")}
                                                     : QStringList{QStringLiteral("login"), QStringLiteral("status")};
              probe(program, signInProbe, m_signInProbeLimit,
                    [=, this](bool ok, int exitCode, const QByteArray &output) mutable {
                        if (!current())
                            return;
                        // Here ok means that the process ended normally, not that it returned 0.
                        // The exit code is passed on for Claude alone; Codex is judged by its
                        // text.
                        record.signedIn = ok && (claude ? claudeSignedIn(output, exitCode)
                                                        : codexSignedIn(QString::fromUtf8(output)));
                        probe(program, {QStringLiteral("mcp"), QStringLiteral("list")}, m_listProbeLimit,
                              [=, this](bool ok, int, const QByteArray &output) mutable {
                                  if (!current())
                                      return;
                                  if (ok) {
                                      const QString text = QString::fromUtf8(output);
                                      // Two readings of one list: the name under which the server
                                      // is listed at all, and the name of an entry that also looks
                                      // usable. The first may be set while the second is empty.
                                      record.listedName = connectionNameFromList(record.kind, text, false);
                                      record.connectionName = connectionNameFromList(record.kind, text, true);
                                  }
                                  records.append(record);
                                  checkNext(kinds, records, generation);
                              });
                    });
          });
}

// Runs the program once without blocking and calls done at most once, with standard output
// followed by standard error. A program that can't start reports false and -1; one killed at the
// limit, in milliseconds, reports false too.
void TolvarAssistant::probe(const QString &program, const QStringList &arguments, int limit,
                            std::function<void(bool ok, int exitCode, const QByteArray &output)> done) {
    auto *process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setWorkingDirectory(runFolder());
    process->setProcessEnvironment(runEnvironment());
    // Shared because the lambda is copied into both connections below; a plain captured flag would
    // be separate in each copy.
    auto completed = std::make_shared<bool>(false);
    const auto complete = [process, completed, done](bool ok, int exitCode) {
        if (*completed)
            return;
        *completed = true;
        QByteArray output = process->readAllStandardOutput();
        output += process->readAllStandardError();
        // Deleted later, not at once, because this runs inside a signal of the same process.
        process->deleteLater();
        done(ok, exitCode, output);
    };
    connect(process, &QProcess::finished, this, [complete](int exitCode, QProcess::ExitStatus exitStatus) {
        complete(exitStatus == QProcess::NormalExit, exitCode);
    });
    // Qt sends no finished signal for a process that never started, so without this connection the
    // check would hang. Other errors are left to finished.
    connect(process, &QProcess::errorOccurred, this, [complete](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            complete(false, -1);
    });
    // With the process as context, the timer is dropped once the process is deleted. The kill
    // leads to finished with a crash status, which completes the probe.
    QTimer::singleShot(limit, process, [process] {
        if (process->state() != QProcess::NotRunning)
            process->kill();
    });
    process->start(QIODevice::ReadWrite);
    // Closes the program's input, so a tool that reads from it gets end of file and doesn't wait
    // for an answer.
    process->closeWriteChannel();
}

void TolvarAssistant::settle(const QList<Found> &records) {
    m_found = records;
    m_checking = false;
    m_checked = true;
    selectTool();
    const bool signedInTool = std::any_of(records.cbegin(), records.cend(), [](const Found &record) {
        return !record.path.isEmpty() && record.signedIn;
    });
    // A pass is requested only when none is held or pending, and only if a program was found
    // signed in; otherwise it would have no tool to serve.
    if (m_enabled && m_online && m_passState == PassState::None && signedInTool)
        requestPass([](bool) {});
    if (m_quickRecheckTimer.isActive()) {
        const bool waitingForSignIn = std::any_of(records.cbegin(), records.cend(), [](const Found &record) {
            return !record.path.isEmpty() && !record.signedIn;
        });
        // The quick recheck goes on while a found program lacks its sign-in or the pass is
        // unavailable. With Claude signed in and Codex found but signed out, it keeps running; a
        // kind with no program doesn't hold it up.
        if (!waitingForSignIn && m_passState != PassState::Unavailable)
            m_quickRecheckTimer.stop();
    }
    emit changed();
}

QString TolvarAssistant::pathByHand(const QString &kind) const {
    const QString path =
        QSettings().value(QStringLiteral("tolvar/assistant/") + kind + QStringLiteral("Path")).toString();
    // The file is tested at each read. If it has since been removed, the result is empty and
    // checkNext falls back to the search, while the stored setting stays.
    return isProgramFile(path) ? path : QString();
}

// Lists the existing programs of a kind, without repeats, in order of preference: checkNext takes
// the first. Moving a line here can change which installation is used.
QStringList TolvarAssistant::candidatePaths(const QString &kind) const {
    const QString home = QDir::homePath();
    const QString appData = environmentPath("APPDATA");
    const QString localAppData = environmentPath("LOCALAPPDATA");
    QStringList paths;
    const auto add = [&paths](const QString &path) {
        if (!path.isEmpty() && isProgramFile(path) && !paths.contains(path))
            paths.append(path);
    };
    if (kind == kClaude) {
        // The program file's name: a bare name would give a script or, on this system, a file without the suffix.
        add(QStandardPaths::findExecutable(kClaude + QStringLiteral(".exe")));
        add(home + QStringLiteral("/.local/bin/claude.exe"));
        // Without LOCALAPPDATA this would name a folder at the drive's root, which other users may write.
        if (!localAppData.isEmpty())
            add(newest(localAppData + QStringLiteral("/Microsoft/WinGet/Links"), QStringLiteral("claude.exe"), 0));
        if (!appData.isEmpty()) {
            add(newest(appData + QStringLiteral("/npm/node_modules/@anthropic-ai/claude-code"),
                       QStringLiteral("claude.exe"), 4));
            add(newest(appData + QStringLiteral("/Claude/claude-code"), QStringLiteral("claude.exe"), 2));
        }
    } else if (kind == kCodex) {
        add(QStandardPaths::findExecutable(kCodex + QStringLiteral(".exe")));
        add(environmentPath("CODEX_CLI_PATH"));
        add(home + QStringLiteral("/.codex/bin/codex.exe"));
        add(home + QStringLiteral("/.local/bin/codex.exe"));
        if (!localAppData.isEmpty())
            add(newest(localAppData + QStringLiteral("/Programs/OpenAI/Codex"), QStringLiteral("codex.exe"), 2));
        if (!appData.isEmpty())
            add(newest(appData + QStringLiteral("/npm/node_modules/@openai/codex"), QStringLiteral("codex.exe"), 5));
        // A last resort, walked only when the places above gave nothing; it takes the first match
        // and doesn't compare times.
        if (paths.isEmpty() && !localAppData.isEmpty()) {
            QDirIterator walk(localAppData + QStringLiteral("/OpenAI/Codex/bin"), {QStringLiteral("codex.exe")},
                              QDir::Files, QDirIterator::Subdirectories);
            if (walk.hasNext())
                add(walk.next());
        }
    }
    return paths;
}

// Returns the most recently modified file of that name in the folder or up to depth levels below
// it. Depth 0 looks in the folder alone; depth 2 also reaches folder/a/b/name.
QString TolvarAssistant::newest(const QString &folder, const QString &name, int depth) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    QString best;
    QDateTime bestTime;
    const std::function<void(const QString &, int)> visit = [&](const QString &dir, int levels) {
        const QFileInfo file(dir + QLatin1Char('/') + name);
        if (file.isFile() && (best.isEmpty() || file.lastModified() > bestTime)) {
            best = file.absoluteFilePath();
            bestTime = file.lastModified();
        }
        if (levels <= 0)
            return;
        // Links to folders are not followed, so a link back to a parent can't make the walk repeat
        // itself.
        QDirIterator subfolders(dir, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        while (subfolders.hasNext())
            visit(subfolders.next(), levels - 1);
    };
    visit(folder, depth);
    return best;
}

bool TolvarAssistant::isProgramFile(const QString &path) {
    const QFileInfo info(path);
    return info.isFile() && info.suffix().compare(QStringLiteral("exe"), Qt::CaseInsensitive) == 0;
}

bool TolvarAssistant::claudeSignedIn(const QByteArray &output, int exitCode) {
    // Standard error is appended to the output, and a tool may print text around its JSON, so only
    // the part from the first to the last brace is parsed.
    const qsizetype first = output.indexOf('{');
    const qsizetype last = output.lastIndexOf('}');
    if (first < 0 || last < 0 || first > last)
        return false;
    const QJsonObject object = QJsonDocument::fromJson(output.mid(first, last - first + 1)).object();
    if (object.isEmpty())
        return false;
    const QString method = object.value(QStringLiteral("authMethod")).toVariant().toString().toLower();
    // An account billed through the console or an API key doesn't count as signed in, even when
    // loggedIn is true, so this test comes first.
    if (method.contains(QStringLiteral("console")) || method.contains(QStringLiteral("api")) ||
        method == QStringLiteral("none"))
        return false;
    const QJsonValue loggedIn = object.value(QStringLiteral("loggedIn"));
    if (loggedIn.isBool())
        return loggedIn.toBool();
    // Without a boolean loggedIn, a named method together with exit code 0 is taken as signed in.
    return !method.isEmpty() && exitCode == 0;
}

bool TolvarAssistant::codexSignedIn(const QString &output) {
    // "Not logged in" also contains "logged in" when case is ignored, hence the second test.
    // "Logged in using an API key" fails the third.
    return output.contains(QStringLiteral("Logged in"), Qt::CaseInsensitive) &&
           !output.contains(QStringLiteral("Not logged in"), Qt::CaseInsensitive) &&
           !output.contains(QStringLiteral("API key"), Qt::CaseInsensitive);
}

QString TolvarAssistant::connectionNameFromList(const QString &kind, const QString &text, bool connectedOnly) const {
    // The closing slash makes the host match to its end, so a longer host that merely begins with
    // it is passed over.
    const QString mark = QStringLiteral("://") + m_toolServerHost + QLatin1Char('/');
    const QString separator = QStringLiteral(": http");
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (!line.contains(mark))
            continue;
        if (kind == kClaude) {
            // Claude's line has the form "name: address - state". The name may hold spaces and
            // colons, so it is cut at ": http"; the search starts at 1 to leave a name of at least
            // one character.
            const qsizetype at = line.indexOf(separator, 1);
            if (at < 1)
                continue;
            // "Connected" is matched with its capital, so "Disconnected" doesn't pass.
            if (connectedOnly && (!line.contains(QStringLiteral("Connected")) ||
                                  line.contains(QStringLiteral("Failed"), Qt::CaseInsensitive) ||
                                  line.contains(QStringLiteral("Needs auth"), Qt::CaseInsensitive)))
                continue;
            return line.left(at).trimmed();
        }
        if (connectedOnly) {
            // Codex's line need not say that it is connected; the absence of these words is
            // enough.
            static const QStringList unusable{QStringLiteral("disabled"), QStringLiteral("not logged in"),
                                              QStringLiteral("unauthenticated"), QStringLiteral("needs auth")};
            if (std::any_of(unusable.cbegin(), unusable.cend(),
                            [&line](const QString &word) { return line.contains(word, Qt::CaseInsensitive); }))
                continue;
        }
        const QString name = line.section(whitespace, 0, 0);
        if (!name.isEmpty())
            return name;
    }
    return {};
}

bool TolvarAssistant::isToolServerUrl(const QString &text) const {
    const QUrl url(text, QUrl::StrictMode);
    // A port of -1 means that none is written, so even an explicit 443 is refused. The path must
    // be exactly "/mcp", without a slash after it.
    if (!url.isValid() || url.scheme() != QStringLiteral("https") || !url.userInfo().isEmpty() || url.port() != -1 ||
        url.path(QUrl::FullyDecoded) != QStringLiteral("/mcp") || url.hasQuery() || url.hasFragment())
        return false;
    // At most one label may stand between "mcp." and the domain: "mcp.eu." before it passes,
    // "mcp.a.b." doesn't. The domain is escaped so that its dots match only dots.
    const QRegularExpression host(
        QStringLiteral("^mcp\\.([a-z0-9-]+\\.)?%1$").arg(QRegularExpression::escape(m_domain)));
    return host.match(url.host(QUrl::FullyDecoded)).hasMatch();
}
