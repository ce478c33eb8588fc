import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp
import SettingsTest 1.0

// The message list over conversations with stand-in peers: where a conversation opens, paging, new rows and the
// jump button, the text search and its notices, the deletion dialog, event lines and the encryption notice.
PromptTestCase {
    id: testCase
    name: "ChatMessagesListView"
    width: 600
    height: 700
    visible: true
    when: windowShown

    readonly property string domain: "@quickcalls.test"

    SignalSpy { id: noticeSpy; target: Navigation; signalName: "informationRequested" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: listComponent
        ChatMessagesListView {
            width: 560
            height: 600
            backgroundColor: DefaultStyle.grey_0
        }
    }

    // A list in a frame laid out left to right or mirrored, and a bubble made anew beside it.
    Component {
        id: framedListComponent
        Item {
            id: frame
            property bool mirrored: false
            property alias list: framedList
            width: 600
            height: 650
            LayoutMirroring.enabled: mirrored
            LayoutMirroring.childrenInherit: true
            ChatMessagesListView {
                id: framedList
                width: 560
                height: 600
                backgroundColor: DefaultStyle.grey_0
            }
        }
    }
    Component {
        id: bubbleComponent
        ChatMessage {}
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => AppCpp.chats !== null, 5000)
        verify(ChatTest.signIn())
        const window = testCase.Window.window
        window.requestActivate()
        tryVerify(() => window.active, 5000)
        for (const user of ["erin", "frank", "gina"])
            verify(ChatTest.peerSends(user, "first from " + user))
        tryVerify(() => chatWith("erin") && chatWith("frank") && chatWith("gina"), 15000)
        // Older history: erin's conversation holds 45 read messages before the first.
        verify(ChatTest.fillHistory("erin", 45))
    }

    function init() {
        noticeSpy.clear()
    }

    function chatWith(user) {
        const chats = AppCpp.chats
        for (let row = 0; row < chats.count; ++row) {
            const chat = chats.data(chats.index(row, 0), 0)
            if (chat && chat.core.peerAddress === "sip:" + user + domain)
                return chat
        }
        return null
    }

    function open(user) {
        const list = createTemporaryObject(listComponent, testCase, { chat: chatWith(user) })
        verify(list)
        tryVerify(() => !list.loading && list.count > 0, 15000)
        return list
    }

    function messageRow(list, index) {
        const event = list.eventLogProxy.getEventAtIndex(index)
        return event && event.core ? event.core.chatMessageGui : null
    }

    // Conversations are marked read only while the main window is active.
    function test_opensOnTheNewestWhenAllRead() {
        verify(ChatTest.setMainWindowActive(true))
        const chat = chatWith("erin")
        chat.core.lMarkAsRead()
        tryCompare(chat.core, "unreadMessagesCount", 0, 10000)
        const list = open("erin")
        compare(list.count, 20)
        tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(0).fullyVisible, 5000)
        verify(list.lastItemVisible)
        verify(!findChild(list, "jumpButton").visible)

        // The top of the loaded rows brings 20 older ones.
        list.positionViewAtEnd()
        list.positionViewAtBeginning()
        tryCompare(list, "count", 40, 15000)

        // Back at the newest rows, bubbles taken from the pool show their new row's message.
        list.positionViewAtIndex(0, ListView.Beginning)
        tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(0).fullyVisible, 5000)
        for (let row = 0; row < list.count; ++row) {
            const made = list.itemAtIndex(row)
            if (made === null || made.item === null || made.item.chatMessage === undefined)
                continue
            compare(made.item.chatMessage.core.utf8Text, messageRow(list, row).core.utf8Text, "row " + row)
        }
    }

    // Scrolled up to within a screen of the top of the loaded rows, before reaching it, the view has the next older
    // page come in above it.
    function test_olderPageComesBeforeTheTop() {
        verify(ChatTest.setMainWindowActive(true))
        const chat = chatWith("erin")
        chat.core.lMarkAsRead()
        tryCompare(chat.core, "unreadMessagesCount", 0, 10000)
        const list = open("erin")
        compare(list.count, 20)
        list.positionViewAtBeginning()
        waitForItemPolished(list)
        const top = list.originY
        const below = list.contentY - top
        verify(below > 40, below + " px below the top")
        // Two steps up, the first leaving the row the view opened on.
        list.contentY = top + below * 3 / 4
        waitForItemPolished(list)
        list.contentY = top + below / 2
        verify(!list.atYBeginning)
        tryCompare(list, "count", 40, 15000)
        verify(!list.atYBeginning)
    }

    function test_opensOnTheOldestUnread() {
        for (const text of ["unread one", "unread two", "unread three"])
            verify(ChatTest.peerSends("frank", text))
        tryVerify(() => chatWith("frank").core.unreadMessagesCount >= 3, 15000)
        const list = open("frank")
        const row = list.eventLogProxy.findFirstUnreadIndex()
        verify(row > 0)
        const message = messageRow(list, row)
        tryVerify(() => list.itemAtIndex(row) !== null && list.itemAtIndex(row).fullyVisible, 5000)
        tryVerify(() => message.core.isRead, 10000)
    }

    function test_newRows() {
        verify(ChatTest.setMainWindowActive(true))
        verify(ChatTest.fillHistory("gina", 40))
        const list = open("gina")
        tryVerify(() => list.atYEnd, 5000)
        // Scrolled up: a remote message does not move the view and raises the badge.
        list.contentY = list.originY
        tryVerify(() => !list.atYEnd && findChild(list, "jumpButton").visible, 5000)
        const before = list.contentY
        verify(ChatTest.peerSends("gina", "while you read older ones"))
        // The badge may show older unread messages already: the new one is in once it is the newest row.
        tryVerify(() => {
            const newest = messageRow(list, 0)
            return newest !== null && newest.core.utf8Text === "while you read older ones"
        }, 15000)
        tryVerify(() => findChild(list, "jumpBadge").unread > 0, 15000)
        compare(list.contentY, before)

        // The button goes back down and marks the message read; the end marks the conversation read.
        mouseClick(findChild(list, "jumpButton"))
        tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(0).fullyVisible, 5000)
        tryCompare(chatWith("gina").core, "unreadMessagesCount", 0, 15000)

        // An own message: the view goes to it.
        list.contentY = list.originY
        tryVerify(() => !list.atYEnd, 5000)
        chatWith("gina").core.lSendTextMessage("my own")
        tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(0).fullyVisible, 15000)
    }

    function test_search_data() {
        return [
            { tag: "hit", filter: "message 7", found: true },
            { tag: "no hit at all", filter: "nowhere to be found", notice: "No result found" }
        ]
    }

    function test_search(data) {
        const list = open("erin")
        list.filterText = data.filter
        if (data.found) {
            tryVerify(() => list.lastIndexFoundWithFilter >= 0, 15000)
            compare(list.currentIndex, list.lastIndexFoundWithFilter)
            const message = messageRow(list, list.currentIndex)
            verify(message.core.utf8Text.indexOf(data.filter) >= 0)
            // Past the only hit: the notice, and the hit shown again. One request, one answer: a second request's
            // answer could come after the check below.
            const hit = list.lastIndexFoundWithFilter
            list.findIndexWithFilter(true)
            tryCompare(noticeSpy, "count", 1, 15000)
            compare(noticeSpy.signalArguments[0][1], "Find message")
            compare(noticeSpy.signalArguments[0][2], "Last result reached")
            compare(noticeSpy.signalArguments[0][3], false)
            compare(list.lastIndexFoundWithFilter, hit)
            compare(list.currentIndex, hit)
        } else {
            tryCompare(noticeSpy, "count", 1, 15000)
            compare(noticeSpy.signalArguments[0][2], data.notice)
            compare(list.lastIndexFoundWithFilter, -1)
        }
        // An empty filter searches nothing.
        noticeSpy.clear()
        list.filterText = ""
        list.findIndexWithFilter(true)
        wait(0)
        compare(noticeSpy.count, 0)
    }

    function test_deletionDialog() {
        // A received message: no deletion for everyone.
        verify(ChatTest.peerSends("frank", "received to delete"))
        const list = open("frank")
        tryVerify(() => messageRow(list, 0) !== null && messageRow(list, 0).core.utf8Text === "received to delete",
                  15000)
        const dialog = list.deletionDialog
        dialog.chatMessage = messageRow(list, 0)
        dialog.open()
        tryCompare(dialog, "opened", true, 5000)
        verify(findChild(dialog, "forMeButton").visible)
        verify(!findChild(dialog, "forEveryoneButton").visible)
        verify(findChild(dialog, "cancelButton").visible)
        // Left and Right cycle among the shown buttons.
        findChild(dialog, "forMeButton").forceActiveFocus()
        keyClick(Qt.Key_Right)
        verify(findChild(dialog, "cancelButton").activeFocus)
        keyClick(Qt.Key_Right)
        verify(findChild(dialog, "forMeButton").activeFocus)
        keyClick(Qt.Key_Left)
        verify(findChild(dialog, "cancelButton").activeFocus)

        // For me: the message leaves this device's history.
        const count = list.count
        mouseClick(findChild(dialog, "forMeButton"))
        tryCompare(dialog, "opened", false, 5000)
        tryCompare(list, "count", count - 1, 15000)

        // An own message can be taken back for everyone.
        chatWith("frank").core.lSendTextMessage("mine to take back")
        tryVerify(() => messageRow(list, 0) !== null && messageRow(list, 0).core.utf8Text === "mine to take back",
                  15000)
        dialog.chatMessage = messageRow(list, 0)
        dialog.open()
        tryCompare(dialog, "opened", true, 5000)
        verify(findChild(dialog, "forEveryoneButton").visible)
        mouseClick(findChild(dialog, "forEveryoneButton"))
        tryVerify(() => noticeSpy.count > 0 && noticeSpy.signalArguments[noticeSpy.count - 1][1] === "Deleted", 15000)
        compare(noticeSpy.signalArguments[noticeSpy.count - 1][3], true)
    }

    function groupChat(subject) {
        verify(ChatTest.peerSendsToGroup("gina", subject, "welcome to " + subject))
        let found = null
        tryVerify(() => {
            const chats = AppCpp.chats
            for (let row = 0; row < chats.count; ++row) {
                const chat = chats.data(chats.index(row, 0), 0)
                if (chat && chat.core.title === subject)
                    found = chat
            }
            return found !== null
        }, 20000)
        return found
    }

    // The delegates of the loaded rows of a kind.
    function rowsOfType(list, type) {
        const found = []
        for (let index = 0; index < list.count; ++index) {
            list.positionViewAtIndex(index, ListView.Contain)
            const item = list.itemAtIndex(index)
            if (item && item.eventType === type)
                found.push(item)
        }
        return found
    }

    function test_eventLines() {
        const group = groupChat("Event lines")
        group.core.ephemeralLifetime = 60
        tryVerify(() => group.core.ephemeralEnabled, 15000)
        const list = createTemporaryObject(listComponent, testCase, { chat: group })
        tryVerify(() => !list.loading && rowsOfType(list, "ephemeralEvent").length > 0, 15000)
        const pill = rowsOfType(list, "ephemeralEvent")[0].item
        const pillText = findChild(pill, "eventText")
        verify(pillText.text.indexOf("\n") > 0, pillText.text)
        verify(pill.height > pillText.font.pixelSize * 2)
        verify(Qt.colorEqual(pillText.color, DefaultStyle.main2_400))

        const lines = rowsOfType(list, "event")
        verify(lines.length > 0)
        const line = lines[0].item.children[0]
        verify(/^\d\d:\d\d:\d\d$/.test(findChild(line, "eventTime").text), findChild(line, "eventTime").text)
        verify(Qt.colorEqual(findChild(line, "eventText").color, DefaultStyle.main2_500_main))

        // Leaving the group is an important event: in the danger colour.
        group.core.lLeave()
        tryVerify(() => {
            const found = rowsOfType(list, "event").filter(row => row.item.children[0].eventCore.important)
            return found.length > 0
                && Qt.colorEqual(findChild(found[0].item.children[0], "eventText").color, DefaultStyle.danger_500_main)
        }, 15000)
        // An older event shows its date.
        compare(UtilsCpp.toDateTimeString(new Date(2024, 4, 6, 7, 8, 9)), "2024/05/06 07:08:09")
    }

    function test_voiceMessagesPlayInAChain() {
        MediaTest.addPlaybackCard("test:chain-speaker")
        MediaTest.applyPlaybackDevice("test:chain-speaker")
        const list = open("frank")
        const newestPath = () => {
            const message = messageRow(list, 0)
            return message && message.core.isVoiceRecording ? message.core.getVoiceRecordingContent().core.filePath : ""
        }
        // One after the other: a file goes up before its message leaves.
        let previous = ""
        for (let voice = 0; voice < 2; ++voice) {
            verify(ChatTest.peerSendsVoice("frank", 400))
            tryVerify(() => newestPath() !== "" && newestPath() !== previous, 15000)
            previous = newestPath()
        }
        verify(ChatTest.peerSends("frank", "after the voices"))
        tryVerify(() => messageRow(list, 0) !== null && messageRow(list, 0).core.utf8Text === "after the voices",
                  15000)
        verify(messageRow(list, 1).core.isVoiceRecording && messageRow(list, 2).core.isVoiceRecording)
        const requests = createTemporaryQmlObject(
            "import QtTest; SignalSpy { signalName: \"requestAutoPlayVoiceRecording\" }", testCase)
        requests.target = list
        list.positionViewAtIndex(2, ListView.Contain)
        tryVerify(() => list.itemAtIndex(2) !== null && list.itemAtIndex(1) !== null, 5000)
        list.requestAutoPlayVoiceRecording(2)
        // The older voice message asks for the newer one; the text after it ends the chain.
        tryCompare(requests, "count", 2, 15000)
        compare(requests.signalArguments[1][0], 1)
        const newer = findChild(list.itemAtIndex(1), "playerLoader")
        tryVerify(() => newer.item && newer.item.core.playbackState === VorlaneEnums.PlaybackState.StoppedState
                  && MediaTest.playedSeconds("test:chain-speaker") >= 0.7, 15000)
        compare(requests.count, 2)
    }

    // Long and short texts of both sides, then two voice messages and a last text: more than three pages.
    property bool mixedFilled: false
    readonly property int mixedCount: 64
    function mixedConversation() {
        if (!mixedFilled) {
            verify(ChatTest.peerSends("hana", "Hallo, hier sind die Unterlagen für den Betriebsausflug im Oktober."))
            tryVerify(() => chatWith("hana") !== null, 15000)
            const texts = ["Danke! Können wir die Anmeldefrist bis Ende nächster Woche verlängern? Einige Kolleginnen "
                           + "sind noch im Urlaub und melden sich erst danach.", "Ja.", "Die Busgesellschaft hat ein "
                           + "neues Angebot geschickt: Abfahrt um halb acht am Haupteingang, Rückkehr gegen neunzehn Uhr.",
                           "Klingt gut 👍", "Bitte denkt an feste Schuhe und Regenkleidung, die Wettervorhersage ist "
                           + "durchwachsen, und an etwas zu trinken für die Wanderung am Nachmittag."]
            const entries = []
            for (let i = 0; i < 60; ++i)
                entries.push({ text: texts[i % texts.length] + " (" + i + ")", outgoing: i % 3 === 1 })
            verify(ChatTest.fillConversation("hana", entries))
            // One after the other: a file goes up before its message leaves.
            const newestVoice = () => {
                const last = chatWith("hana").core.lastMessage
                return last && last.core.isVoiceRecording ? last.core.getVoiceRecordingContent().core.filePath : ""
            }
            let previous = ""
            for (let voice = 0; voice < 2; ++voice) {
                verify(ChatTest.peerSendsVoice("hana", 3000))
                tryVerify(() => newestVoice() !== "" && newestVoice() !== previous, 15000)
                previous = newestVoice()
            }
            verify(ChatTest.peerSends("hana", "Bis morgen, ich freue mich schon auf den Ausflug und die Wanderung."))
            tryVerify(() => chatWith("hana").core.lastMessageText.startsWith("Bis morgen"), 15000)
            mixedFilled = true
        }
        return chatWith("hana")
    }

    // The bubble's place and size in its row.
    function bubbleShape(bubble) {
        const box = findChild(bubble, "chatBubble")
        const at = box.mapToItem(bubble, 0, 0)
        return { x: Math.round(at.x), width: Math.round(box.width), height: Math.round(box.height) }
    }

    // Every made bubble of the list lies like a bubble made anew for its message, inside its row, with its text
    // inside the bubble.
    function checkBubbles(frame, tag) {
        const list = frame.list
        let checked = 0
        for (let row = 0; row < list.count; ++row) {
            const made = list.itemAtIndex(row)
            if (!made || !made.item || made.item.chatMessage === undefined)
                continue
            const bubble = made.item
            const fresh = createTemporaryObject(bubbleComponent, frame, {
                chatMessage: bubble.chatMessage, chat: list.chat, width: bubble.width, maxWidth: bubble.maxWidth,
                backgroundColor: bubble.backgroundColor, isFirstMessage: bubble.isFirstMessage, y: frame.height })
            const where = tag + ", row " + row + " (" + bubble.chatMessage.core.utf8Text.substring(0, 20) + "): "
            tryVerify(() => JSON.stringify(bubbleShape(fresh)) === JSON.stringify(bubbleShape(bubble)), 3000,
                      where + JSON.stringify(bubbleShape(bubble)) + " against " + JSON.stringify(bubbleShape(fresh)))
            const shape = bubbleShape(bubble)
            verify(shape.x >= 0 && shape.x + shape.width <= Math.round(bubble.width) + 1, where + "outside its row")
            // A received message stands at the reading start, an own one at its end.
            const atLeft = shape.x < bubble.width - shape.x - shape.width
            verify(shape.width > bubble.width / 2 || atLeft === (bubble.isRemoteMessage !== frame.mirrored),
                   where + "on the wrong side")
            const body = findChild(bubble, "textBody")
            if (body && body.visible) {
                const box = findChild(bubble, "chatBubble")
                const at = body.mapToItem(box, 0, 0)
                verify(at.x >= box.leftPadding - 1 && at.x + body.width <= box.width - box.rightPadding + 1,
                       where + "text at " + at.x + ", " + body.width + " wide in a bubble " + box.width + " wide")
            }
            ++checked
        }
        verify(checked >= 3, tag + ": " + checked + " bubbles made")
    }

    function test_bubblesKeepTheirShape_data() {
        return [{ tag: "left to right", mirrored: false }, { tag: "right to left", mirrored: true }]
    }

    // Bubbles handed back after scrolling to the oldest message and down again lie as new ones; so do they after the
    // list's width changed.
    function test_bubblesKeepTheirShape(data) {
        const chat = mixedConversation()
        const frame = createTemporaryObject(framedListComponent, testCase, { mirrored: data.mirrored })
        const list = frame.list
        list.chat = chat
        tryVerify(() => !list.loading && list.count > 0, 15000)
        list.positionViewAtBeginning()
        tryVerify(() => list.atYEnd, 5000)
        for (let notch = 0; notch < 12; ++notch) {
            list.contentY = Math.max(list.originY, list.contentY - 120)
            waitForItemPolished(list)
        }
        while (list.count < mixedCount) {
            const before = list.count
            list.positionViewAtEnd()
            tryVerify(() => list.count > before, 15000, "paged " + before + " rows")
        }
        list.positionViewAtEnd()
        waitForItemPolished(list)
        list.positionViewAtBeginning()
        tryVerify(() => list.itemAtIndex(0) !== null && list.itemAtIndex(0).fullyVisible, 5000)
        checkBubbles(frame, "back at the newest")
        // Without a sound output, voice messages scrolled into view tell nothing until one is played.
        for (let index = 0; index < noticeSpy.count; ++index)
            verify(noticeSpy.signalArguments[index][2].indexOf("No audio output") < 0, "told " + index)

        for (const width of [380, 700]) {
            list.width = width
            waitForItemPolished(list)
            checkBubbles(frame, width + " px wide")
        }
    }

    // The oldest loaded unread message lies at the bottom edge; only it is marked read.
    function test_opensOnTheOldestLoadedUnread() {
        verify(ChatTest.setMainWindowActive(true))
        verify(ChatTest.peerSends("ida", "read before"))
        tryVerify(() => chatWith("ida") !== null, 15000)
        const chat = chatWith("ida")
        // The conversation may be listed before its count comes from the library: a 0 read then is no sign that the
        // marking is done, and the marking (and the one a count falling to 0 asks) would reach the messages below.
        tryCompare(chat.core, "unreadMessagesCount", 1, 10000)
        chat.core.lMarkAsRead()
        tryCompare(chat.core, "unreadMessagesCount", 0, 10000)
        const entries = []
        for (let i = 0; i < 59; ++i)
            entries.push({ text: "unread " + i, unread: true })
        verify(ChatTest.fillConversation("ida", entries))
        chat.core.lUpdateUnreadCount()
        tryCompare(chat.core, "unreadMessagesCount", 59, 10000)

        const list = open("ida")
        // The oldest of the first page; the page above it, which the short first page brings in, keeps its row.
        const row = 19
        compare(messageRow(list, row).core.utf8Text, "unread 39")
        const placed = () => {
            const item = list.itemAtIndex(row)
            return item !== null && Math.abs(item.y + item.height - (list.contentY + list.height)) <= 1
        }
        tryVerify(placed, 5000, "the row's bottom is not the view's")
        verify(!list.lastItemVisible)
        tryCompare(chat.core, "unreadMessagesCount", 58, 10000)
        verify(messageRow(list, row).core.isRead)
        verify(!messageRow(list, 0).core.isRead)
        verify(placed())
    }

    function test_noEncryptionNoticeWithoutAnAccountOfferingIt() {
        const list = open("gina")
        verify(!list.showEncryptedInfo)
        const footer = list.footerItem
        verify(footer.visible)
        verify(!findChild(footer, "encryptionNotice").visible)
    }
}
