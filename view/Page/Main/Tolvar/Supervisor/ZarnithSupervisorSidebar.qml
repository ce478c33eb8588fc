pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The assistant page's sidebar: the title, the search over the conversations, "+ New conversation", the type filter,
// the batch selection and the history with its empty text and "Load more conversations".
Rectangle {
    id: sidebar

    required property var service
    property var voice: null
    property var batchState: ({busy: false, error: ""})
    required property SupervisorPageRules rules
    readonly property alias search: search
    readonly property alias channel: channel
    readonly property alias selection: conversationSelection

    // The user edits the search text, or asks for the search at once with Enter.
    signal searchEdited
    signal searchRequested
    // The user opens a conversation of the history.
    signal conversationOpened(string id)

    objectName: "supervisorSidebar"
    color: BusinessPalette.slate_35

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        Quick.Text {
            text: "Assistant"
            font.pixelSize: 24
            font.weight: Font.DemiBold
            color: BusinessPalette.navy_804
        }
        Quick.Text {
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            Layout.bottomMargin: 6
            text: "Your business conversations with AI"
            font.pixelSize: 13
            color: BusinessPalette.slate_584
            elide: Text.ElideRight
        }
        Basic.TextField {
            id: search
            objectName: "supervisorSearch"
            horizontalAlignment: TextInput.AlignLeft
            Layout.fillWidth: true
            Layout.preferredHeight: 46
            padding: 12
            font.pixelSize: 14
            color: BusinessPalette.navy_804
            placeholderText: "Search conversations"
            placeholderTextColor: BusinessPalette.slate_527
            selectByMouse: true
            Accessible.name: "Search conversations"
            background: Rectangle {
                color: "white"
                radius: 9
                border.width: search.activeFocus ? 2 : 1
                border.color: search.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_157
            }
            onTextEdited: sidebar.searchEdited()
            Keys.onReturnPressed: sidebar.searchRequested()
            Keys.onEnterPressed: sidebar.searchRequested()
        }
        ZarnithActionButton {
            objectName: "supervisorNewConversation"
            Layout.fillWidth: true
            primary: true
            text: "+ New conversation"
            enabled: sidebar.service.authorized && sidebar.service.loaded
                     && (!sidebar.service.busy || sidebar.service.textSending) && !sidebar.service.acceptingMessage
            onClicked: sidebar.service.newConversation()
        }
        Basic.ComboBox {
            id: channel
            objectName: "supervisorChannel"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            // The indicator's side keeps the wider padding in either direction.
            leftPadding: mirrored ? 30 : 12
            rightPadding: mirrored ? 12 : 30
            Accessible.name: "Conversation type"
            textRole: "label"
            valueRole: "value"
            model: [
                {label: "All conversations", value: "all"},
                {label: "Text", value: "text"},
                {label: "Voice", value: "voice"}
            ]
            contentItem: Quick.Text {
                horizontalAlignment: Text.AlignLeft
                text: channel.displayText
                font.pixelSize: 13
                color: BusinessPalette.indigo_482
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
            background: Rectangle {
                color: "white"
                radius: 9
                border.color: channel.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_157
            }
            onActivated: index => sidebar.service.history(search.text, channel.valueAt(index))
        }
        ZarnithConversationSelection {
            id: conversationSelection
            objectName: "supervisorSelection"
            Layout.fillWidth: true
            available: sidebar.service.authorized && !sidebar.service.busy && !sidebar.service.pending
                       && sidebar.voice && sidebar.voice.phase === "idle"
            ids: sidebar.service.conversationModel.keys
            scope: Tolvar.lineIdentity + ":" + (sidebar.service.authorized ? "true" : "false") + ":"
                   + search.text + ":" + (channel.currentValue ?? "all")
            moreAvailable: sidebar.service.historyMore
            controller: sidebar.service.conversationBatch
            batch: sidebar.batchState
            onRequested: (action, ids) => sidebar.service.conversationAction(ids, action)
            onRefreshRequested: sidebar.service.history(search.text, channel.currentValue ?? "all")
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 8

            ListView {
                id: historyList
                objectName: "supervisorHistory"
                anchors.fill: parent
                clip: true
                spacing: 8
                boundsBehavior: Flickable.StopAtBounds
                model: ZarnithSupervisorHistoryRows {
                    source: sidebar.service.conversationModel
                }
                Basic.ScrollBar.vertical: Basic.ScrollBar {}
                delegate: ZarnithSupervisorHistoryRow {
                    service: sidebar.service
                    selection: conversationSelection
                    batchBusy: sidebar.batchState.busy === true
                    rules: sidebar.rules
                    onOpenRequested: id => sidebar.conversationOpened(id)
                }
            }
            Quick.Text {
                objectName: "supervisorHistoryEmpty"
                anchors.centerIn: parent
                width: parent.width
                visible: sidebar.service.conversationModel.count === 0 && !sidebar.service.historyBusy
                text: search.text.length > 0 ? "No matching conversations"
                                             : "Your conversations will appear here"
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 13
                color: BusinessPalette.slate_527b
            }
        }
        ZarnithActionButton {
            objectName: "supervisorMoreHistory"
            Layout.fillWidth: true
            visible: sidebar.service.historyMore
            text: sidebar.service.historyBusy ? "Loading…" : "Load more conversations"
            enabled: !sidebar.service.historyBusy
            onClicked: sidebar.service.moreHistory()
        }
    }
}
