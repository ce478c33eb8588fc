#pragma once

#include <QObject>
#include <QString>

// The live voice session of the assistant. No session is ever started yet: the phase stays "idle".
class ZarnithSupervisorVoice : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
public:
    explicit ZarnithSupervisorVoice(QObject *parent = nullptr);

    [[nodiscard]] QString phase() const { return m_phase; }
    // Ends a running session; nothing when idle.
    void stop();

signals:
    void changed();
    // The session added turns to the conversation's history.
    void historyChanged();

private:
    friend class SupervisorVoiceTestHook;

    QString m_phase = QStringLiteral("idle");
};
