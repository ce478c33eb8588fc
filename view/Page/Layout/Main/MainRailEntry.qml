pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// One tab entry of the main layout's dark rail: its text, its unread badge, drawn as selected on its tab.
Basic.Button {
    id: entry

    // The tab number the entry selects.
    property int tab: 0
    property int unread: 0
    property bool selected: false
    // The label's text when it differs from the entry's name.
    property string label: text
    property string badgeDescription: "unread"
    // A short state shown as a pill before the badge, such as a ringing call.
    property string note: ""
    property bool showsFocus: true
    property bool boldWhenSelected: true

    Layout.fillWidth: true
    Layout.preferredHeight: 48
    Accessible.name: "Open " + text + (note !== "" ? ", " + note.toLowerCase() : "")
                     + (unread > 0 ? ", " + unread + " " + badgeDescription : "")

    contentItem: ContentLayout {}
    background: Rectangle {
        radius: 8
        color: entry.selected ? BusinessPalette.indigo_482 : entry.hovered ? BusinessPalette.navy_735 : "transparent"
        border.width: entry.showsFocus && entry.activeFocus ? 2 : 0
        border.color: BusinessPalette.slate_175
    }

    component ContentLayout: RowLayout {
        spacing: 5
        Basic.Label {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            text: entry.label
            color: "white"
            font.pixelSize: 15
            font.weight: entry.boldWhenSelected && entry.selected ? Font.DemiBold : Font.Normal
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        Rectangle {
            objectName: "railNote"
            visible: entry.note !== ""
            Layout.preferredWidth: noteText.implicitWidth + 14
            Layout.preferredHeight: 20
            radius: 10
            color: BusinessPalette.green_622
            Basic.Label {
                id: noteText
                anchors.centerIn: parent
                text: entry.note
                color: "white"
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
            SequentialAnimation on opacity {
                running: entry.note !== ""
                loops: Animation.Infinite
                alwaysRunToEnd: true
                NumberAnimation { to: 0.55; duration: 700; easing.type: Easing.InOutQuad }
                NumberAnimation { to: 1; duration: 700; easing.type: Easing.InOutQuad }
            }
        }
        ZarnithUnreadBadge {
            objectName: "railBadge"
            count: entry.unread
            color: BusinessPalette.indigo_329
            description: entry.badgeDescription
        }
    }
}
