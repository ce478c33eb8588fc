pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The left column of the team chat and SMS page: the mode's title, the filter field and the buttons that start a
// conversation, the page's batch selection (the default content), then the conversations of the kind and, in team
// mode, the team directory, each filtered by the field.
Rectangle {
    id: sidebar

    property bool sms: false
    property ZarnithConversationSelection selection
    // The target of the open conversation.
    property string selectedTarget: ""
    // The presence clock: time texts are evaluated again at each of its ticks.
    property double clock: 0
    readonly property alias filter: filter
    default property alias tools: toolColumn.data

    signal smsRequested(string number)
    signal newSmsRequested
    signal newGroupRequested
    signal roomRequested(var id, string title)

    color: BusinessPalette.slate_35

    readonly property string filterText: filter.text.toLowerCase()
    readonly property KeyedRowModel conversationModel: sidebar.sms ? Tolvar.smsPartyModel : Tolvar.roomModel

    // The clock is read so that the text is evaluated again at each of its ticks.
    function dateAt(time: string, clock: double): string {
        void clock
        return Tolvar.messageDate(time)
    }
    function rowTitle(row) {
        return sidebar.sms ? TeamRows.conversation(row).phone : Tolvar.roomTitle(row)
    }
    function rowShown(row) {
        return filterText.length === 0 || rowTitle(row).toLowerCase().indexOf(filterText) >= 0
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        Basic.Label {
            objectName: "tolvarMessagingTitle"
            Layout.fillWidth: true
            text: sidebar.sms ? "Text messages" : "Team chat"
            color: BusinessPalette.navy_804
            font.pixelSize: 24
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        Basic.Label {
            Layout.fillWidth: true
            Layout.bottomMargin: 6
            text: sidebar.sms ? "Your business conversations" : "Stay connected with your team"
            color: BusinessPalette.slate_584
            font.pixelSize: 13
            elide: Text.ElideRight
        }
        Basic.TextField {
            id: filter
            objectName: "tolvarConversationFilter"
            Layout.fillWidth: true
            Layout.preferredHeight: 46
            padding: 12
            font.pixelSize: 14
            color: BusinessPalette.navy_804
            placeholderTextColor: BusinessPalette.slate_527
            placeholderText: sidebar.sms ? "Search or enter a phone number" : "Find a conversation or teammate"
            selectByMouse: true
            Accessible.name: placeholderText
            background: Rectangle {
                color: "white"
                radius: 9
                border.width: filter.activeFocus ? 2 : 1
                border.color: filter.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_157
            }
            onAccepted: {
                if (sidebar.sms && text.trim().length > 0)
                    sidebar.smsRequested(text)
            }
        }
        TolvarActionButton {
            objectName: "tolvarNewSms"
            Layout.fillWidth: true
            visible: sidebar.sms
            text: "+ New text message"
            enabled: Tolvar.connected
            onClicked: {
                if (filter.text.trim().length > 0)
                    sidebar.smsRequested(filter.text)
                else
                    sidebar.newSmsRequested()
            }
        }
        TolvarActionButton {
            objectName: "tolvarNewGroup"
            Layout.fillWidth: true
            visible: !sidebar.sms
            text: "+ New group conversation"
            enabled: Tolvar.connected
            onClicked: sidebar.newGroupRequested()
        }
        Basic.Label {
            Layout.fillWidth: true
            visible: !Tolvar.connected
            text: "Connecting to messaging…"
            color: BusinessPalette.slate_527b
            wrapMode: Text.Wrap
        }
        ColumnLayout {
            id: toolColumn
            Layout.fillWidth: true
            spacing: 12
        }
        Basic.ScrollView {
            id: conversationScroll
            objectName: "tolvarConversationScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 8
            clip: true
            contentWidth: availableWidth
            contentHeight: directoryColumn.implicitHeight
            Basic.ScrollBar.horizontal.policy: Basic.ScrollBar.AlwaysOff
            Basic.ScrollBar.vertical.Accessible.name: "Conversations and teammates"

            Column {
                id: directoryColumn
                width: conversationScroll.availableWidth
                spacing: 8

                Repeater {
                    model: sidebar.conversationModel

                    delegate: TolvarMessagingConversationRow {
                        id: conversationRow
                        required property string latest
                        width: directoryColumn.width
                        selection: sidebar.selection
                        sms: sidebar.sms
                        title: sidebar.rowTitle(conversationRow.row)
                        shown: sidebar.rowShown(conversationRow.row)
                        selectedTarget: sidebar.selectedTarget
                        dateText: sidebar.dateAt(conversationRow.latest, sidebar.clock)
                        onOpenRequested: {
                    if (sidebar.sms)
                        sidebar.smsRequested(String(conversationRow.row.phone))
                    else
                        sidebar.roomRequested(conversationRow.row.id, conversationRow.title)
                }
                    }
                }
                Basic.Label {
                    objectName: "tolvarDirectoryHeading"
                    visible: !sidebar.sms
                    width: directoryColumn.width
                    topPadding: 16
                    bottomPadding: 4
                    text: "TEAM MEMBERS · " + Tolvar.userModel.count
                    color: BusinessPalette.slate_584
                    font.pixelSize: 11
                    font.letterSpacing: 1
                }
                Repeater {
                    model: sidebar.sms ? null : Tolvar.userModel

                    delegate: TolvarTeamMember {
                        required property var row
                        readonly property bool shown: sidebar.filterText.length === 0
                                                      || TolvarTeam.name(row).toLowerCase().indexOf(
                                                          sidebar.filterText) >= 0

                        objectName: "tolvarTeamMember-" + String(row.id)
                        member: row
                        messagingConnected: Tolvar.connected
                        clockTime: sidebar.clock
                        width: directoryColumn.width
                        height: shown ? 76 : 0
                        visible: shown
                        enabled: Tolvar.connected
                        onClicked: Tolvar.openPerson(String(row.id), text)
                    }
                }
                Basic.Label {
                    objectName: "tolvarConversationsEmpty"
                    width: directoryColumn.width
                    visible: Tolvar.connected && sidebar.conversationModel.count === 0
                    text: sidebar.sms ? "No text conversations yet." : "Choose a teammate to start chatting."
                    color: BusinessPalette.slate_527b
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
