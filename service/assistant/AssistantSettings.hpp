#pragma once

#include <QString>

// The local AI runner's stored choices: whether it answers, which tool and model, keeping the computer awake, and
// the program files chosen by hand. Values outside their sets read as the defaults.
class AssistantSettings {
public:
    AssistantSettings();

    [[nodiscard]] bool enabled() const { return m_enabled; }
    [[nodiscard]] QString choice() const { return m_choice; }
    [[nodiscard]] bool keepAwake() const { return m_keepAwake; }
    [[nodiscard]] QString model() const { return m_model; }
    // Each setter stores a new valid value and says whether the value changed.
    bool setEnabled(bool on);
    bool setChoice(const QString &value);
    bool setKeepAwake(bool on);
    // A new model also forgets the model the tool refused.
    bool setModel(const QString &value);

    // The model a run failed on at once; runs go without a model argument until the model changes.
    void rejectModel(const QString &model) { m_rejectedModel = model; }
    // The model argument of a run of `kind`: empty for the default model, a refused one, or Codex.
    [[nodiscard]] QString modelArgument(const QString &kind) const;
    // The model the pre-started Claude Code process is given: empty for the default or a refused one.
    [[nodiscard]] QString readyModel() const;

    // Most runs at the same time: "tolvar/assistant/maxRuns" held to 1..6.
    [[nodiscard]] static int maxRuns();
    // Whether one Claude Code process is started in advance ("tolvar/assistant/prestart", default on).
    [[nodiscard]] static bool prestart();
    // The longest a run may last in minutes, 0 for no limit.
    [[nodiscard]] static qint64 runLimitMinutes();
    // The program file chosen by hand for `kind`, as stored.
    [[nodiscard]] static QString pathByHand(const QString &kind);
    static void setPathByHand(const QString &kind, const QString &path);
    static void clearPathByHand(const QString &kind);

private:
    bool m_enabled = false;
    QString m_choice;
    bool m_keepAwake = true;
    QString m_model;
    QString m_rejectedModel;
};
