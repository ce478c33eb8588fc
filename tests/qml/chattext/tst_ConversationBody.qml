import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp
import SettingsTest 1.0
import VorlaneScripts

// The body of the conversation view over stand-in peers: the four sends and what reaches the peers, attachments and
// their limits, mentions, each conversation's pending text and files, the reply and edit states, a read-only
// conversation and the composer's height under the split handle.
ChatTestCase {
    id: testCase
    name: "ConversationBody"
    width: 1100
    height: 800
    visible: true
    when: windowShown

    property var chats: ({})
    property bool filledHistory: false

    SignalSpy { id: noticeSpy; target: Navigation; signalName: "informationRequested" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: viewComponent
        SelectedChatView {
            width: 1000
            height: 760
        }
    }
    // qmllint enable unqualified

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(ChatTest.signIn())
        for (const user of ["erin", "frank", "gina", "hank"]) {
            verify(ChatTest.peerSends(user, "hello from " + user))
            chats[user] = chatWhere(core => !core.isGroupChat && core.peerAddress === address(user))
        }
        verify(ChatTest.peerSendsToGroup("erin", "Crew", "all aboard", ["frank"]))
        chats.group = chatWhere(core => core.isGroupChat && core.title === "Crew")
        tryVerify(() => chats.group.core.participantsAddresses.indexOf(address("frank")) >= 0, 15000)
        verify(ChatTest.peerSendsToGroup("gina", "Closed", "bye", []))
        chats.left = chatWhere(core => core.isGroupChat && core.title === "Closed")
        chats.left.core.lLeave()
        tryVerify(() => chats.left.core.isReadOnly, 15000)
    }

    function init() {
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 15000)
        noticeSpy.clear()
    }

    function viewOf(chat) {
        const view = createTemporaryObject(viewComponent, testCase, { chat: chat })
        rendered(view)
        tryVerify(() => view.messageSender.textArea !== null, 5000)
        return view
    }

    function focusComposer(view) {
        view.messageSender.focusTextArea()
        tryVerify(() => view.messageSender.textArea.activeFocus, 5000)
    }

    // Types nothing: sets the composer's text as one change, then sends it with Return.
    function sendText(view, text) {
        view.messageSender.text = text
        focusComposer(view)
        keyClick(Qt.Key_Return)
    }

    function attach(view, paths) {
        const before = view.contents.count
        view.messageSender.dropped(paths)
        return before
    }

    function sample(name) {
        const path = ChatTest.writeSample("text", name)
        verify(path !== "")
        return path
    }

    function received(user, subject) {
        return ChatTest.peerReceived(user, subject || "")
    }

    function waitForReceived(user, count, subject) {
        tryVerify(() => received(user, subject).length === count, 15000)
        return received(user, subject)[count - 1]
    }

    // Bob's newest message from the peer once it is in the application's conversation.
    function messageFrom(user, text) {
        verify(ChatTest.peerSends(user, text))
        let message = null
        tryVerify(() => {
                      message = ChatTest.lastMessage(user, false)
                      return message !== null && message.core.text === text
                  }, 15000)
        return message
    }

    // The message of the conversation's list that shows `text`, as the list's requests carry it.
    function listMessage(view, text) {
        let message = null
        tryVerify(() => {
                      const list = view.chatMessagesListView
                      for (let row = 0; row < list.count && !message; ++row) {
                          const candidate = list.messageAt(row)
                          if (candidate && candidate.core.text === text)
                              message = candidate
                      }
                      return message !== null
                  }, 15000)
        return message
    }

    function ownMessage(user, text) {
        let message = null
        tryVerify(() => {
                      message = ChatTest.lastMessage(user, true)
                      return message !== null && message.core.text === text
                  }, 15000)
        return message
    }

    function test_sends_data() {
        return [
            { tag: "text alone", kind: "text", text: "plain words", files: 0 },
            { tag: "files with empty text", kind: "text", text: "", files: 2 },
            { tag: "text with a file", kind: "text", text: "see attached", files: 1 },
            { tag: "reply with empty text", kind: "reply", text: "", files: 0 },
            { tag: "reply with text and a file", kind: "reply", text: "agreed", files: 1 },
            { tag: "edit", kind: "edit", text: "fixed words", files: 0 }
        ]
    }

    // Each path reaches the peer as that kind of message; the strip and the row of files empty after it.
    function test_sends(data) {
        const view = viewOf(chats.erin)
        let count = received("erin").length
        let original = null
        if (data.kind === "reply") {
            original = messageFrom("erin", "question " + data.tag)
            view.chatMessagesListView.replyToMessageRequested(original)
            verify(view.replyingToMessage)
        } else if (data.kind === "edit") {
            sendText(view, "fixd wrds")
            waitForReceived("erin", ++count)
            original = ownMessage("erin", "fixd wrds")
            view.chatMessagesListView.editMessageRequested(original)
            compare(view.messageSender.text, "fixd wrds")
            verify(findChild(view, "selectedFilesArea").visible)
        }
        const names = []
        const paths = []
        for (let i = 0; i < data.files; ++i) {
            names.push("send-" + data.tag.length + "-" + i + ".txt")
            paths.push(sample(names[i]))
        }
        if (paths.length > 0) {
            attach(view, paths)
            tryCompare(view.contents, "count", paths.length, 10000)
            compare(view.messageSender.selectedFilesCount, paths.length)
            tryCompare(findChild(view, "selectedFiles"), "count", paths.length, 5000)
        }

        sendText(view, data.text)
        compare(view.messageSender.text, "")
        compare(view.contents.count, 0)
        verify(!view.replyingToMessage)
        verify(!view.editingMessage)
        tryVerify(() => !findChild(view, "selectedFilesArea").visible, 5000)

        if (data.kind === "edit") {
            // In place: no new message at the peer, the old one changed.
            tryVerify(() => received("erin")[count - 1].text === data.text, 15000)
            compare(received("erin").length, count)
            verify(received("erin")[count - 1].edited)
            return
        }
        const got = waitForReceived("erin", count + 1)
        compare(got.text, data.text)
        compare(got.files, names)
        compare(got.reply, data.kind === "reply")
        if (original)
            compare(got.replyText, original.core.text)
    }

    // Nothing written and nothing attached: nothing goes out and no state changes; the next text alone arrives.
    function test_emptyComposerSendsNothing() {
        const view = viewOf(chats.erin)
        const count = received("erin").length
        sendText(view, "")
        verify(!view.replyingToMessage && !view.editingMessage)
        compare(view.contents.count, 0)
        verify(!findChild(view, "selectedFilesArea").visible)
        sendText(view, "after nothing")
        compare(waitForReceived("erin", count + 1).text, "after nothing")
    }

    // A text in a group reaches each of its other members.
    function test_groupSend() {
        const view = viewOf(chats.group)
        const erinCount = received("erin", "Crew").length
        const frankCount = received("frank", "Crew").length
        sendText(view, "to the crew")
        compare(waitForReceived("erin", erinCount + 1, "Crew").text, "to the crew")
        compare(waitForReceived("frank", frankCount + 1, "Crew").text, "to the crew")
    }

    function test_attachmentLimits() {
        const view = viewOf(chats.frank)
        const paths = []
        for (let i = 0; i < 13; ++i)
            paths.push(sample("limit-" + i + ".txt"))

        attach(view, paths.slice(0, 12))
        tryCompare(view.contents, "count", 12, 15000)
        compare(noticeSpy.count, 0)
        attach(view, paths.slice(12))
        compare(noticeSpy.count, 1)
        compare(noticeSpy.signalArguments[0][3], false)
        compare(view.contents.count, 12)

        findChild(view, "stripCloseButton").clicked()
        compare(view.contents.count, 0)
        attach(view, paths.slice(0, 10))
        tryCompare(view.contents, "count", 10, 15000)
        attach(view, paths.slice(10, 13))
        tryCompare(view.contents, "count", 12, 15000)
        compare(noticeSpy.count, 2)

        // Removing a file takes it from the row, not from the disk. The row may have moved on to its last files, and
        // it makes no cells for those out of its view: a cell the row shows whole is taken.
        const strip = findChild(view, "selectedFiles")
        const shownWhole = () => {
            for (let i = 0; i < view.contents.count; ++i) {
                const each = findChild(view, "selectedFile" + i)
                if (each && each.x >= strip.contentX && each.x + each.width <= strip.contentX + strip.width)
                    return each
            }
            return null
        }
        tryVerify(() => !strip.moving && shownWhole() !== null, 5000)
        const cell = shownWhole()
        const removed = cell.modelData.core.filePath
        mouseClick(findChild(cell, "removeFileButton"))
        tryCompare(view.contents, "count", 11, 5000)
        verify(UtilsCpp.fileExists(removed))
        findChild(view, "stripCloseButton").clicked()
    }

    function test_sizeLimit_data() {
        return [
            { tag: "exactly 500 MiB", extra: 0, attached: true },
            { tag: "one byte more", extra: 1, attached: false }
        ]
    }

    function test_sizeLimit(data) {
        const view = viewOf(chats.frank)
        const path = ChatTest.writeSample("sparse", "big-" + data.extra + ".bin", 500, 0, data.extra)
        verify(path !== "")
        attach(view, [path])
        if (data.attached) {
            tryCompare(view.contents, "count", 1, 15000)
            compare(noticeSpy.count, 0)
        } else {
            tryCompare(noticeSpy, "count", 1, 15000)
            compare(noticeSpy.signalArguments[0][3], false)
            compare(view.contents.count, 0)
        }
        view.closeStrip()
    }

    function test_mentions() {
        const view = viewOf(chats.group)
        const popup = view.participantListPopup
        view.messageSender.text = "hey @"
        tryVerify(() => popup.visible && popup.height > 0, 5000)
        const list = findChild(view, "participantInfoList")
        let row = null
        tryVerify(() => {
                      for (let index = 0; index < list.count && !row; ++index) {
                          const candidate = findChild(list, "participantInfoRow" + index)
                          if (candidate && candidate.participantCore.username === "frank")
                              row = candidate
                      }
                      return row !== null
                  }, 10000)
        rendered(row)
        // Whole rows only, four at most.
        compare(popup.height, Math.min(list.height, list.heightOfRows(4)))
        compare(list.heightOfRows(4), 4 * row.height + 3 * list.spacing)
        // Mirrored, the name stands beside its avatar, on the right.
        const name = findChild(row, "participantName")
        row.LayoutMirroring.childrenInherit = true
        row.LayoutMirroring.enabled = true
        compare(name.effectiveHorizontalAlignment, Text.AlignRight)
        row.LayoutMirroring.enabled = false
        compare(name.effectiveHorizontalAlignment, Text.AlignLeft)
        mouseClick(row)
        compare(view.messageSender.text, "hey @frank ")
        compare(view.messageSender.textArea.cursorPosition, "hey @frank ".length)
        verify(!popup.visible)
        compare(popup.height, 0)

        // An at sign before the end opens nothing.
        view.messageSender.text = "ab"
        view.messageSender.textArea.insert(1, "@")
        compare(view.messageSender.text, "a@b")
        verify(!popup.visible)
        view.messageSender.text = ""
    }

    // Each conversation keeps its pending text and its files; coming back shows them and says once that bob
    // writes.
    function test_drafts() {
        const view = viewOf(chats.gina)
        view.messageSender.text = "draft for gina"
        compare(chats.gina.core.sendingText, "draft for gina")
        view.chat = chats.hank
        compare(view.messageSender.text, "")
        view.messageSender.text = "draft for hank"
        attach(view, [sample("hank-only.txt")])
        tryCompare(view.contents, "count", 1, 10000)

        tryVerify(() => ChatTest.peerTypingNotices("gina") > 0, 15000)
        const notices = ChatTest.peerTypingNotices("gina")
        view.chat = chats.gina
        compare(view.messageSender.text, "draft for gina")
        compare(view.contents.count, 0)
        verify(!findChild(view, "selectedFilesArea").visible)
        tryVerify(() => ChatTest.peerTypingNotices("gina") === notices + 1, 15000)
        const count = received("gina").length
        keyClick(Qt.Key_Return)
        const got = waitForReceived("gina", count + 1)
        compare(got.text, "draft for gina")
        compare(got.files, [])
        // The message went after the notices: only the one of the return came.
        compare(ChatTest.peerTypingNotices("gina"), notices + 1)

        view.chat = chats.hank
        compare(view.messageSender.text, "draft for hank")
        compare(view.contents.count, 1)
        const hankCount = received("hank").length
        sendText(view, "draft for hank")
        compare(waitForReceived("hank", hankCount + 1).files, ["hank-only.txt"])
    }

    function test_transitions_data() {
        return [
            // A reactions request about another message changes neither the reply nor its target.
            { tag: "reply then reactions", steps: ["reply A", "reactions B"], replying: true, banner: "A",
                text: "", sends: { reply: "A" } },
            { tag: "reply then delivery status", steps: ["reply A", "status B", "back"], replying: true,
                banner: "A", text: "", sends: { reply: "A" } },
            { tag: "reply then forward", steps: ["reply A", "forward B"], replying: true, banner: "A", text: "",
                sends: { reply: "A" } },
            { tag: "edit replaces the text", steps: ["type", "edit M"], editing: true, banner: "M", text: "M" },
            { tag: "edit then close", steps: ["type", "edit M", "close"], text: "" },
            { tag: "reply then close", steps: ["type", "reply A", "close"], text: "pending" },
            { tag: "edit then forward", steps: ["edit M", "forward B"], text: "M" },
            { tag: "reply during an edit", steps: ["edit M", "retype", "reply A"], replying: true, banner: "A",
                text: "changed", sends: { reply: "A" } }
        ]
    }

    function test_transitions(data) {
        const view = viewOf(chats.hank)
        const messages = {
            A: messageFrom("hank", "message A " + data.tag),
            B: messageFrom("hank", "message B " + data.tag)
        }
        const count = received("hank").length
        sendText(view, "mine " + data.tag)
        waitForReceived("hank", count + 1)
        messages.M = ownMessage("hank", "mine " + data.tag)
        const list = view.chatMessagesListView
        for (const step of data.steps) {
            const target = messages[step.charAt(step.length - 1)]
            if (step === "type")
                view.messageSender.text = "pending"
            else if (step === "retype")
                view.messageSender.text = "changed"
            else if (step === "close")
                findChild(view, "stripCloseButton").clicked()
            else if (step === "back")
                view.closeMessagePanel()
            else if (step.startsWith("reply"))
                list.replyToMessageRequested(target)
            else if (step.startsWith("edit"))
                list.editMessageRequested(target)
            else if (step.startsWith("reactions"))
                list.showReactionsForMessageRequested(target)
            else if (step.startsWith("status"))
                list.showImdnStatusForMessageRequested(target)
            else if (step.startsWith("forward"))
                list.forwardMessageRequested(target)
        }
        compare(view.replyingToMessage, data.replying === true)
        compare(view.editingMessage, data.editing === true)
        const expectedText = messages[data.text] ? messages[data.text].core.text : data.text
        compare(view.messageSender.text, expectedText)
        compare(view.messageSender.isEditing, data.editing === true)
        const banner = findChild(view, "composingBanner")
        compare(banner.visible, data.banner !== undefined)
        if (data.banner) {
            compare(findChild(view, "bannerQuote").text, messages[data.banner].core.text)
            compare(findChild(view, "bannerTitle").text.indexOf(data.editing ? "edited" : "<b>") >= 0, true)
        }
        if (!data.sends) {
            view.closeStrip()
            view.messageSender.text = ""
            return
        }
        focusComposer(view)
        keyClick(Qt.Key_Return)
        const got = waitForReceived("hank", count + 2)
        compare(got.reply, true)
        compare(got.replyText, messages[data.sends.reply].core.text)
        compare(got.text, expectedText)
        verify(!received("hank").some(message => message.edited))
    }

    // The author's name of the message replied to is set in bold as text, never as markup.
    function test_replyBannerEscapesTheName() {
        ChatTest.addContact("frank", "<i>Frank</i> & Co")
        const view = viewOf(chats.frank)
        const message = messageFrom("frank", "about the name")
        view.chatMessagesListView.replyToMessageRequested(message)
        tryVerify(() => findChild(view, "bannerTitle").text.indexOf("&lt;i&gt;Frank&lt;/i&gt; &amp; Co") >= 0, 5000)
        verify(findChild(view, "bannerTitle").text.indexOf("<b>") >= 0)
        view.closeStrip()
    }

    // A reply whose message is deleted before it goes out says so and keeps the text and the files for another try.
    function test_replyToADeletedMessage() {
        const view = viewOf(chats.gina)
        verify(ChatTest.peerSends("gina", "soon gone"))
        const message = listMessage(view, "soon gone")
        view.chatMessagesListView.replyToMessageRequested(message)
        attach(view, [sample("kept.txt")])
        tryCompare(view.contents, "count", 1, 10000)
        message.core.lDelete()
        tryVerify(() => view.composedMessage === null, 10000)
        noticeSpy.clear()
        verify(!findChild(view, "composingBanner").visible)
        verify(findChild(view, "selectedFilesArea").visible)
        const count = received("gina").length
        sendText(view, "still here")
        tryCompare(noticeSpy, "count", 1, 5000)
        compare(noticeSpy.signalArguments[0][3], false)
        compare(view.messageSender.text, "still here")
        compare(view.contents.count, 1)
        verify(view.replyingToMessage)
        // Closing the strip ends the reply; the text then goes out alone.
        findChild(view, "stripCloseButton").clicked()
        sendText(view, "still here")
        compare(waitForReceived("gina", count + 1).reply, false)
    }

    function test_readOnly() {
        const view = viewOf(chats.left)
        const sender = view.messageSender
        const handle = findChild(view, "splitViewHandle")
        verify(!sender.visible)
        verify(!sender.enabled)
        verify(handle === null || !handle.visible)
        const split = findChild(view, "messagesSplitView")
        tryCompare(findChild(view, "messageColumn"), "height", split.height, 5000)
        sender.focusTextArea()
        verify(!sender.textArea.activeFocus)

        // Back to a conversation that can be written in: the composer and its handle return.
        view.chat = chats.gina
        tryVerify(() => sender.visible && findChild(view, "splitViewHandle").visible, 5000)
        verify(sender.enabled)
    }

    function test_noConversation() {
        const view = viewOf(null)
        verify(view.messageSender.visible)
        verify(!view.messageSender.enabled)
    }

    // Dragged by the user, the composer keeps its height while lines go; the next send lets it follow its text.
    function test_handleDrag() {
        const view = viewOf(chats.gina)
        const sender = view.messageSender
        const handle = findChild(view, "splitViewHandle")
        tryVerify(() => handle && handle.visible, 5000)
        rendered(view)
        const oneLine = sender.height
        sender.text = "one\ntwo\nthree"
        tryVerify(() => sender.height > oneLine, 5000)
        const threeLines = sender.height
        mousePress(handle, handle.width / 2, handle.height / 2)
        mouseMove(handle, handle.width / 2, -100)
        mouseMove(handle, handle.width / 2, -150)
        mouseRelease(handle, handle.width / 2, -150)
        verify(sender.textAreaHeightSetByUser)
        tryVerify(() => sender.height > threeLines + 100, 5000)
        const dragged = sender.height
        sender.text = "one"
        compare(sender.height, dragged)
        rendered(view)
        compare(sender.height, dragged)
        const count = received("gina").length
        focusComposer(view)
        keyClick(Qt.Key_Return)
        waitForReceived("gina", count + 1)
        verify(!sender.textAreaHeightSetByUser)
        tryCompare(sender, "height", oneLine, 5000)
    }

    // Read to its end, the list keeps its newest message at the bottom edge while the composer or the strip above it
    // grows and shrinks.
    function test_staysAtTheBottom_data() {
        return [
            { tag: "composer lines", grow: view => view.messageSender.text = "one\ntwo\nthree\nfour\nfive",
              shrink: view => view.messageSender.text = "" },
            { tag: "reply strip", grow: view => view.replyTo(view.chatMessagesListView.messageAt(0)),
              shrink: view => view.closeStrip() },
            { tag: "files strip", grow: view => attach(view, [sample("bottom.txt")]),
              shrink: view => view.closeStrip() }
        ]
    }

    function test_staysAtTheBottom(data) {
        if (!filledHistory) {
            verify(ChatTest.fillHistory("hank", 30))
            filledHistory = true
        }
        const view = viewOf(chats.hank)
        const list = view.chatMessagesListView
        tryVerify(() => !list.loading && list.count >= 20 && list.overflowing, 15000)
        tryVerify(() => list.atYEnd && list.lastItemVisible, 5000)
        const before = list.height
        data.grow(view)
        tryVerify(() => list.height < before, 5000)
        rendered(view)
        verify(list.atYEnd, "the list left its end as it shrank to " + list.height)
        verify(list.lastItemVisible)
        data.shrink(view)
        tryCompare(list, "height", before, 5000)
        rendered(view)
        verify(list.atYEnd, "the list left its end as it grew back")
        verify(list.lastItemVisible)
    }
}
