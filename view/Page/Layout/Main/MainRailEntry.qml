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
    property bool showsFocus: true
    property bool boldWhenSelected: true

    Layout.fillWidth: true
    Layout.preferredHeight: 48
    Accessible.name: "Open " + text + (unread > 0 ? ", " + unread + " " + badgeDescription : "")

    contentItem: RowLayout {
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
        ZarnithUnreadBadge {
            objectName: "railBadge"
            count: entry.unread
            color: BusinessPalette.indigo_329
            description: entry.badgeDescription
        }
    }
    background: Rectangle {
        radius: 8
        color: entry.selected ? BusinessPalette.indigo_482 : entry.hovered ? BusinessPalette.navy_735 : "transparent"
        border.width: entry.showsFocus && entry.activeFocus ? 2 : 0
        border.color: BusinessPalette.slate_175
    }
}
