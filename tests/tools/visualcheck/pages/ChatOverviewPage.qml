import QtQuick
import Vorlane

// The conversations page over the seeded conversations, with the conversation of one contact open.
Rectangle {
    id: root

    property bool opened: false
    readonly property bool ready: opened && page.chatView !== null && page.chatView.chat !== null && settled.done

    color: DefaultStyle.grey_0

    // Opens the contact's conversation once the page lists it.
    Timer {
        interval: 200
        running: !root.opened
        repeat: true
        onTriggered: {
            const list = page.chatListPane ? page.chatListPane.listView : null
            if (!list || list.loading)
                return
            for (let row = 0; row < list.count && !root.opened; ++row) {
                const candidate = list.chatProxy.getAt(row)
                if (candidate && candidate.core.peerAddress === "sip:carol@tolvar.test") {
                    root.opened = true
                    page.openChatRequested(candidate)
                }
            }
        }
    }

    Timer {
        id: settled
        property bool done: false
        running: root.opened
        interval: 2000
        onTriggered: done = true
    }

    ChatPage {
        id: page
        anchors.fill: parent
    }
}
