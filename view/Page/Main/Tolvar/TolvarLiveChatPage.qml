import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorlane

// The Live Chat tab; its service knows whether the page is on screen.
Rectangle {
    id: page

    readonly property var service: Tolvar.liveChat

    objectName: "liveChatPage"
    color: BusinessPalette.slate_27
    Component.onCompleted: service.setVisible(visible)
    Component.onDestruction: service.setVisible(false)
    onVisibleChanged: service.setVisible(visible)

    Basic.Label {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 22
        text: "Live Chat"
        color: BusinessPalette.navy_804
        font.pixelSize: 22
        font.weight: Font.DemiBold
    }
}
