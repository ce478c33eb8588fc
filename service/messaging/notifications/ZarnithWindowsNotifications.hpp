#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "service/messaging/notifications/ZarnithNotificationRoute.hpp"

// The business service's chat toasts: shows them for the account identity in force, removes them when the
// identity changes, and hands a clicked toast's route to the service's handler once that may open it.
// Everything but `activate` runs on the UI thread.
class ZarnithWindowsNotifications : public QObject {
    Q_OBJECT
public:
    using RouteHandler = std::function<void(const ZarnithNotificationRoute &route)>;

    // What the application shell offers: showing one toast (its XML, tag and group; 0 when shown), removing
    // a group of shown toasts, and bringing the main window forward. Without it toasts silently do not appear.
    struct Shell {
        std::function<long(const QString &xml, const QString &tag, const QString &group)> show;
        std::function<long(const QString &group)> removeGroup;
        std::function<void()> raiseMainWindow;
    };

    static constexpr auto Group = "zarnith-chat";

    // Created on first use with the application object as parent.
    [[nodiscard]] static ZarnithWindowsNotifications *instance();
    static void setShell(Shell shell);
    // Brings the main window forward, when the shell has one.
    static void raiseMainWindow();

    void setIdentity(const QString &scope);
    void clearIdentity();
    void setRouteHandler(RouteHandler handler);
    void show(const ZarnithNotificationRoute &route, const QString &messageId);

    // Any thread: checks and decodes the launch text of a clicked toast and posts its route to the UI thread;
    // other texts are ignored.
    static void activate(const QString &launchText);

    // The toast's XML and tag as `show` builds them; empty XML for a route that is never shown.
    [[nodiscard]] static QString toastXml(const ZarnithNotificationRoute &route);
    [[nodiscard]] static QString toastTag(const ZarnithNotificationRoute &route, const QString &messageId);

    [[nodiscard]] QString identity() const { return m_identity; }
    [[nodiscard]] bool hasWaitingRoute() const { return m_waiting.has_value(); }

private:
    explicit ZarnithWindowsNotifications(QObject *parent);
    void deliver();
    void removeShownToasts();

    QString m_identity;
    bool m_identitySet = false;
    std::optional<ZarnithNotificationRoute> m_waiting;
    RouteHandler m_handler;
};
