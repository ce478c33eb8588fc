pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// One conversation of the team chat or SMS sidebar: its mark, name, last message, time and unread count. A click
// opens it, or toggles it while the sidebar selects conversations; a row the filter hides takes no room.
Basic.ItemDelegate {
    id: conversationRow

    required property var row
    required property ZarnithConversationSelection selection
    property bool sms: false
    property string title: ""
    property bool shown: true
    // The target of the open conversation.
    property string selectedTarget: ""
    property string dateText: ""

    signal openRequested

    readonly property string key: String(sms ? row.phone : row.id)
    readonly property bool current: sms ? Tolvar.smsTarget(key) === selectedTarget : key === selectedTarget
    readonly property int unread: TolvarChatTools.unreadCount(row)

    objectName: "tolvarConversation-" + key
    height: shown ? 104 : 0
    visible: shown
    clip: true
    padding: 12
    text: title
    Accessible.name: title

    onClicked: {
        if (selection.selecting)
            selection.toggle(key)
        else
            openRequested()
    }

    background: Rectangle {
        radius: 12
        color: conversationRow.current ? BusinessPalette.navy_804
                                       : conversationRow.hovered ? BusinessPalette.slate_65b : "white"
        border.width: 1
        border.color: conversationRow.visualFocus ? BusinessPalette.indigo_482
                                                  : conversationRow.current ? BusinessPalette.navy_804
                                                                            : BusinessPalette.slate_110
    }
    contentItem: RowLayout {
        spacing: 8

        ZarnithSelectionCheck {
            visible: conversationRow.selection.selecting
            checked: conversationRow.selection.selected.indexOf(conversationRow.key) >= 0
            enabled: !(conversationRow.selection.batch.busy === true)
            onClicked: conversationRow.selection.toggle(conversationRow.key)
        }
        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 12
            color: conversationRow.current ? BusinessPalette.indigo_482
                   : BusinessPalette.slate_57

            Basic.Label {
                anchors.centerIn: parent
                text: conversationRow.sms ? "SMS" : conversationRow.title.charAt(0).toUpperCase()
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: conversationRow.sms ? 10 : 17
                color: conversationRow.current ? "white" : BusinessPalette.indigo_482
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            Basic.Label {
                objectName: "tolvarConversationName"
                Layout.fillWidth: true
                text: conversationRow.sms ? TolvarChatTools.displayNumber(conversationRow.title)
                               : conversationRow.title
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: conversationRow.current ? "white" : BusinessPalette.navy_804
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            Basic.Label {
                objectName: "tolvarConversationPreview"
                Layout.fillWidth: true
                Layout.maximumHeight: 20
                text: TolvarTeam.preview(conversationRow.row)
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: conversationRow.current ? BusinessPalette.slate_76
                       : BusinessPalette.slate_584
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            RowLayout {
                Layout.fillWidth: true

                Basic.Label {
                    Layout.fillWidth: true
                    text: conversationRow.dateText
                    textFormat: Text.PlainText
                    font.pixelSize: 10
                    color: conversationRow.current ? BusinessPalette.slate_76
                           : BusinessPalette.slate_531
                    elide: Text.ElideRight
                }
                Basic.Label {
                    objectName: "tolvarConversationUnread"
                    visible: conversationRow.unread > 0
                    text: conversationRow.unread > 99 ? "99+" : String(conversationRow.unread)
                    color: "white"
                    font.pixelSize: 11
                    padding: 4
                    background: Rectangle {
                        color: BusinessPalette.indigo_482
                        radius: 9
                    }
                }
            }
        }
    }
}
