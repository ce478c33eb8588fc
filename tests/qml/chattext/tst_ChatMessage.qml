import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp
import ConstantsCpp
import SettingsTest 1.0

// The bubble of a message over conversations with stand-in peers: reactions through the peers and the quick row,
// the delivery icons and the footer's time, the menu of sent, failed and retracted messages, copying, the reply and
// forward headers, the group's avatars and names, and the highlight.
PromptTestCase {
    id: testCase
    name: "ChatMessage"
    width: 900
    height: 700
    visible: true
    when: windowShown

    readonly property string domain: "@quickcalls.test"
    readonly property var chats: AppCpp.chats
    property int sent: 0

    SignalSpy { id: noticeSpy; signalName: "informationShown" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: bubbleComponent
        ChatMessage {
            width: 800
            maxWidth: 600
            backgroundColor: DefaultStyle.main2_100
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => AppCpp.chats !== null, 5000)
        verify(ChatTest.signIn())
        // Bob's conversation with erin exists before he writes there.
        verify(ChatTest.peerSends("erin", "hello bob"))
        tryVerify(() => chatWith("erin") !== null, 15000)
    }

    function init() {
        noticeSpy.clear()
    }

    function chatWith(user) {
        for (let row = 0; row < chats.count; ++row) {
            const chat = chats.data(chats.index(row, 0), 0)
            if (chat && chat.core.peerAddress === "sip:" + user + domain)
                return chat
        }
        return null
    }

    function bubbleOf(message, properties) {
        const props = properties || {}
        props.chatMessage = message
        const bubble = createTemporaryObject(bubbleComponent, testCase, props)
        verify(bubble)
        return bubble
    }

    // Bob writes to erin; the bubble of his message once erin's core has it.
    function ownMessage(text) {
        const chat = chatWith("erin")
        chat.core.lSendTextMessage(text)
        let message = null
        tryVerify(() => (message = ChatTest.lastMessage("erin", true)) !== null && message.core.utf8Text === text,
                  15000)
        tryVerify(() => ChatTest.peerLastReceived("erin") === text, 15000)
        return bubbleOf(message, { chat: chat })
    }

    function receivedFrom(user, text) {
        let message = null
        tryVerify(() => (message = ChatTest.lastMessage(user, false)) !== null && message.core.utf8Text === text,
                  15000)
        return message
    }

    // The rarer parts of a bubble are made only when it has them.
    function shown(bubble, name) {
        const item = findChild(bubble, name)
        return item !== null && item.visible
    }

    function entries(bubble) {
        const bar = findChild(bubble, "reactionsButton")
        const found = []
        if (!bar || !bar.visible)
            return found
        const row = bar.contentItem
        for (let index = 0; index < row.children.length; ++index) {
            const entry = row.children[index]
            if (entry.objectName !== "reactionEntry")
                continue
            const count = findChild(entry, "reactionCount")
            found.push(findChild(entry, "reactionBody").text + (count.visible ? " " + count.text : ""))
        }
        return found
    }

    // The actions are made when the bubble is first pointed at.
    function pointAt(bubble) {
        mouseMove(bubble, 20, 20)
        tryVerify(() => findChild(bubble, "actionsLayout") !== null && findChild(bubble, "actionsLayout").opacity === 1,
                  5000)
    }

    function openReactions(bubble) {
        pointAt(bubble)
        const button = findChild(bubble, "emojiButton")
        mouseClick(button)
        tryCompare(button.popup, "opened", true, 5000)
        return button.popup
    }

    function quickReaction(bubble, emoji) {
        const popup = openReactions(bubble)
        let target = null
        tryVerify(() => {
            const row = popup.contentItem.item
            if (!row)
                return false
            for (let index = 0; index < row.children.length; ++index)
                if (row.children[index].objectName === "quickReaction" && row.children[index].modelData === emoji)
                    target = row.children[index]
            return target !== null
        }, 5000)
        mouseClick(target)
        tryCompare(popup, "opened", false, 5000)
    }

    function test_reactions() {
        const bubble = ownMessage("react to this " + (++sent))
        verify(!shown(bubble, "reactionsButton"))
        const heart = ConstantsCpp.reactionsList[0]
        const thumb = ConstantsCpp.reactionsList[1]

        // One user: the emoji alone.
        verify(ChatTest.peerReacts("erin", heart))
        tryCompare(bubble.chatMessage.core, "reactionsSingleton", [{ body: heart, count: 1 }], 15000)
        compare(entries(bubble), [heart])

        // Bob picks the same emoji: shown once with "2".
        quickReaction(bubble, heart)
        tryCompare(bubble, "ownReaction", heart, 15000)
        tryVerify(() => entries(bubble).length === 1 && entries(bubble)[0] === heart + " 2", 15000)

        // Another replaces his; his own again removes it.
        quickReaction(bubble, thumb)
        tryCompare(bubble, "ownReaction", thumb, 15000)
        tryVerify(() => entries(bubble).length === 2, 15000)
        quickReaction(bubble, thumb)
        tryCompare(bubble, "ownReaction", "", 15000)
        tryVerify(() => entries(bubble).length === 1 && entries(bubble)[0] === heart, 15000)
    }

    function test_reactionBodyIsPlainText() {
        const bubble = ownMessage("markup reaction " + (++sent))
        verify(ChatTest.peerReacts("erin", "<b>x</b>"))
        tryVerify(() => entries(bubble).length === 1, 15000)
        compare(entries(bubble), ["<b>x</b>"])
    }

    function test_deliveryIcons_data() {
        const S = VorlaneEnums.ChatMessageState
        return [
            { tag: "delivered", state: S.StateDelivered, icon: AppIcons.envelope, busy: false },
            { tag: "delivered to user", state: S.StateDeliveredToUser, icon: AppIcons.check, busy: false },
            { tag: "not delivered", state: S.StateNotDelivered, icon: AppIcons.warningCircle, busy: false },
            { tag: "displayed", state: S.StateDisplayed, icon: AppIcons.checks, busy: false },
            { tag: "pending", state: S.StatePendingDelivery, icon: AppIcons.hourglass, busy: false },
            { tag: "idle", state: S.StateIdle, icon: AppIcons.hourglass, busy: false },
            { tag: "in progress", state: S.StateInProgress, icon: "", busy: true },
            { tag: "file in progress", state: S.StateFileTransferInProgress, icon: "", busy: true },
            { tag: "file error", state: S.StateFileTransferError, icon: "", busy: false },
            { tag: "file done", state: S.StateFileTransferDone, icon: "", busy: false },
            { tag: "file cancelling", state: S.StateFileTransferCancelling, icon: "", busy: false }
        ]
    }

    function test_deliveryIcons(data) {
        const bubble = ownMessage("state " + data.tag + " " + (++sent))
        bubble.chatMessage.core.messageState = data.state
        compare(bubble.deliveryIcon, data.icon)
        compare(shown(bubble, "deliveryIcon"), data.icon !== "")
        compare(shown(bubble, "deliveryBusy"), data.busy)
        verify(shown(bubble, "deliveryState"))
    }

    function test_receivedMessageHasNoDeliveryIcon() {
        verify(ChatTest.peerSends("erin", "no icon here"))
        const bubble = bubbleOf(receivedFrom("erin", "no icon here"))
        verify(!shown(bubble, "deliveryState"))
        verify(!findChild(bubble, "avatarLoader").active)
        verify(!findChild(bubble, "fromNameText").visible)
    }

    // Seen on Wednesday 16 June 2027 at 10:00.
    function test_time_data() {
        const today = new Date(2027, 5, 16, 9, 41)
        const yesterday = new Date(2027, 5, 15, 9, 41)
        const older = new Date(2025, 2, 7, 18, 5)
        return [
            { tag: "today", date: today, text: "09:41" },
            { tag: "yesterday", date: yesterday, text: "Yesterday | 09:41" },
            { tag: "older", date: older, text: "07/03 | 18:05" }
        ]
    }

    function test_time(data) {
        const bubble = ownMessage("time " + data.tag + " " + (++sent))
        ClockTest.setLocal(2027, 6, 16, 10, 0)
        try {
            bubble.chatMessage.core.timestamp = data.date
            compare(findChild(bubble, "timeText").text, data.text)
        } finally {
            ClockTest.reset()
        }
    }

    function menuOf(bubble) {
        pointAt(bubble)
        const menu = findChild(bubble, "optionsMenu")
        mouseClick(menu)
        tryCompare(menu.popup, "opened", true, 5000)
        tryVerify(() => menu.popup.contentItem.item !== null, 5000)
        return menu
    }

    function entry(menu, name) {
        return findChild(menu.popup.contentItem.item, name)
    }

    function test_menuEntries() {
        const bubble = ownMessage("menu " + (++sent))
        let menu = menuOf(bubble)
        verify(!entry(menu, "resendEntry").visible)
        for (const name of ["receptionInfoEntry", "replyEntry", "copyEntry", "forwardEntry", "deleteEntry"])
            verify(entry(menu, name).visible, name)
        menu.close()

        bubble.chatMessage.core.messageState = VorlaneEnums.ChatMessageState.StateNotDelivered
        menu = menuOf(bubble)
        verify(entry(menu, "resendEntry").visible)
        menu.close()
    }

    function test_copy() {
        const text = "copy me " + (++sent)
        const bubble = ownMessage(text)
        noticeSpy.target = UtilsTest.mainWindow()
        const menu = menuOf(bubble)
        mouseClick(entry(menu, "copyEntry"))
        tryCompare(menu.popup, "opened", false, 5000)
        compare(UtilsCpp.getClipboardText(), text)
        tryCompare(noticeSpy, "count", 1, 5000)
        compare(noticeSpy.signalArguments[0][0], "Copied")
        compare(noticeSpy.signalArguments[0][1], "in clipboard")
    }

    function test_retracted() {
        const bubble = ownMessage("take back " + (++sent))
        bubble.chatMessage.core.lRetract()
        tryCompare(bubble, "isRetracted", true, 15000)
        verify(findChild(bubble, "retractedText").visible)
        verify(!findChild(bubble, "chatBubbleContent").visible)
        const menu = menuOf(bubble)
        for (const name of ["replyEntry", "copyEntry", "forwardEntry"])
            verify(!entry(menu, name).visible, name)
        verify(entry(menu, "deleteEntry").visible)
        menu.close()
    }

    function test_menuRequests_data() {
        return [
            { tag: "reply", entry: "replyEntry", signal: "replyToMessageRequested" },
            { tag: "forward", entry: "forwardEntry", signal: "forwardMessageRequested" },
            { tag: "delete", entry: "deleteEntry", signal: "messageDeletionRequested" },
            { tag: "reception", entry: "receptionInfoEntry", signal: "showImdnStatusForMessageRequested" }
        ]
    }

    function test_menuRequests(data) {
        const bubble = ownMessage("request " + data.tag + " " + (++sent))
        const spy = createTemporaryQmlObject("import QtTest; SignalSpy {}", testCase)
        spy.target = bubble
        spy.signalName = data.signal
        const menu = menuOf(bubble)
        mouseClick(entry(menu, data.entry))
        compare(spy.count, 1)
        tryCompare(menu.popup, "opened", false, 5000)
    }

    function test_menuStaysInsideTheWindow_data() {
        return [{ tag: "pointed at", rightClick: false }, { tag: "right click", rightClick: true }]
    }

    // A bubble at the window's bottom edge opens its menu above: every entry can be reached.
    function test_menuStaysInsideTheWindow(data) {
        const bubble = ownMessage("at the bottom " + (++sent))
        const window = testCase.Window.window
        tryVerify(() => bubble.height > 0, 5000)
        bubble.y = window.height - bubble.height - 4
        let menu = null
        if (data.rightClick) {
            const inner = findChild(bubble, "chatBubble")
            mouseClick(inner, inner.width / 2, inner.height / 2, Qt.RightButton)
            menu = findChild(bubble, "optionsMenu")
            tryCompare(menu.popup, "opened", true, 5000)
            tryVerify(() => menu.popup.contentItem.item !== null, 5000)
        } else {
            menu = menuOf(bubble)
        }
        const last = entry(menu, "deleteEntry")
        const bottom = () => last.mapToItem(null, 0, last.height).y
        tryVerify(() => bottom() <= window.height, 5000, "the last entry ends at " + bottom() + " of " + window.height)
        const top = entry(menu, "receptionInfoEntry").mapToItem(null, 0, 0).y
        verify(top >= 0, "the first entry starts at " + top)
        menu.close()
    }

    function test_rightClickOpensTheMenu() {
        const bubble = ownMessage("right click " + (++sent))
        // Never pointed at before: the right click makes the actions and opens the menu.
        verify(findChild(bubble, "optionsMenu") === null)
        const inner = findChild(bubble, "chatBubble")
        mouseClick(inner, inner.width / 2, inner.height / 2, Qt.RightButton)
        const menu = findChild(bubble, "optionsMenu")
        verify(menu)
        tryCompare(menu.popup, "opened", true, 5000)
        menu.close()
    }

    function test_replyAndForwardHeaders_data() {
        return [
            { tag: "reply", forward: false, label: "erin replied" },
            { tag: "forward", forward: true }
        ]
    }

    function test_replyAndForwardHeaders(data) {
        const original = "answer me " + (++sent)
        ownMessage(original)
        if (data.forward) {
            verify(ChatTest.peerForwards("erin"))
        } else {
            verify(ChatTest.peerReplies("erin", "my answer " + sent))
        }
        const text = data.forward ? original : "my answer " + sent
        const message = receivedFrom("erin", text)
        const bubble = bubbleOf(message)
        compare(shown(bubble, "forwardLayout"), data.forward)
        compare(shown(bubble, "replyLayout"), !data.forward)
        if (!data.forward) {
            verify(findChild(bubble, "replyLabel").text.startsWith("erin replied"))
            compare(bubble.replyText, original)
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"searchMessageByIdRequested\" }",
                                                 testCase)
            spy.target = bubble
            const quote = findChild(bubble, "replyMessage")
            mouseClick(quote, 5, 5)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], bubble.replyMessageId)
        }
    }

    // The quote of a reply follows the quoted message when it is deleted for everyone after the reply came.
    // A long quote shrinks to the one-line notice: the quote box and the bubble lose the height of its lines.
    function test_quoteFollowsTheDeletion() {
        const original = "soon gone " + (++sent) + ", a quoted message long enough to wrap over several lines of the "
                       + "quote box, and some more words so that it takes four lines or five there, even in a box as wide as "
                       + "this one is, which holds a good many words on each of its lines before it wraps them"
        const own = ownMessage(original)
        verify(ChatTest.peerReplies("erin", "answer to " + sent))
        const reply = bubbleOf(receivedFrom("erin", "answer to " + sent))
        const quote = findChild(reply, "replyQuote")
        const box = findChild(reply, "replyMessage")
        compare(quote.text, original)
        verify(!reply.core.replyRetracted)
        verify(FrameWaits.rendered(reply))
        verify(quote.lineCount > 1, quote.lineCount + " lines")
        const tallBox = box.height
        const tallBubble = reply.height
        own.chatMessage.core.lRetract()
        tryCompare(own, "isRetracted", true, 15000)
        tryVerify(() => reply.core.replyRetracted, 15000)
        compare(reply.replyText, own.core.text)
        compare(quote.text, own.core.text)
        verify(quote.font.italic)
        verify(quote.text !== original)
        tryCompare(quote, "lineCount", 1)
        const oneLine = quote.implicitHeight + box.topPadding + box.bottomPadding
        tryCompare(box, "height", oneLine)
        verify(box.height < tallBox)
        tryCompare(reply, "height", tallBubble - (tallBox - oneLine))
    }

    function test_groupSenders() {
        const subject = "Bubbles " + (++sent)
        verify(ChatTest.peerSendsToGroup("gina", subject, "first of the run"))
        let message = null
        tryVerify(() => (message = ChatTest.lastMessage(subject, false)) !== null, 20000)
        const first = bubbleOf(message, { isFirstMessage: true })
        const next = bubbleOf(message, { isFirstMessage: false, y: 200 })
        tryVerify(() => first.isFromChatGroup, 5000)
        for (const bubble of [first, next]) {
            verify(findChild(bubble, "avatarLoader").active)
            compare(findChild(bubble, "avatarLoader").width, 26)
        }
        verify(findChild(first, "fromNameText").visible)
        verify(!findChild(next, "fromNameText").visible)
    }

    function test_highlight() {
        const bubble = ownMessage("find me " + (++sent))
        // Made at the first highlight.
        compare(findChild(bubble, "highlightRectangle"), null)
        bubble.requestHighlight()
        const highlight = findChild(bubble, "highlightRectangle")
        verify(highlight)
        tryCompare(highlight, "opacity", 0.8, 2000)
        bubble.requestHighlight()
        tryCompare(highlight, "opacity", 0, 5000)
    }
}
