#pragma once

#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>

#include "service/TolvarServiceFunctions.hpp"

// Runs one action ("read" or "delete") over a selection of conversation ids through its owner's
// runner and publishes its progress as `state`.
class ZarnithConversationBatch : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap state READ getState NOTIFY changed)
public:
    explicit ZarnithConversationBatch(QObject *parent = nullptr);

    // Keys "busy", "action", "total", "completed", "succeeded", "remaining", "error".
    [[nodiscard]] QVariantMap getState() const;
    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] quint64 generation() const { return m_generation; }
    // Abandons the batch without `finished`: answers still under way are dropped.
    void reset();
    // Starts no further item; the batch finishes once the items in flight have answered.
    Q_INVOKABLE void cancel();

signals:
    void changed();
    void finished(QString action, QVariantList succeeded, QVariantList remaining);

private:
    void pump();
    [[nodiscard]] QVariantList remaining() const;

    bool m_busy = false;
    quint64 m_generation = 0;
    QVariantList m_ids;
    QString m_action;
    ConversationActionRunner m_runner;
    int m_limit = 1;
    int m_next = 0;
    QVariantList m_succeeded;
    QSet<QString> m_inFlight;
    QString m_error;
};
