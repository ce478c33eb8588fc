#pragma once

#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <utility>

#include "service/supervisor/session/SupervisorParts.hpp"

// The open conversation: which one it is, whether it is ready or unavailable, reading it page by page and
// merging what the server returns with the messages that exist only here, the reply poll, the phase of the reply
// being worked on, the read marks of replies the user has seen, and switching to another conversation.
class SupervisorConversation : public QObject {
    Q_OBJECT
public:
    // Longest read cursor and most read marks in one request.
    static constexpr int kMaxReadCursor = 100;
    static constexpr int kMaxReadMarks = 120;

    SupervisorConversation(SupervisorParts &parts, QObject *parent);

    void setPollInterval(int ms) { m_pollTimer.setInterval(ms); }

    [[nodiscard]] QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    [[nodiscard]] bool isReady() const { return m_ready; }
    void setReady(bool value) { m_ready = value; }
    [[nodiscard]] bool isUnavailable() const { return m_unavailable; }
    void setUnavailable(bool value) { m_unavailable = value; }
    [[nodiscard]] bool hasOlder() const { return !m_olderCursor.isEmpty(); }
    [[nodiscard]] bool isReading() const { return m_readInFlight; }
    [[nodiscard]] QString workPhase() const { return m_workPhase; }
    // Without announcing it; whether the phase changed.
    bool setWorkPhase(const QString &phase) { return std::exchange(m_workPhase, phase) != phase; }
    [[nodiscard]] QString replyLabel() const { return m_replyLabel; }
    // A reply is outstanding: a message being delivered or queued, or the server still answering.
    [[nodiscard]] bool pending() const;
    // The assistant's replies, newest first, with a one-line title each.
    [[nodiscard]] QVariantList reportableMessages() const;
    // The id of the last row with a plan, and that plan.
    [[nodiscard]] std::pair<QString, QJsonObject> latestPlan() const;
    // The id of the last row whose plan map is not empty.
    [[nodiscard]] QString latestRowWithPlan() const;

    // Resumes a pending recovery, or reads the latest page (or the page before the loaded ones) unless a read is
    // in flight; a latest page asked for meanwhile is read after it.
    void refresh(bool older);
    // Resumes a pending recovery, or reads the latest page now or after the read in flight.
    void readLatest();
    // Reads the latest page of a conversation, or the page before the loaded ones.
    void read(const QString &id, bool older);
    void markDisplayed(const QVariantList &visibleIds);
    // Opens another conversation; the queue of the one left waits for it.
    void open(const QString &id);
    void startNew();
    // The files' caption arrived on the server: the composer is cleared if it still shows it, and the reply is
    // awaited.
    void captionReceived(const QString &caption);
    void pickReplyLabel();
    // The transfer's view of the reply; an "idle" right after a caption is held back for a while.
    void takeTransferPhase(const QString &phase);

    // A read in flight is disregarded when it returns; with `forgetReread`, so is a latest page asked for
    // meanwhile.
    void dropRead(bool forgetReread = true);
    // Back to no reply phase, no older page and no server-side reply.
    void forgetProgress();
    void startPolling() { m_pollTimer.start(); }
    void stopPolling() { m_pollTimer.stop(); }
    // Polls while the page is on screen.
    void pollIfVisible();
    void reset();

    [[nodiscard]] static bool isApplicationActive();

signals:
    void changed();
    // The pending request was confirmed by a read.
    void delivered();

private:
    void switchConversation(const QString &id);
    void readAnswered(const QString &id, bool older, int status, const QJsonObject &reply);
    // A 404 answer of the history: the conversation deleted, or only queued or no messages yet; false when the
    // answer is to be read as any other.
    bool missingAnswered(const QString &id, const QString &serverError);
    // Whether the answer confirms the outbox's pending entry: by its request id, its message, or an assistant reply
    // to its request.
    [[nodiscard]] static bool pendingConfirmed(const QJsonObject &entry, const QJsonObject &reply,
                                               const QVariantList &fetched, const QSet<QString> &fetchedIds);
    void pollReplies();

    SupervisorParts &m_parts;
    QString m_id;
    bool m_ready = false;
    bool m_unavailable = false;
    QString m_olderCursor;
    bool m_readInFlight = false;
    bool m_rereadWanted = false;
    quint64 m_readEpoch = 0;
    bool m_serverPending = false;
    QString m_workPhase = QStringLiteral("idle");
    QString m_replyLabel = QStringLiteral("Thinking…");
    qint64 m_idleHoldUntil = 0;
    QTimer m_pollTimer;
};
