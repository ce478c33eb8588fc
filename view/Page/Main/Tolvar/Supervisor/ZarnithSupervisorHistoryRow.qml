pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// One conversation of the assistant's history: its mark, title, kind, time and unread badge; a click opens it, or
// toggles it while the history selects conversations.
Basic.ItemDelegate {
    id: entry

    required property var service
    required property ZarnithConversationSelection selection
    property bool batchBusy: false
    required property SupervisorPageRules rules

    signal openRequested(string id)

    // The row's fields, typed by ZarnithSupervisorHistoryRows.
    required property string conversationId
    required property string title
    required property string channel
    required property string updatedAt
    readonly property string rowId: entry.conversationId
    readonly property bool open: rowId === entry.service.conversationId
    readonly property bool selecting: entry.selection.selecting

    objectName: "supervisorConversation-" + rowId
    width: ListView.view ? ListView.view.width : 0
    height: 104
    padding: 12
    clip: true
    text: entry.title.length > 0 ? entry.title : "Conversation"
    Accessible.name: text
    background: Rectangle {
        radius: 12
        color: entry.open ? BusinessPalette.navy_804 : entry.hovered ? BusinessPalette.slate_65b : "white"
        border.color: entry.activeFocus ? BusinessPalette.indigo_482
                      : entry.open ? BusinessPalette.navy_804 : BusinessPalette.slate_110
    }
    contentItem: RowLayout {
        spacing: 8

        ZarnithSelectionCheck {
            objectName: "supervisorConversationCheck"
            Layout.preferredWidth: 26
            Layout.preferredHeight: 28
            visible: entry.selecting
            Accessible.name: "Select conversation"
            checked: entry.selection.selected.indexOf(entry.rowId) >= 0
            enabled: !entry.batchBusy
            onClicked: entry.selection.toggle(entry.rowId)
        }
        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            Layout.alignment: Qt.AlignTop
            radius: 12
            color: entry.open ? BusinessPalette.indigo_482 : BusinessPalette.slate_57

            Quick.Text {
                anchors.centerIn: parent
                text: "AI"
                font.pixelSize: 17
                font.bold: true
                color: entry.open ? "white" : BusinessPalette.indigo_482
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6

            Quick.Text {
                objectName: "supervisorConversationTitle"
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                text: entry.text
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: entry.open ? "white" : BusinessPalette.navy_804
                elide: Text.ElideRight
            }
            Quick.Text {
                objectName: "supervisorConversationKind"
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                text: entry.channel === "voice" ? "Voice conversation" : "Assistant conversation"
                font.pixelSize: 13
                color: entry.open ? BusinessPalette.slate_76 : BusinessPalette.slate_584
                elide: Text.ElideRight
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                Quick.Text {
                    objectName: "supervisorConversationTime"
                    Layout.fillWidth: true
                    text: entry.rules.historyTime(entry.updatedAt)
                    horizontalAlignment: Text.AlignRight
                    font.pixelSize: 10
                    color: entry.open ? BusinessPalette.slate_76 : BusinessPalette.slate_531
                    elide: Text.ElideRight
                }
                ZarnithUnreadBadge {
                    objectName: "supervisorConversationUnread"
                    count: entry.service.unreadConversations[entry.rowId] ? 1 : 0
                    description: "unread conversation"
                }
            }
        }
    }
    onClicked: {
        if (selecting) {
            entry.selection.toggle(rowId)
            return
        }
        entry.openRequested(rowId)
    }
}
