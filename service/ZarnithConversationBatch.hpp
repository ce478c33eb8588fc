#pragma once

#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

#include "service/TolvarServiceFunctions.hpp"

// Runs one action ("read" or "delete") over a selection of conversation ids through its owner's
// runner, a few at a time, and publishes its progress as `state`.
class ZarnithConversationBatch : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap state READ getState NOTIFY changed)
public:
    // Longest wait for one item's completion.
    static constexpr int kItemTimeoutMs = 90000;
    // Largest selection a run accepts and longest id.
    static constexpr int kMaxIds = 5000;
    static constexpr int kMaxIdLength = 200;

    explicit ZarnithConversationBatch(QObject *parent = nullptr);

    // Keys "busy", "action", "total", "completed", "succeeded", "remaining", "error".
    [[nodiscard]] QVariantMap getState() const;
    [[nodiscard]] bool isBusy() const { return m_busy; }
    // Raised by every start and reset; completions made under another value are dropped.
    [[nodiscard]] quint64 epoch() const { return m_epoch; }
    [[nodiscard]] int limit() const { return m_limit; }
    // The item was handed to the runner and has neither completed nor timed out.
    [[nodiscard]] bool isInFlight(const QString &id) const { return m_inFlight.contains(id); }
    // Starts a run of `action` over `ids` with at most `parallel` (1..4) items in flight. Refused without
    // any change while busy, for no or more than 5000 ids, an unknown action, or an empty or overlong id.
    bool start(const QVariantList &ids, const QString &action, ConversationActionRunner runner, int parallel);
    // Abandons the run without `finished`: answers still under way are dropped.
    void reset();
    // Starts no further item; the run finishes once the items in flight have settled.
    Q_INVOKABLE void cancel();
    // Tests shorten the per-item time-out.
    void setItemTimeout(int ms) { m_itemTimeout = ms; }

signals:
    void changed();
    void finished(QString action, QVariantList succeeded, QVariantList remaining);

private:
    void pump();
    void settle(quint64 epoch, const QString &id, bool ok, const QString &text);
    [[nodiscard]] QVariantList remaining() const;

    bool m_busy = false;
    quint64 m_epoch = 0;
    int m_next = 0;
    int m_limit = 1;
    QString m_action;
    QString m_error;
    QVariantList m_ids;
    QVariantList m_succeeded;
    QSet<QString> m_inFlight;
    ConversationActionRunner m_runner;
    int m_itemTimeout = kItemTimeoutMs;
};
