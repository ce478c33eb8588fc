import QtQuick
import Vorlane

// The details pages over the seeded group conversation, side by side: the delivery receipts of an own message, the
// reactions to a message the user reacted to, and the conversation's shared media and documents.
Rectangle {
    id: page

    readonly property string subject: "Sommerfest Vorbereitung"
    readonly property var chats: AppCpp.chats
    property var chat: null
    property var ownMessage: null
    property var reactedMessage: null
    readonly property bool ready: ownMessage !== null && reactedMessage !== null && medias.grid.count > 0
                                  && documents.grid.count > 0 && settled.done

    function findChat() {
        for (let row = 0; chats && row < chats.count; ++row) {
            const candidate = chats.data(chats.index(row, 0), 0)
            if (candidate && candidate.core.title === subject)
                chat = candidate
        }
    }

    function messageWithText(text) {
        for (let row = 0; row < history.count; ++row) {
            const event = history.getEventAtIndex(row)
            const message = event && event.core ? event.core.chatMessageGui : null
            if (message && message.core.utf8Text === text)
                return message
        }
        return null
    }

    color: DefaultStyle.grey_0
    Component.onCompleted: findChat()

    Connections {
        target: page.chats
        function onCountChanged() {
            if (!page.chat)
                page.findChat()
        }
    }

    EventLogProxy {
        id: history
        chatGui: page.chat
        initialDisplayItems: 40
        displayItemsStep: 40
        onModelUpdated: {
            page.ownMessage = page.messageWithText("😀🎉")
            page.reactedMessage = page.messageWithText("Bitte bis Mittwoch zusagen 🙂")
        }
    }

    QuietTimer {
        id: settled
        property bool done: false
        running: page.ownMessage !== null && page.reactedMessage !== null
        interval: 1500
        // A receipt tab cut at the bar's start edge fails the check (a warning fails it).
        onTriggered: {
            const bar = receipts.tabbar
            const first = bar.count > 0 ? bar.itemAt(0) : null
            const start = first ? first.mapToItem(bar, 0, 0).x : 0
            if (first && (start < bar.leftPadding - 0.5 || start + first.width > bar.width - bar.rightPadding + 0.5))
                console.warn("the first receipt tab lies from " + start + " to " + (start + first.width)
                             + " in a bar " + bar.width + " wide")
            done = true
        }
    }

    Row {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        MessageImdnStatusInfos {
            id: receipts
            width: 340
            height: parent.height
            chatMessageGui: page.ownMessage
        }
        MessageReactionsInfos {
            width: 340
            height: parent.height
            chatMessageGui: page.reactedMessage
        }
        MessageSharedFilesInfos {
            id: medias
            width: 340
            height: parent.height
            title: "Shared medias"
            chatGui: page.chat
            filter: ChatMessageFileProxy.Medias
            showAsSquare: true
        }
        MessageSharedFilesInfos {
            id: documents
            width: 340
            height: parent.height
            title: "Shared documents"
            chatGui: page.chat
            filter: ChatMessageFileProxy.Documents
        }
    }
}
