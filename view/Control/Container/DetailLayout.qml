import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// A titled block with an optional title button and an arrow that collapses or expands its rounded content pane.
ColumnLayout {
    id: mainItem

    property string label
    property var icon
    property alias content: contentControl.contentItem
    // The accessible name of the title button; the label unless set.
    property string titleButtonAccessibleName: label
    readonly property alias expanded: expandButton.checked

    signal titleIconClicked

    spacing: Utils.getSizeWithScreenRatio(15)

    RowLayout {
        Layout.fillWidth: true
        spacing: Utils.getSizeWithScreenRatio(10)

        Text {
            objectName: "label"
            text: mainItem.label
            color: DefaultStyle.main1_500_main
            font.pixelSize: Typography.h4.pixelSize
            font.weight: Typography.h4.weight
        }
        RoundButton {
            objectName: "titleButton"
            visible: mainItem.icon !== undefined && mainItem.icon !== null
            style: ButtonStyle.noBackgroundOrange
            padding: 0
            icon.source: visible ? mainItem.icon : ""
            icon.width: Utils.getSizeWithScreenRatio(24)
            icon.height: Utils.getSizeWithScreenRatio(24)
            width: Utils.getSizeWithScreenRatio(30)
            Layout.preferredWidth: width
            Layout.preferredHeight: width
            Accessible.name: mainItem.titleButtonAccessibleName
            onClicked: mainItem.titleIconClicked()
        }
        Item {
            Layout.fillWidth: true
        }
        RoundButton {
            id: expandButton
            objectName: "expandButton"
            style: ButtonStyle.noBackground
            checkable: true
            checked: true
            padding: 0
            icon.source: checked ? AppIcons.upArrow : AppIcons.downArrow
            icon.width: Utils.getSizeWithScreenRatio(24)
            icon.height: Utils.getSizeWithScreenRatio(24)
            width: Utils.getSizeWithScreenRatio(30)
            Layout.preferredWidth: width
            Layout.preferredHeight: width
            Accessible.name: (checked ? qsTr("detail_layout_collapse_accessible_name")
                                      : qsTr("detail_layout_expand_accessible_name")).replace("%1", () => mainItem.label)
            KeyNavigation.down: contentControl
        }
    }

    RoundedPane {
        id: contentControl
        objectName: "contentPane"
        Layout.fillWidth: true
        visible: expandButton.checked
        leftPadding: Utils.getSizeWithScreenRatio(20)
        rightPadding: Utils.getSizeWithScreenRatio(20)
        topPadding: Utils.getSizeWithScreenRatio(17)
        bottomPadding: Utils.getSizeWithScreenRatio(17)
    }
}
