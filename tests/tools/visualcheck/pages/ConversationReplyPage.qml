import QtQuick
import Vorlane
import SettingsTest

// The conversation view on the seeded group with a reply to the newest message under way: the banner quoting it,
// two attached files and the answer being written.
Rectangle {
    id: page

    readonly property var chats: AppCpp.chats
    property var group: null
    property bool replying: false
    readonly property bool ready: replying && view.contents.count === 2 && settled.done

    function findGroup() {
        for (let row = 0; chats && row < chats.count; ++row) {
            const candidate = chats.data(chats.index(row, 0), 0)
            if (candidate && candidate.core.isGroupChat && candidate.core.title === "Sommerfest Vorbereitung")
                group = candidate
        }
    }

    // Replies to the newest message once the list shows it, attaches two files and writes the answer.
    function startReply() {
        const message = view.chatMessagesListView.messageAt(0)
        if (replying || !message)
            return
        replying = true
        view.chatMessagesListView.replyToMessageRequested(message)
        view.messageSender.dropped([ChatTest.writeSample("jpeg", "Lageplan Festwiese.jpg", 640, 480),
                                    ChatTest.writeSample("pdf", "Einkaufsliste Getränke und Grillgut.pdf")])
        view.messageSender.text = "Ich kümmere mich um die Getränke und bringe den großen Grill mit."
    }

    color: DefaultStyle.grey_0
    Component.onCompleted: findGroup()

    Connections {
        target: page.chats
        function onCountChanged() {
            page.findGroup()
        }
    }
    Connections {
        target: view.chatMessagesListView
        function onCountChanged() {
            page.startReply()
        }
    }

    // Thumbnails are made after the files are attached.
    QuietTimer {
        id: settled
        property bool done: false
        running: page.replying && view.contents.count === 2
        interval: 2000
        onTriggered: done = true
    }

    SelectedChatView {
        id: view
        anchors.fill: parent
        chat: page.group
    }
}
