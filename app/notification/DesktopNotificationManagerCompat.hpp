#pragma once

#include <QString>

// Process-wide registration of the notification identity and of the activator that receives
// clicks on notifications. On this platform the identity is kept in process.
class DesktopNotificationManagerCompat {
public:
    [[nodiscard]] static QString activatorClassId();
    // Result codes: 0 on success, negative on failure.
    static long RegisterAumidAndComServer(const QString &aumid, const QString &classId, const QString &iconUri);
    static long RegisterActivator();
    [[nodiscard]] static bool hasRegisteredAumid();
    [[nodiscard]] static bool hasRegisteredActivator();
    [[nodiscard]] static QString getAumid();
};
