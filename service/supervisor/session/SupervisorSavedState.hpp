#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "service/supervisor/session/SupervisorParts.hpp"

// The supervisor's saved state in the secure store: writing it, the strict restore, the write at quit, the
// transfer's context under the same key, and moving the queue of a conversation deleted on the server to a new
// one.
class SupervisorSavedState : public QObject {
    Q_OBJECT
public:
    SupervisorSavedState(SupervisorParts &parts, const QString &mediaFolder, QObject *parent);

    void setSaveInterval(int ms) { m_saveTimer.setInterval(ms); }
    // "assistant-v1-" and the SHA-256 of the API base and identity.
    [[nodiscard]] QString stateKey() const;

    // Reads the saved document and restores it.
    void load();
    // Writes the saved state; the completion (may be empty) is dropped with a stale context.
    void persist(const std::function<void(bool ok)> &completion = {});
    // A write a moment from now.
    void scheduleSave() { m_saveTimer.start(); }
    // A write that was scheduled happens now.
    void flushScheduled();
    // The application quits: the state is written, and the write waits for (at most `waitMs`).
    void saveForQuit(int waitMs);

    // The open conversation was deleted on the server: its queue moves to a new conversation.
    void recoverDeleted();
    [[nodiscard]] bool hasRecovery() const { return !m_recovery.isEmpty(); }
    [[nodiscard]] bool isRecovering() const { return m_recovering; }
    [[nodiscard]] QString recoveryFrom() const { return m_recovery.value(QLatin1String("from")).toString(); }
    [[nodiscard]] const QJsonObject &recovery() const { return m_recovery; }

    // Hands the transfer its context: the key, folder and conversation, and a transport that refuses uploads
    // without consent.
    void handToTransfer();
    void reset();

signals:
    void changed();

private:
    void restore(bool ok, QByteArray data);
    void refuseRestore(const QString &text);
    void finishDeletedRecovery();
    void adoptRecoveredConversation();
    [[nodiscard]] QString mediaFolderOfState() const;

    SupervisorParts &m_parts;
    const QString &m_mediaFolder;
    QJsonObject m_recovery;
    bool m_recovering = false;
    QTimer m_saveTimer;
};
