#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class ZarnithConversationBatch;

// A real conversation batch whose runner the Qt Quick test answers item by item: the QML type
// ConversationBatchTest (module "SettingsTest").
class ConversationBatchTest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *batch READ getBatch CONSTANT)
    Q_PROPERTY(QStringList pending READ getPending NOTIFY pendingChanged)
    // The batch's state map, followed.
    Q_PROPERTY(QVariantMap state READ getState NOTIFY stateChanged)
public:
    explicit ConversationBatchTest(QObject *parent = nullptr);

    [[nodiscard]] QObject *getBatch() const;
    [[nodiscard]] QVariantMap getState() const;
    // Ids handed to the runner and not yet answered, in the order they were handed over.
    [[nodiscard]] QStringList getPending() const { return m_pending; }

    // Starts the batch over the ids with up to `parallel` items at once; false when the batch refuses.
    Q_INVOKABLE bool start(const QVariantList &ids, const QString &action, int parallel);
    // Answers the pending item; false when it is not pending.
    Q_INVOKABLE bool answer(const QString &id, bool ok, const QString &error = QString());

signals:
    void pendingChanged();
    void stateChanged();

private:
    ZarnithConversationBatch *m_batch;
    QStringList m_pending;
    QHash<QString, std::function<void(bool, const QString &)>> m_done;
};
