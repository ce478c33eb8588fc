import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorlane

// The AI assistant tab; the supervisor knows whether the page is on screen.
Rectangle {
    id: page

    readonly property var supervisor: Tolvar.supervisor

    objectName: "supervisorPage"
    color: BusinessPalette.slate_27
    Component.onCompleted: supervisor.setVisible(visible)
    Component.onDestruction: supervisor.setVisible(false)
    onVisibleChanged: supervisor.setVisible(visible)

    Basic.Label {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 22
        text: "AI  Assistant"
        color: BusinessPalette.navy_804
        font.pixelSize: 22
        font.weight: Font.DemiBold
    }
}
