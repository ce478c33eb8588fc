#pragma once

#include <QString>

// The toast history of one application identity: removal of shown toasts by group, or by tag in a group.
class DesktopNotificationHistoryCompat {
public:
    explicit DesktopNotificationHistoryCompat(QString aumid);

    long RemoveGroup(const QString &group) const;
    long RemoveGroupedTag(const QString &tag, const QString &group) const;

private:
    QString m_aumid;
};
