pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// A titled box of clickable rows. Each entry is a plain map: icon, visible, text, color, showRightArrow and action
// (called on a click). The group lays the rows out and shows the hover; what a row does is the caller's.
ColumnLayout {
    id: mainItem

    property var title
    property var entries: []

    Text {
        objectName: "groupTitle"
        Layout.topMargin: Utils.getSizeWithScreenRatio(5)
        Layout.fillWidth: true
        // Explicit, so that it follows the layout direction rather than the text's.
        horizontalAlignment: Text.AlignLeft
        text: mainItem.title
        font: Typography.h4
        color: DefaultStyle.main2_600
    }

    Control.Control {
        id: box
        objectName: "actionsBox"
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
        Layout.topMargin: Utils.getSizeWithScreenRatio(9)
        padding: 0
        background: Rectangle {
            anchors.fill: parent
            color: DefaultStyle.grey_100
            radius: Utils.getSizeWithScreenRatio(15)
        }
        // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
        // assignment immediate.
        contentItem: actionsColumn
        readonly property ColumnLayout actionsColumn: ColumnLayout {
            spacing: 0
            Repeater {
                model: mainItem.entries || []
                delegate: ColumnLayout {
                    id: block
                    required property var modelData
                    required property int index
                    property bool hovered: false
                    Layout.fillWidth: true
                    spacing: 0

                    Item {
                        objectName: "actionRow"
                        Layout.fillWidth: true
                        Layout.preferredHeight: block.modelData.visible ? Utils.getSizeWithScreenRatio(56) : 0
                        visible: block.modelData.visible === true

                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: Utils.getSizeWithScreenRatio(17)
                            anchors.rightMargin: Utils.getSizeWithScreenRatio(10)
                            spacing: Utils.getSizeWithScreenRatio(8)
                            EffectImage {
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                                fillMode: Image.PreserveAspectFit
                                imageSource: block.modelData.icon
                                colorizationColor: block.modelData.color
                            }
                            Text {
                                objectName: "actionLabel"
                                Layout.fillWidth: true
                                Layout.alignment: Qt.AlignVCenter
                                horizontalAlignment: Text.AlignLeft
                                text: block.modelData.text
                                color: block.modelData.color
                                font: block.hovered ? Typography.p1b : Typography.p1
                            }
                            EffectImage {
                                objectName: "rightArrow"
                                visible: block.modelData.showRightArrow === true
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                                fillMode: Image.PreserveAspectFit
                                imageSource: AppIcons.rightArrow
                                colorizationColor: block.modelData.color
                            }
                        }
                        MouseArea {
                            objectName: "actionArea"
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onEntered: block.hovered = true
                            onExited: block.hovered = false
                            onClicked: block.modelData.action()
                        }
                    }
                    // Kept by position alone: a hidden entry that is not the last still leaves its line.
                    // Its margins make it 30 shorter than the row: a width read from the block fed the block's own
                    // width back and left the line 0 wide.
                    Rectangle {
                        objectName: "actionSeparator" + block.index
                        visible: block.index < (mainItem.entries || []).length - 1
                        Layout.fillWidth: true
                        Layout.leftMargin: Utils.getSizeWithScreenRatio(17)
                        Layout.rightMargin: Utils.getSizeWithScreenRatio(13)
                        Layout.preferredHeight: 1
                        color: DefaultStyle.main2_200
                    }
                }
            }
        }
    }
}
