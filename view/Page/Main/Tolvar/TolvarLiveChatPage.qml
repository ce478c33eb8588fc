import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorlane

// The Live Chat tab; its service knows whether the page is on screen.
Rectangle {
    id: page

    readonly property var service: Tolvar.liveChat

    objectName: "liveChatPage"
    color: "#F4F6FC"
    Component.onCompleted: service.setVisible(visible)
    Component.onDestruction: service.setVisible(false)
    onVisibleChanged: service.setVisible(visible)

    Basic.Label {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 22
        text: "Live Chat"
        color: "#142B50"
        font.pixelSize: 22
        font.weight: Font.DemiBold
    }
}
