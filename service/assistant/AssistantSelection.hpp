#pragma once

#include <QString>

class AssistantPass;
class AssistantSettings;
class AssistantTools;

// The tool in use, chosen from the last check by the user's choice and what the workspace allows, with the
// explanation under the status line and the status line itself.
class AssistantSelection {
public:
    AssistantSelection(const AssistantSettings &settings, const AssistantTools &tools, const AssistantPass &pass);

    // Chooses the tool in use again and sets the detail text; `runCount` runs are active.
    void select(int runCount);
    [[nodiscard]] QString kind() const { return m_kind; }
    [[nodiscard]] bool hasTool() const { return !m_kind.isEmpty(); }
    [[nodiscard]] QString programPath() const { return m_programPath; }
    [[nodiscard]] QString connectionName() const { return m_connectionName; }
    [[nodiscard]] bool isSignedIn() const { return m_signedIn; }
    [[nodiscard]] QString detail() const { return m_detail; }
    void setDetail(const QString &text) { m_detail = text; }
    // The status line with `answeringKind` the kind of the first active run (empty when none is).
    [[nodiscard]] QString status(const QString &answeringKind, int runCount) const;

    [[nodiscard]] static QString cliName(const QString &kind);
    [[nodiscard]] static QString productName(const QString &kind);
    [[nodiscard]] static QString title(const QString &kind);
    [[nodiscard]] static QString statusLine(bool enabled, const QString &kind, bool signedIn, bool connected,
                                            bool online, bool answering, bool checking);

private:
    void selectNone();
    void describe(int runCount);

    const AssistantSettings &m_settings;
    const AssistantTools &m_tools;
    const AssistantPass &m_pass;
    QString m_kind;
    QString m_programPath;
    QString m_connectionName;
    bool m_signedIn = false;
    QString m_detail;
};
