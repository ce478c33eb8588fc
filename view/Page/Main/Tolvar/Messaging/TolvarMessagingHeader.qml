pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The head of the open team chat or SMS conversation: its title, Search and the conversation menu's button, and
// the field that searches the loaded messages while it is shown.
ColumnLayout {
    id: header

    property string title: ""
    property bool searchShown: false
    readonly property alias search: messageSearch

    signal searchToggled
    signal menuRequested(Item anchor)

    spacing: 14

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Basic.Label {
            objectName: "tolvarConversationTitle"
            Layout.fillWidth: true
            text: header.title
            textFormat: Text.PlainText
            font.pixelSize: 24
            font.weight: Font.DemiBold
            color: BusinessPalette.navy_804
            elide: Text.ElideRight
        }
        TolvarActionButton {
            objectName: "tolvarSearchMessages"
            primary: false
            text: "Search"
            Accessible.name: "Search messages"
            onClicked: header.searchToggled()
        }
        Basic.ToolButton {
            id: optionsButton
            objectName: "tolvarConversationMenu"
            implicitWidth: 38
            implicitHeight: 38
            Accessible.name: "Conversation options"
            onClicked: header.menuRequested(optionsButton)
            icon.source: "qrc:/data/tolvar-emoji/more.svg"
            icon.width: 22
            icon.height: 22
            icon.color: "transparent"
            background: Rectangle {
                radius: 10
                color: optionsButton.hovered ? BusinessPalette.slate_47 : "transparent"
            }
        }
    }
    Basic.TextField {
        id: messageSearch
        objectName: "tolvarMessageSearch"
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        visible: header.searchShown
        placeholderText: "Find in loaded messages"
        Accessible.name: placeholderText
        color: BusinessPalette.navy_804
        selectByMouse: true
        background: Rectangle {
            color: BusinessPalette.slate_25
            radius: 8
            border.color: BusinessPalette.slate_157
        }
    }
}
