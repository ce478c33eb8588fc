import QtQuick
import Vorlane

// The information panel of the seeded group, where the user is an admin, beside that of the muted one-to-one
// conversation with a contact.
Rectangle {
    id: page

    readonly property var chats: AppCpp.chats
    property var group: null
    property var oneOne: null
    readonly property bool ready: group !== null && oneOne !== null && settled.done

    function findChats() {
        for (let row = 0; chats && row < chats.count; ++row) {
            const candidate = chats.data(chats.index(row, 0), 0)
            if (!candidate)
                continue
            if (candidate.core.isGroupChat && candidate.core.title === "Sommerfest Vorbereitung")
                group = candidate
            else if (!candidate.core.isGroupChat && candidate.core.peerAddress === "sip:jonas@tolvar.test")
                oneOne = candidate
        }
    }

    color: DefaultStyle.grey_0
    Component.onCompleted: findChats()

    Connections {
        target: page.chats
        function onCountChanged() {
            page.findChats()
        }
    }

    // Contact lookups, presence and avatars arrive after the conversations.
    QuietTimer {
        id: settled
        property bool done: false
        running: page.group !== null && page.oneOne !== null
        interval: 2000
        onTriggered: done = true
    }

    Row {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 24

        ConversationInfos {
            width: 400
            height: parent.height
            chatGui: page.group
        }
        ConversationInfos {
            width: 400
            height: parent.height
            chatGui: page.oneOne
        }
    }
}
