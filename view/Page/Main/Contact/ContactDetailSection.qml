import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// A titled section whose pane folds away; it keeps its state while the panel shows other contacts.
// The title may carry an info button; Down on the fold button moves into the pane.
ColumnLayout {
    id: section

    property string label
    property string icon
    property alias content: pane.contentItem
    readonly property alias expanded: toggle.checked
    readonly property alias toggleButton: toggle

    signal titleIconClicked()

    Layout.fillWidth: true
    spacing: Utils.getSizeWithScreenRatio(15)

    RowLayout {
        Layout.fillWidth: true
        spacing: Utils.getSizeWithScreenRatio(10)
        Text {
            objectName: "sectionTitle"
            text: section.label
            color: DefaultStyle.main1_500_main
            font.pixelSize: Typography.h4.pixelSize
            font.weight: Typography.h4.weight
            horizontalAlignment: Text.AlignLeft
        }
        Button {
            objectName: "sectionInfoButton"
            visible: section.icon.length > 0
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
            padding: 0
            style: ButtonStyle.noBackgroundOrange
            icon.source: section.icon
            icon.width: Utils.getSizeWithScreenRatio(20)
            icon.height: Utils.getSizeWithScreenRatio(20)
            //: "More info %1"
            Accessible.name: qsTr("more_info_accessible_name").arg(section.label)
            onClicked: section.titleIconClicked()
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            id: toggle
            objectName: "sectionToggle"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
            padding: 0
            checkable: true
            checked: true
            style: ButtonStyle.noBackground
            icon.source: checked ? AppIcons.upArrow : AppIcons.downArrow
            icon.width: Utils.getSizeWithScreenRatio(24)
            icon.height: Utils.getSizeWithScreenRatio(24)
            //: "Shrink %1", "Expand %1"
            Accessible.name: (checked ? qsTr("shrink_accessible_name") : qsTr("expand_accessible_name"))
                             .arg(section.label)
            Keys.onDownPressed: event => {
                if (pane.visible)
                    pane.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                event.accepted = pane.visible
            }
        }
    }
    Control.Control {
        id: pane
        objectName: "sectionPane"
        Layout.fillWidth: true
        visible: toggle.checked
        leftPadding: Utils.getSizeWithScreenRatio(20)
        rightPadding: Utils.getSizeWithScreenRatio(20)
        topPadding: Utils.getSizeWithScreenRatio(17)
        bottomPadding: Utils.getSizeWithScreenRatio(17)
        background: Rectangle {
            color: DefaultStyle.grey_0
            radius: Utils.getSizeWithScreenRatio(15)
        }
    }
}
