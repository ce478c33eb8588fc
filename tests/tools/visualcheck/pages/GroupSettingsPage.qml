import QtQuick
import Vorlane

// The participant management of the seeded group of four, whose admin the user is, beside its ephemeral message
// settings.
Rectangle {
    id: page

    readonly property var chats: AppCpp.chats
    property var group: null
    readonly property bool ready: group !== null && settled.done

    function findGroup() {
        for (let row = 0; chats && row < chats.count; ++row) {
            const candidate = chats.data(chats.index(row, 0), 0)
            if (candidate && candidate.core.isGroupChat && candidate.core.title === "Sommerfest Vorbereitung")
                group = candidate
        }
    }

    color: DefaultStyle.grey_0
    Component.onCompleted: findGroup()

    Connections {
        target: page.chats
        function onCountChanged() {
            page.findGroup()
        }
    }

    // The picker's contacts and avatars arrive after the conversation.
    QuietTimer {
        id: settled
        property bool done: false
        running: page.group !== null
        interval: 2000
        onTriggered: done = true
    }

    Row {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 24

        ManageParticipants {
            width: 420
            height: parent.height
            chatGui: page.group
        }
        EphemeralSettings {
            width: 400
            height: parent.height
            chatGui: page.group
        }
    }
}
