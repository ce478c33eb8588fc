/*
 * Passes toast removals to the shared ToastCenter under the identity given at construction, and
 * returns the centre's result codes unchanged.
 */
#include "app/notification/DesktopNotificationHistoryCompat.hpp"

#include "desktop/ToastCenter.hpp"

DesktopNotificationHistoryCompat::DesktopNotificationHistoryCompat(QString aumid)
    : m_aumid(std::move(aumid)) {}

long DesktopNotificationHistoryCompat::RemoveGroup(const QString &group) const {
    return desktop::ToastCenter::instance()->removeGroup(m_aumid, group);
}

long DesktopNotificationHistoryCompat::RemoveGroupedTag(const QString &tag, const QString &group) const {
    return desktop::ToastCenter::instance()->removeGroupedTag(m_aumid, tag, group);
}
