#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// The check of the AI command-line tools on this computer: for each kind, its program (chosen by hand or found
// where its installers put it), its version, whether it is signed in and its connection to the maker's tool
// server. One check at a time; a new one makes the one under way obsolete. UI thread only.
class AssistantTools : public QObject {
    Q_OBJECT
public:
    // One tool's result of the last check.
    struct Found {
        QString kind;
        QString path;
        QString version;
        QString listedName;
        QString connectionName;
        bool byHand = false;
        bool signedIn = false;
    };
    struct Limits {
        int version = 10000;
        int signIn = 15000;
        int list = 45000;
    };
    using ProbeDone = std::function<void(bool ok, int exitCode, const QByteArray &output)>;

    // `toolServerHost` names the maker's tool server in the tools' connection lists.
    AssistantTools(const QString &toolServerHost, Limits limits, QObject *parent);

    void check();
    // Ends a check: the records become the found list.
    void settle(const QList<Found> &records);
    [[nodiscard]] bool isChecking() const { return m_checking; }
    [[nodiscard]] bool isChecked() const { return m_checked; }
    [[nodiscard]] QList<Found> found() const { return m_found; }
    [[nodiscard]] const Found *record(const QString &kind) const;
    // Runs `program` with `arguments` in the run folder, killed after `limit` ms; `done` gets its output.
    void probe(const QString &program, const QStringList &arguments, int limit, ProbeDone done);
    [[nodiscard]] int listLimit() const { return m_limits.list; }

    // The program chosen by hand for `kind` while it is still a program file, else empty.
    [[nodiscard]] static QString pathByHand(const QString &kind);
    [[nodiscard]] static QStringList candidatePaths(const QString &kind);
    [[nodiscard]] static bool isProgramFile(const QString &path);
    [[nodiscard]] static bool claudeSignedIn(const QByteArray &output, int exitCode);
    [[nodiscard]] static bool codexSignedIn(const QString &output);
    // The name under which the tool's connection list (`mcp list`) names the maker's tool server; with
    // `connectedOnly`, only a connection that is usable.
    [[nodiscard]] QString connectionNameFromList(const QString &kind, const QString &text, bool connectedOnly) const;

signals:
    void checkStarted();
    // A check ended: whether a found tool is signed in, and whether one is found but not signed in yet.
    void checked(bool signedInTool, bool waitingForSignIn);

private:
    void checkNext(QStringList kinds, QList<Found> records, int generation);

    QString m_toolServerHost;
    Limits m_limits;
    QList<Found> m_found;
    bool m_checking = false;
    bool m_checked = false;
    int m_generation = 0;
};
