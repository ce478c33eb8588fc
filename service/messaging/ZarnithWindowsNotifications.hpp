#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

// The business service's chat toasts. Their activation carries a route ("zarnith-chat:" and the route's
// JSON in base64url) that waits here, on the UI thread, for the service to open it.
class ZarnithWindowsNotifications : public QObject {
    Q_OBJECT
public:
    // Created on first use with the application object as parent. UI thread.
    [[nodiscard]] static ZarnithWindowsNotifications *instance();

    // Any thread: checks and decodes the launch text of a clicked toast and posts its route to the UI thread;
    // other texts are ignored.
    static void activate(const QString &launchText);

    // The route of the latest activation not yet taken, empty without one.
    [[nodiscard]] QJsonObject waitingRoute() const { return m_waitingRoute; }
    QJsonObject takeWaitingRoute();

signals:
    void routeWaiting();

private:
    explicit ZarnithWindowsNotifications(QObject *parent);
    [[nodiscard]] static bool isValidRoute(const QJsonObject &route);

    QJsonObject m_waitingRoute;
};
