import QtQuick
import Vorlane
import SettingsTest

// The message composer of the seeded group conversation three times: empty, holding a two-line draft, and on its
// voice page previewing a recording made from a virtual microphone.
Rectangle {
    id: page

    readonly property string subject: "Sommerfest Vorbereitung"
    readonly property var chats: AppCpp.chats
    property var chat: null
    property var voice: null
    readonly property bool ready: voice !== null && voice.chatMessage !== null && voice.player !== null

    function findChat() {
        for (let row = 0; chats && row < chats.count; ++row) {
            const candidate = chats.data(chats.index(row, 0), 0)
            if (candidate && candidate.core.title === subject)
                chat = candidate
        }
    }

    // The item named `name` below `item`.
    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const kids = item.children || []
        for (let index = 0; index < kids.length; ++index) {
            const found = find(kids[index], name)
            if (found)
                return found
        }
        return null
    }

    color: DefaultStyle.grey_0
    Component.onCompleted: {
        MediaTest.addPlaybackCard("visualcheck:speaker")
        MediaTest.addCaptureCard("visualcheck:microphone", 0.5)
        MediaTest.applyPlaybackDevice("visualcheck:speaker")
        MediaTest.applyCaptureDevice("visualcheck:microphone")
        findChat()
    }

    Connections {
        target: page.chats
        function onCountChanged() {
            if (!page.chat)
                page.findChat()
        }
    }

    // Records about a second once the conversation is there, then stops: the preview follows.
    Timer {
        id: recordStart
        running: page.chat !== null && page.voice === null && voiceComposer.textArea !== null
        interval: 300
        onTriggered: {
            page.find(voiceComposer, "recordButton").clicked()
            page.voice = page.find(voiceComposer, "voiceMessage")
        }
    }
    Timer {
        running: page.voice !== null && page.voice.recorderGui !== null
                 && page.voice.recorderGui.core.duration > 1000
        interval: 10
        onTriggered: page.voice.stopRecording()
    }

    Column {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 40

        ChatDroppableTextArea {
            width: parent.width
            chat: page.chat
        }
        ChatDroppableTextArea {
            width: parent.width
            chat: page.chat
            id: draftComposer
            text: "Ich bringe Getränke und Gläser mit.\nBis Freitag!"
        }
        ChatDroppableTextArea {
            id: voiceComposer
            width: parent.width
            chat: page.chat
        }
    }
}
