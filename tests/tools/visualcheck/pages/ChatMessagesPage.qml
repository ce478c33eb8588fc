import QtQuick
import Vorlane
import SettingsTest

// The message list of the seeded group conversation: bubbles between event lines, an ephemeral-setting pill and the
// typing line over the newest rows; with `showTop`, scrolled up to the oldest rows under the encryption notice, with
// the jump button and its unread badge.
Rectangle {
    id: page

    property bool showTop: false

    readonly property string subject: "Sommerfest Vorbereitung"
    readonly property var chats: AppCpp.chats
    property var chat: null
    property bool decorated: false
    readonly property bool ready: chat !== null && decorated && list.count >= 10 && !list.loading && settled.done

    function findChat() {
        for (let row = 0; chats && row < chats.count; ++row) {
            const candidate = chats.data(chats.index(row, 0), 0)
            if (candidate && candidate.core.title === subject)
                chat = candidate
        }
    }

    color: DefaultStyle.grey_0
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

    // An ephemeral setting and a typing peer once the conversation is there.
    Timer {
        running: page.chat !== null && !page.decorated
        interval: 100
        repeat: true
        onTriggered: {
            // An account that offers encryption shows the notice above the oldest message.
            const account = AppCpp.currentAccount.core
            account.quorinServerUrl = "https://quorin.tolvar.test"
            account.conferenceFactoryAddress = "sip:conference-factory@tolvar.test"
            page.chat.core.ephemeralLifetime = 3600
            page.chat.core.composingName = "Carol Schneider-Weißenfels"
            page.decorated = true
        }
    }

    Timer {
        id: settled
        property bool done: false
        running: page.decorated && list.count >= 10
        interval: 1500
        onTriggered: {
            if (!page.showTop) {
                done = true
                return
            }
            list.positionViewAtEnd()
            scrolledUp.start()
        }
    }

    // Scrolled up, three messages came in meanwhile.
    Timer {
        id: scrolledUp
        interval: 500
        onTriggered: {
            page.chat.core.unreadMessagesCount = 3
            settled.done = true
        }
    }

    ChatMessagesListView {
        id: list
        anchors.fill: parent
        anchors.margins: 24
        chat: page.chat
        backgroundColor: DefaultStyle.grey_0
    }
}
