#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <QtQml/qqmlregistration.h>

class BusinessFake;
class QJSEngine;
class QQmlEngine;

// The servers behind the main layout's tests: what the in-process fake of the maker's servers received, the unread
// counts it answers, and the switchboard's controls over the line's registration. The QML singleton MainLayoutTest
// (module "SettingsTest").
class MainLayoutTestBackend : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(MainLayoutTest)
    QML_SINGLETON
public:
    static MainLayoutTestBackend *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    // The fake the application of this process talks to.
    static void useFake(BusinessFake *fake);

    // HTTPS requests the fake received on that path.
    Q_INVOKABLE int requestCount(const QString &path) const;
    // Messaging calls of that method the fake received.
    Q_INVOKABLE int messagingCallCount(const QString &method) const;
    // The SMS party list answers one party with that many unread messages.
    Q_INVOKABLE void setSmsUnread(int count);
    // The live-chat portal keeps one unread conversation with that many unread messages (none at 0).
    Q_INVOKABLE void setLiveChatUnread(int count);
    // The line's registrar answers, or lets its requests time out after `timeoutMs`.
    Q_INVOKABLE void setLineReachable(bool reachable, int timeoutMs);
    // Requests of the business service to that path that have not been answered yet.
    Q_INVOKABLE int pendingRequests(QObject *service, const QString &path) const;
    // Registers every account of the application's core again.
    Q_INVOKABLE void refreshRegistrations();
    // A peer of the line's domain calls the line and hangs up while it rings: a missed call. False when the peer
    // cannot sign in or the call never rings.
    Q_INVOKABLE bool missedCallFromPeer();
    // A peer of the line's domain calls the line and lets it ring; false when the call never rings.
    Q_INVOKABLE bool ringFromPeer();
    // The ringing peer hangs up; false when its call is not released.
    Q_INVOKABLE bool peerHangsUp();

private:
    explicit MainLayoutTestBackend(QObject *parent = nullptr);
    ~MainLayoutTestBackend() override;

    struct Caller;
    std::unique_ptr<Caller> m_caller;

    static QPointer<BusinessFake> s_fake;
};
