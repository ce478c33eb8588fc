import QtQuick
import Vorlane
import SettingsTest

// The bubbles of a group conversation the seed wrote: senders and their runs, a reaction of two, an edited own
// message, a reply, a voice message, a forward, pictures and a document, and emoji alone; newest at the bottom.
Rectangle {
    id: page

    readonly property string subject: "Sommerfest Vorbereitung"
    readonly property var chats: AppCpp.chats
    property var chat: null
    readonly property bool ready: chat !== null && history.count >= 8 && list.contentHeight > 0 && settled.done

    function findChat() {
        for (let row = 0; chats && row < chats.count; ++row) {
            const candidate = chats.data(chats.index(row, 0), 0)
            if (candidate && candidate.core.title === subject)
                chat = candidate
        }
    }

    color: DefaultStyle.grey_0
    // A speaker for the voice message's player, which a machine without sound cards lacks.
    Component.onCompleted: {
        MediaTest.addPlaybackCard("visualcheck:speaker")
        MediaTest.applyPlaybackDevice("visualcheck:speaker")
        findChat()
    }

    Connections {
        target: page.chats
        function onCountChanged() {
            if (!page.chat)
                page.findChat()
        }
    }

    // Pictures, avatars and the emoji picker of the bubbles come in after the rows.
    QuietTimer {
        id: settled
        property bool done: false
        running: page.chat !== null && page.history.count >= 8
        interval: 1500
        onTriggered: done = true
    }

    property EventLogProxy history: EventLogProxy {
        chatGui: page.chat
        displayItemsStep: 30
    }

    ListView {
        id: list
        anchors.fill: parent
        anchors.margins: 24
        verticalLayoutDirection: ListView.BottomToTop
        spacing: 12
        model: page.history
        // Qt 6.4's qmllint does not see the file's ids from inside delegates.
        // qmllint disable unqualified
        delegate: Item {
            id: row
            required property var modelData
            required property int index
            readonly property var message: modelData && modelData.core ? modelData.core.chatMessageGui : null
            readonly property var older: page.history.getEventAtIndex(index + 1)
            readonly property var olderMessage: older && older.core ? older.core.chatMessageGui : null
            width: list.width
            height: bubble.visible ? bubble.height : 0
            ChatMessage {
                id: bubble
                width: parent.width
                visible: row.message !== null
                chatMessage: row.message
                chat: page.chat
                maxWidth: Math.round(list.width * 3 / 4)
                backgroundColor: isRemoteMessage ? DefaultStyle.main2_100 : DefaultStyle.main1_100
                isFirstMessage: !row.olderMessage || row.olderMessage.core.fromAddress !== fromAddress
            }
        }
    }
}
