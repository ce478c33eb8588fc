import QtQuick
import Vorlane

// The conversation view on the seeded group, with its details panel open on the conversation information.
Rectangle {
    id: page

    readonly property var chats: AppCpp.chats
    // The view's width; 0 fills the page.
    property real viewWidth: 0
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

    QuietTimer {
        id: settled
        property bool done: false
        running: page.group !== null
        interval: 2000
        onTriggered: {
            view.showPanel(SelectedChatView.PanelType.None)
            done = true
        }
    }

    SelectedChatView {
        id: view
        width: page.viewWidth > 0 ? page.viewWidth : page.width
        height: page.height
        chat: page.group
    }
}
