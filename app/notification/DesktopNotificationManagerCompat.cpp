#include "app/notification/DesktopNotificationManagerCompat.hpp"

#include <atomic>
#include <mutex>

namespace {
std::mutex g_mutex;
QString g_aumid;
std::atomic_bool g_activator{false};
constexpr long kInvalidArgument = -2147024809; // 0x80070057
} // namespace

QString DesktopNotificationManagerCompat::activatorClassId() {
    return QStringLiteral("{6F1D2C4A-93B7-4E2B-9A53-2B7C61E4D0F8}");
}

long DesktopNotificationManagerCompat::RegisterAumidAndComServer(const QString &aumid, const QString &classId,
                                                                 const QString &) {
    if (aumid.isEmpty() || classId.isEmpty())
        return kInvalidArgument;
    std::lock_guard lock(g_mutex);
    g_aumid = aumid;
    return 0;
}

long DesktopNotificationManagerCompat::RegisterActivator() {
    g_activator = true;
    return 0;
}

bool DesktopNotificationManagerCompat::hasRegisteredAumid() {
    std::lock_guard lock(g_mutex);
    return !g_aumid.isEmpty();
}

bool DesktopNotificationManagerCompat::hasRegisteredActivator() { return g_activator; }

QString DesktopNotificationManagerCompat::getAumid() {
    std::lock_guard lock(g_mutex);
    return g_aumid;
}
