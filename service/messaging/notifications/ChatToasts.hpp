#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <functional>

struct ZarnithNotificationRoute;

// The chat toasts of the signed-in account: their scope, raised for new messages, cleared with the account, and a
// clicked one handed on when it belongs to the account signed in.
class ChatToasts : public QObject {
    Q_OBJECT
public:
    // What the toasts read of the business service: whether it is signed in, the chat user, the line's identity and
    // the CRM API base of the session.
    struct Access {
        std::function<bool()> signedIn;
        std::function<QString()> userId;
        std::function<QString()> lineIdentity;
        std::function<QJsonValue()> apiBase;
    };

    explicit ChatToasts(Access access, QObject *parent = nullptr);

    // SHA-256 of the CRM API base, the chat user and the line; empty unless signed in with both known.
    [[nodiscard]] QString scope() const;
    // Raises one toast for a conversation ("team", "sms" or "live").
    void show(const QString &channel, const QString &target, const QString &title, const QString &messageId);
    // Takes the clicked toasts' routes from now on; once.
    void install();
    // The toasts shown from now on and the clicks taken are this account's.
    void applyIdentity();
    // Before a sign-in a click of the first start may still wait; at sign-out the old toasts go.
    static void clearIdentity(bool beforeSignIn);

signals:
    // A click of one of this account's toasts.
    void routeOpened(QString channel, QString target, QString title);

private:
    void open(const ZarnithNotificationRoute &route);

    Access m_access;
    bool m_installed = false;
};
