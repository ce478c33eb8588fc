import QtQuick
import Vorlane
import SettingsTest

// The message list of the seeded group conversation: bubbles between event lines, an ephemeral-setting pill and the
// typing line over the newest rows; with `showTop`, scrolled up to the oldest rows under the encryption notice, with
// the jump button and its unread badge. With `scrollTopAndBack` (and no decoration) the list is scrolled by wheel
// steps, then up to the oldest message and down again to the newest; `listWidth` then narrows the list, and
// `openNewestMenu` opens the menu of the newest message.
Rectangle {
    id: page

    property bool showTop: false
    property bool decorate: true
    property bool scrollTopAndBack: false
    property real listWidth: 0
    property bool openNewestMenu: false

    property string subject: "Sommerfest Vorbereitung"
    readonly property var chats: AppCpp.chats
    property var chat: null
    property bool decorated: !decorate
    readonly property bool ready: chat !== null && decorated && list.count >= 10 && !list.loading && settled.done
                                  && (!scrollTopAndBack || scroller.done)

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
        running: page.chat !== null && page.decorate && !page.decorated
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

    QuietTimer {
        id: settled
        property bool done: false
        running: page.decorated && list.count >= 10
        interval: 1500
        onTriggered: {
            if (page.scrollTopAndBack) {
                scroller.start()
                return
            }
            if (!page.showTop) {
                done = true
                return
            }
            list.positionViewAtEnd()
            scrolledUp.start()
        }
    }

    // Twelve wheel steps up, one a frame, then to the oldest message (a page at a time), then down to the newest.
    Timer {
        id: scroller
        property int step: 0
        property int lastCount: 0
        property int stillTurns: 0
        property bool done: false
        interval: 60
        repeat: true
        onRunningChanged: if (running && step < 12) page.Window.window.update()
        onTriggered: {
            // The wheel steps follow the frames that draw them (below).
            if (step < 12)
                return
            if (step === 12) {
                list.positionViewAtEnd()
                if (list.count === lastCount && !list.loading)
                    ++stillTurns
                else
                    stillTurns = 0
                lastCount = list.count
                if (stillTurns >= 10)
                    ++step
            } else {
                list.positionViewAtBeginning()
                stop()
                backAtNewest.start()
            }
        }
    }

    // Each wheel step is made as a frame begins, which draws it, and asks for the next frame.
    Connections {
        target: scroller.running && scroller.step < 12 ? page.Window.window : null
        function onAfterAnimating() {
            list.contentY = Math.max(list.originY, list.contentY - 120)
            ++scroller.step
            page.Window.window.update()
        }
    }

    // Back at the newest message, its rows laid out again: narrowed, or its menu opened.
    QuietTimer {
        id: backAtNewest
        interval: 1000
        onTriggered: {
            if (page.listWidth > 0) {
                list.anchors.fill = undefined
                list.x = 24
                list.y = 24
                list.height = page.height - 48
                list.width = page.listWidth
            }
            if (page.openNewestMenu) {
                const row = list.itemAtIndex(0)
                if (row && row.item)
                    row.item.handleDefaultMouseEvent({button: Qt.RightButton})
            }
            settleAgain.start()
        }
    }

    QuietTimer {
        id: settleAgain
        interval: 1000
        onTriggered: {
            scroller.done = true
            settled.done = true
        }
    }

    // Scrolled up, three messages came in meanwhile.
    QuietTimer {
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
