pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The frame of a right-hand panel: a white header strip casting a soft shadow on a coloured body, which takes the
// keyboard focus when its empty space is clicked.
ColumnLayout {
    id: mainItem

    property color panelColor: DefaultStyle.grey_100
    property alias headerContentItem: rightPanelHeader.contentItem
    property alias content: rightPanelContent.contentItem
    property alias header: rightPanelHeader
    // Unscaled: owners pass scaled values.
    property int contentTopPadding: 0
    readonly property alias body: rightPanelContent

    spacing: 0

    Control.Control {
        id: rightPanelHeader
        objectName: "rightPanelHeader"
        Layout.fillWidth: true
        // Above the body, so that its shadow falls on it.
        z: rightPanelContent.z + 1
        topPadding: Utils.getSizeWithScreenRatio(30)
        bottomPadding: Utils.getSizeWithScreenRatio(24)
        leftPadding: Utils.getSizeWithScreenRatio(32)
        rightPadding: Utils.getSizeWithScreenRatio(32)

        background: InnerBackgroundShape {}
    }

    Control.Control {
        id: rightPanelContent
        objectName: "rightPanelContent"
        Layout.fillWidth: true
        Layout.fillHeight: true
        topPadding: mainItem.contentTopPadding
        bottomPadding: 0
        leftPadding: 0
        rightPadding: 0

        background: Rectangle {
            color: mainItem.panelColor

            MouseArea {
                objectName: "bodyArea"
                anchors.fill: parent
                onClicked: rightPanelContent.forceActiveFocus()
            }
        }
    }

    component InnerBackgroundShape: Item {
        Rectangle {
            id: bg
            anchors.fill: parent
            color: DefaultStyle.grey_0
        }
        DropShadowEffect {
            anchors.fill: bg
            source: bg
            shadowColor: DefaultStyle.grey_1000
            blur: 1
            shadowOpacity: 0.05
            verticalOffset: Utils.getSizeWithScreenRatio(10)
        }
    }
}
