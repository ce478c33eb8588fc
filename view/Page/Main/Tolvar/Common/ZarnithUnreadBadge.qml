import QtQuick
import QtQuick as Quick
import Vorlane

// The pill with an unread count; the text stops at "99+", the accessible name keeps the true count.
Rectangle {
    id: badge

    property int count: 0
    // The words after the number in the accessible name.
    property string description: "unread"

    visible: count > 0
    implicitHeight: 20
    implicitWidth: Math.max(20, label.implicitWidth + 12)
    radius: 10
    color: BusinessPalette.indigo_482
    Accessible.role: Accessible.StaticText
    Accessible.name: count + " " + description

    Quick.Text {
        id: label
        objectName: "unreadCount"
        anchors.centerIn: parent
        text: badge.count > 99 ? "99+" : String(badge.count)
        color: "white"
        font.pixelSize: 11
        font.bold: true
    }
}
