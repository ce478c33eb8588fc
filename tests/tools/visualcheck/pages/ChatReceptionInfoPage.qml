import QtQuick
import Vorlane
import SettingsTest

// The conversation view on the long group paged up to its oldest message and back, then a message sent there and the
// reception info of that message open in the details panel.
Rectangle {
    id: page

    readonly property var chats: AppCpp.chats
    readonly property string sentText: "Ich bringe Kuchen mit."
    property var group: null
    property bool sent: false
    property bool infoShown: false
    readonly property var list: view.chatMessagesListView
    readonly property bool ready: infoShown && settled.done

    function findGroup() {
        for (let row = 0; chats && row < chats.count; ++row) {
            const candidate = chats.data(chats.index(row, 0), 0)
            if (candidate && candidate.core.isGroupChat && candidate.core.title === "Betriebsausflug Oktober")
                group = candidate
        }
    }

    // The own message once it is the newest row: its menu, then its reception info.
    function openReceptionInfo() {
        const message = list.messageAt(0)
        const bubble = list.bubbleAt(0)
        if (!sent || infoShown || !message || !message.core.isOutgoing || message.core.text !== sentText || !bubble)
            return
        bubble.handleDefaultMouseEvent({button: Qt.RightButton})
        bubble.actions.menu.close()
        bubble.showImdnStatusForMessageRequested()
        infoShown = true
    }

    color: DefaultStyle.grey_0
    Component.onCompleted: findGroup()

    Connections {
        target: page.chats
        function onCountChanged() {
            if (!page.group)
                page.findGroup()
        }
    }

    // Pages up to the oldest message, back to the newest, then sends.
    Timer {
        id: scroller
        property int lastCount: 0
        property int stillTurns: 0
        property int phase: 0
        running: page.group !== null && page.list.count >= 10 && !page.sent
        interval: 60
        repeat: true
        onTriggered: {
            if (phase === 0) {
                page.list.positionViewAtEnd()
                stillTurns = page.list.count === lastCount && !page.list.loading ? stillTurns + 1 : 0
                lastCount = page.list.count
                if (stillTurns >= 10)
                    phase = 1
            } else if (phase < 15) {
                if (phase === 1)
                    page.list.positionViewAtBeginning()
                ++phase
            } else {
                page.sent = true
                page.group.core.lSendTextMessage(page.sentText)
            }
        }
    }

    Timer {
        running: page.sent && !page.infoShown
        interval: 100
        repeat: true
        onTriggered: page.openReceptionInfo()
    }

    QuietTimer {
        id: settled
        property bool done: false
        running: page.infoShown
        interval: 1500
        onTriggered: done = true
    }

    SelectedChatView {
        id: view
        anchors.fill: parent
        chat: page.group
    }
}
