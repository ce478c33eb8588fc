import QtQuick
import QtQuick.Layouts
import Vorlane

// The conversation list over the seeded conversations: unread badges, a muted and an ephemeral conversation, a draft,
// a typing peer, a group with one's own last message; beside it the same list searching "Jo", with a selection.
Rectangle {
    id: page

    readonly property bool ready: all.count >= 5 && !all.loading && searched.count > 0 && !searched.loading
                                  && decorated
    property bool decorated: false

    function chatTitled(list, title) {
        for (let row = 0; row < list.count; ++row) {
            const chat = list.chatProxy.getAt(row)
            if (chat && chat.core.title.startsWith(title))
                return chat
        }
        return null
    }

    color: DefaultStyle.grey_0

    // A draft and a typing peer, once the conversations are listed.
    Timer {
        running: all.count >= 5 && !page.decorated
        interval: 100
        repeat: true
        onTriggered: {
            const carol = page.chatTitled(all, "Carol")
            const jonas = page.chatTitled(all, "Jonas")
            if (!carol || !jonas)
                return
            carol.core.sendingText = "Ja, ich schicke sie dir gleich"
            jonas.core.composingName = "Jonas Becker"
            all.chatToSelect = page.chatTitled(all, "Mia")
            page.decorated = true
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24
        ChatListView {
            id: all
            objectName: "allChats"
            Layout.preferredWidth: 420
            Layout.fillHeight: true
            Component.onCompleted: chatProxy.model = AppCpp.chats
        }
        ChatListView {
            id: searched
            objectName: "searchedChats"
            Layout.preferredWidth: 420
            Layout.fillHeight: true
            searchText: "Jo"
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
