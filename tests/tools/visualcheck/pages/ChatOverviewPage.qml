import QtQuick
import Vorlane

// The conversations page over the seeded conversations, with the conversation of one contact open; with
// `resortBy`, the conversation of that address then moves to the top of the list (its ephemeral setting changes) while
// the other stays open.
Rectangle {
    id: root

    property string resortBy: ""
    property bool opened: false
    property bool resorted: resortBy === ""
    readonly property bool ready: opened && page.chatView !== null && page.chatView.chat !== null && settled.done
                                  && resorted

    color: DefaultStyle.grey_0

    // Opens the contact's conversation once the page lists it.
    Timer {
        interval: 20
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

    QuietTimer {
        id: settled
        property bool done: false
        running: root.opened
        interval: 2000
        onTriggered: {
            if (root.resorted) {
                done = true
                return
            }
            const list = page.chatListPane.listView
            for (let row = 0; row < list.count; ++row) {
                const candidate = list.chatProxy.getAt(row)
                if (candidate && candidate.core.peerAddress === root.resortBy)
                    candidate.core.ephemeralLifetime = 3600
            }
            root.resorted = true
            restart()
        }
    }

    ChatPage {
        id: page
        anchors.fill: parent
    }
}
