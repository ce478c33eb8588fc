import QtQuick
import Vorlane
import SettingsTest

// The message list of the seeded group conversation: bubbles between event lines, an ephemeral-setting pill, the
// typing line over the newest rows and the encryption footer.
Rectangle {
    id: page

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
        onTriggered: done = true
    }

    ChatMessagesListView {
        id: list
        anchors.fill: parent
        anchors.margins: 24
        chat: page.chat
        backgroundColor: DefaultStyle.grey_0
    }
}
