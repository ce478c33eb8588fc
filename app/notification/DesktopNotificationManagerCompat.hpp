#pragma once

#include <QString>
#include <memory>

namespace desktop {
class Toast;
class ToastDocument;
class ToastNotifier;
} // namespace desktop
class DesktopNotificationHistoryCompat;

// Process-wide registration of the notification identity and of the activator that receives clicks on
// notifications, and the toast functions every toast of the program goes through. Result codes: 0 on
// success, negative on failure.
class DesktopNotificationManagerCompat {
public:
    // Toasts used before the identity and the activator are registered.
    static constexpr long IllegalMethodCall = long(0x8000000E);

    [[nodiscard]] static QString activatorClassId();
    static long RegisterAumidAndComServer(const QString &aumid, const QString &classId, const QString &iconUri);
    static long RegisterActivator();
    [[nodiscard]] static bool hasRegisteredAumid();
    [[nodiscard]] static bool hasRegisteredActivator();
    [[nodiscard]] static QString getAumid();

    static long CreateToastNotifier(std::shared_ptr<desktop::ToastNotifier> &notifier);
    static long CreateXmlDocumentFromString(const QString &xml, std::shared_ptr<desktop::ToastDocument> &document);
    static long CreateToastNotification(const std::shared_ptr<desktop::ToastDocument> &document,
                                        std::shared_ptr<desktop::Toast> &toast);
    // Replaces the caller's history object by one of the current identity.
    static long get_History(std::unique_ptr<DesktopNotificationHistoryCompat> &history);
};
