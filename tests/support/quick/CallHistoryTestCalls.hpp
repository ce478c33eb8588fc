#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class CallHistoryCalls;
class QJSEngine;
class QQmlEngine;

// Calls between the running application's core and a peer core, for the Qt Quick tests of the call
// history: each operation returns once the call has ended on both sides. The QML singleton
// CallHistoryTest (module "SettingsTest").
class CallHistoryTestCalls : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CallHistoryTest)
    QML_SINGLETON
public:
    static CallHistoryTestCalls *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    ~CallHistoryTestCalls() override;

    // Registers the default account "me" of the application's core and the peer.
    Q_INVOKABLE bool start();
    Q_INVOKABLE bool answeredOutgoing(int seconds);
    Q_INVOKABLE bool missedIncoming();
    Q_INVOKABLE bool missedIncomingBurst(int total, int together);
    Q_INVOKABLE bool declinedIncoming();
    Q_INVOKABLE bool localConference(const QString &subject);
    // Stores `count` finished calls with the peer, a minute apart and older than any call so far; the history
    // lists them after its next reload.
    Q_INVOKABLE bool importLogs(int count);
    // True once the peer rings with a call of the application; every call then ends.
    Q_INVOKABLE bool peerRings();
    // The default account's logs in the library's order: {start (date), duration, status, outgoing}.
    Q_INVOKABLE QVariantList logs() const;
    // True once the application object's call history list holds a row for each of the default account's logs, in
    // their order, each showing its log as it is now: no row of theirs is on its way.
    Q_INVOKABLE bool historyShowsLogs() const;
    // True when the proxy works on the application object's call history list.
    Q_INVOKABLE bool usesApplicationList(QObject *proxy) const;
    // Stops the core and starts it again, as the application does for a new configuration.
    Q_INVOKABLE void restartCore();

private:
    CallHistoryTestCalls() = default;

    std::unique_ptr<CallHistoryCalls> m_calls;
};
