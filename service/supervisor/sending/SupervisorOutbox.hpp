#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>

#include "service/supervisor/session/SupervisorParts.hpp"

// The supervisor's text path: the composer's draft, the outbox saved before anything leaves, one delivery at a
// time through "chat" confirmed by its request id, retries under the same id, and the queues of the
// conversations not open now, parked until they are opened again.
class SupervisorOutbox : public QObject {
    Q_OBJECT
public:
    // Most messages queued over all conversations.
    static constexpr int kMaxQueued = 20;

    SupervisorOutbox(SupervisorParts &parts, QObject *parent);

    // How long a delivery lost in transport waits for a read to confirm it.
    void setUnconfirmedInterval(int ms) { m_unconfirmedTimer.setInterval(ms); }

    [[nodiscard]] const QJsonArray &queue() const { return m_queue; }
    void setQueue(const QJsonArray &queue) { m_queue = queue; }
    // The entry being delivered, or empty.
    [[nodiscard]] const QJsonObject &pendingEntry() const { return m_pending; }
    void setPending(const QJsonObject &entry) { m_pending = entry; }
    [[nodiscard]] const QJsonObject &parked() const { return m_parked; }
    [[nodiscard]] bool isSending() const { return m_sending; }
    void setSending(bool value) { m_sending = value; }
    [[nodiscard]] bool isAccepting() const { return m_accepting; }
    void setAccepting(bool value) { m_accepting = value; }
    [[nodiscard]] bool isPaused() const { return m_paused; }
    void setPaused(bool value) { m_paused = value; }
    // Answers for the open conversation carry the epoch they were asked under.
    [[nodiscard]] quint64 epoch() const { return m_epoch; }
    quint64 advance() { return ++m_epoch; }
    // Messages queued or being delivered over all conversations.
    [[nodiscard]] int queuedTotal() const;

    // Sets the open conversation's draft, saved a moment later.
    void setDraft(const QString &value);
    void announceDraft() { emit draftChanged(); }
    void send();
    // Delivers the next queued message when nothing stands in the way.
    void drain();
    void retry();
    // A delivery lost in transport waits for a read; then it goes back to the outbox.
    void watchUnconfirmed();
    void stopWatching() { m_unconfirmedTimer.stop(); }

    // The rows with the pending and queued messages marked, in time order when every row has a time.
    [[nodiscard]] QVariantList withDeliveryStates(QVariantList rows) const;
    // The open conversation's rows marked again.
    void rebuildRows();
    // The open queue waits under `conversation`, or is forgotten when empty.
    void park(const QString &conversation);
    // `conversation`'s parked queue becomes the open one.
    void unpark(const QString &conversation);
    // The delivery under way waits, paused, under the conversation about to be recovered.
    void parkPending(const QString &conversation);
    // The saved queues: the open one and the parked ones; the text of the refusal when one fails its checks.
    [[nodiscard]] QString restore(const QJsonObject &document);
    void reset();

signals:
    void changed();
    void sent();
    void draftChanged();

private:
    void queuedSaved(const QJsonObject &entry, const QString &draftText, bool ok);
    void sendSaved(const QJsonObject &entry, quint64 consentEpoch, bool ok);
    void chatAnswered(const QJsonObject &entry, int status, const QJsonObject &reply);
    void replySaved(bool ok);
    void unconfirmedExpired(const QString &requestId);
    [[nodiscard]] QString restoreQueue(const QJsonObject &document);
    [[nodiscard]] QString restoreParked(const QJsonObject &document);

    SupervisorParts &m_parts;
    QJsonArray m_queue;
    QJsonObject m_pending;
    QJsonObject m_parked;
    bool m_sending = false;
    bool m_accepting = false;
    bool m_paused = false;
    quint64 m_epoch = 0;
    QTimer m_unconfirmedTimer;
    QString m_unconfirmedRequestId;
};
