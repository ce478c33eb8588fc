import QtQuick

// Base of the notification windows: a frameless window on top that asks to be released when it is done.
Window {
    id: mainItem

    // The values of the notification (texts, and the call or conversation handle).
    property var notificationData: ({})

    signal deleteNotification(var notification)

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    color: "transparent"
    width: 320
    height: 96
}
