import QtQuick
import Vorlane

// The conversation view opened on a one-to-one conversation of 120 unread messages: the list stands on the oldest
// loaded unread message, at its bottom edge, with the jump button and its unread badge.
Rectangle {
    id: page

    readonly property var chats: AppCpp.chats
    property var chat: null
    readonly property var list: view.chatMessagesListView
    readonly property bool ready: view.chat !== null && settled.done

    function findChat() {
        for (let row = 0; chats && row < chats.count; ++row) {
            const candidate = chats.data(chats.index(row, 0), 0)
            if (candidate && !candidate.core.isGroupChat && candidate.core.peerAddress === "sip:ida@tolvar.test")
                chat = candidate
        }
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

    // Opened once every seeded message counts as unread.
    Connections {
        target: page.chat ? page.chat.core : null
        function onUnreadMessagesCountChanged() {
            if (page.chat.core.unreadMessagesCount >= 120 && view.chat === null)
                view.chat = page.chat
        }
    }
    Timer {
        running: page.chat !== null && view.chat === null
        interval: 200
        repeat: true
        onTriggered: {
            page.chat.core.lUpdateUnreadCount()
            if (page.chat.core.unreadMessagesCount >= 120)
                view.chat = page.chat
        }
    }

    QuietTimer {
        id: settled
        property bool done: false
        running: view.chat !== null && page.list && !page.list.loading && page.list.count > 0
        interval: 1500
        onTriggered: done = true
    }

    SelectedChatView {
        id: view
        anchors.fill: parent
        chat: null
    }
}
