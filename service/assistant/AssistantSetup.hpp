#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantList>

class AssistantCommands;
class AssistantPass;
class AssistantRuns;
class AssistantSelection;
class AssistantSettings;
class AssistantTools;

// The AI-integration page's side of the runner: one row per tool with the commands to copy, the setup actions
// that choose a program file or open a terminal for signing in and connecting, the quick re-checks that follow
// them, and the notice about the last action. UI thread only.
class AssistantSetup : public QObject {
    Q_OBJECT
public:
    struct Pages {
        QString claudeInstallScript;
        QString claudeSetupPage;
        QString codexInstallScript;
        QString codexSetupPage;
    };
    struct Parts {
        const AssistantSettings &settings;
        AssistantTools &tools;
        const AssistantPass &pass;
        const AssistantRuns &runs;
        const AssistantSelection &selection;
        const AssistantCommands &commands;
    };
    AssistantSetup(Parts parts, Pages pages, int quickRecheckMs, QObject *parent);

    [[nodiscard]] QString notice() const { return m_notice; }
    // The notice of another part; emits nothing.
    void setNotice(const QString &text) { m_notice = text; }
    [[nodiscard]] int recheckCountdown() const { return m_recheckCountdown; }
    // A check ended: the quick re-checks stop once nothing waits for a sign-in.
    void followCheck(bool waitingForSignIn);

    // One row per kind ("claude", "codex") with what the page shows of the tool and the commands to copy.
    [[nodiscard]] QVariantList programs() const;
    [[nodiscard]] static QString programState(bool found, bool signedIn, bool connected);
    bool choosePath(const QString &kind, const QUrl &file);
    void clearPath(const QString &kind);
    bool openSignIn(const QString &kind);
    bool openConnect(const QString &kind);
    bool openProgram(const QString &kind);
    static void copy(const QString &text);
    // The interpreter's argument text for a terminal that runs `commands` with the program at `path` (and the
    // program alone afterwards with `openProgram`); empty when the line is refused.
    [[nodiscard]] static QString terminalArguments(const QString &path, const QList<QStringList> &commands,
                                                   bool openProgram);
    // Opens the terminal with the kind's tool commands; sets the notice and starts the quick re-checks.
    bool console(const QString &kind, const QList<QStringList> &commands, bool openProgram);

signals:
    void noticeChanged();

private:
    [[nodiscard]] QVariantMap programRow(const QString &kind) const;
    void quickRecheck();

    Parts m_parts;
    Pages m_pages;
    QString m_notice;
    int m_recheckCountdown = 0;
    QTimer m_quickRecheckTimer;
};
