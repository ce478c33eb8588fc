#pragma once

#include <QString>

class QObject;

// Screen-reader announcements. Qt 6.4 has no announcement event: the helper only logs the text.
class AccessibilityHelper {
public:
    // Announces the message for the given item, or the main window without one; polite unless assertive.
    static void announceMessage(const QString &message, QObject *context = nullptr, bool assertive = false);
};
