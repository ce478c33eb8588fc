import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp
import SettingsTest 1.0
import VorlaneScripts

// The details pages of a message over a stand-in conversation: the frame, the delivery receipts as the peer reads,
// the reactions with the removal of the user's own, and a conversation's shared media and documents.
FrameTestCase {
    id: testCase
    name: "MessageDetails"
    width: 700
    height: 900
    visible: true
    when: windowShown

    readonly property string domain: "@quickcalls.test"
    property var chat: null
    property int sent: 0

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: frameComponent
        MessageInfosLayout {
            width: 600
            height: 500
        }
    }
    Component {
        id: statusComponent
        MessageImdnStatusInfos {
            width: 600
            height: 500
        }
    }
    Component {
        id: reactionsComponent
        MessageReactionsInfos {
            width: 600
            height: 500
        }
    }
    Component {
        id: filesComponent
        MessageSharedFilesInfos {
            width: 600
            height: 700
        }
    }
    Component {
        id: backSpyComponent
        SignalSpy { signalName: "goBackRequested" }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(ChatTest.signIn())
        verify(ChatTest.peerSends("erin", "hello bob"))
        tryVerify(() => (chat = chatWith("erin")) !== null, 15000)
    }

    function chatWith(user) {
        for (let row = 0; row < AppCpp.chats.count; ++row) {
            const candidate = AppCpp.chats.data(AppCpp.chats.index(row, 0), 0)
            if (candidate && candidate.core.peerAddress === "sip:" + user + domain)
                return candidate
        }
        return null
    }

    // Bob's new message to erin, once erin's core has it.
    function ownMessage(text) {
        chat.core.lSendTextMessage(text)
        let message = null
        tryVerify(() => (message = ChatTest.lastMessage("erin", true)) !== null && message.core.utf8Text === text,
                  15000)
        tryVerify(() => ChatTest.peerLastReceived("erin") === text, 15000)
        return message
    }

    // The one row of the shown tab, looked up anew: each receipt that arrives (delivered, then read, in either
    // order) gives the message a new status list, and the list view makes its rows again.
    function onlyRow(page) {
        const rows = rowsOf(page)
        return rows.length === 1 ? rows[0] : null
    }

    function rowsOf(page) {
        const rows = []
        const list = page.listView
        for (let index = 0; index < list.count; ++index) {
            const row = list.itemAtIndex(index)
            if (row)
                rows.push(row)
        }
        return rows
    }

    function test_frame_data() {
        return [
            { tag: "no tab model, no list model", tabs: undefined, list: undefined, tabbar: false, listShown: false },
            { tag: "an empty tab model", tabs: [], list: undefined, tabbar: true, listShown: false },
            { tag: "both", tabs: ["One 1"], list: [1, 2], tabbar: true, listShown: true }
        ]
    }

    function test_frame(data) {
        const props = { title: "Details" }
        if (data.tabs !== undefined)
            props.tabbarModel = data.tabs
        if (data.list !== undefined)
            props.listModel = data.list
        const frame = createTemporaryObject(frameComponent, testCase, props)
        compare(frame.tabbar.visible, data.tabbar)
        compare(frame.listView.visible, data.listShown)
        compare(findChild(frame, "titleText").text, "Details")
        const spy = createTemporaryObject(backSpyComponent, testCase, { target: frame })
        mouseClick(findChild(frame, "backButton"))
        compare(spy.count, 1)
        mouseClick(findChild(frame, "backButton"))
        compare(spy.count, 2)
        frame.showTitle = false
        verify(!findChild(frame, "headerRow").visible)
    }

    function test_receipts() {
        const message = ownMessage("read me " + (++sent))
        const page = createTemporaryObject(statusComponent, testCase, { chatMessageGui: message })
        // Received by erin's core, not read yet: nobody on the first tab.
        tryVerify(() => page.tabbarModel.length === 4 && page.tabbarModel[0] === "read 0", 15000)
        compare(page.tabbar.currentIndex, 0)
        compare(page.listView.count, 0)

        // Erin reads it while the page is open: the row moves to the first tab with the time of reading.
        ChatTest.peerReadsAll("erin")
        tryVerify(() => tabs(page) === "read 1 / received 0 / sent 0 / error 0", 15000)
        // Not a contact: no presence line.
        tryVerify(() => {
            const row = onlyRow(page)
            return row && findChild(row, "participantName").text.toLowerCase().indexOf("erin") >= 0
                   && !findChild(row, "participantPresence").visible
                   && /^\d\d:\d\d$/.test(findChild(row, "statusTime").text)
        }, 10000, "erin's row, without presence, with the time of reading")

        // Empty tabs stay and list nobody.
        for (let tab = 1; tab < 4; ++tab) {
            page.tabbar.currentIndex = tab
            compare(page.listView.count, 0, "tab " + tab)
        }
    }

    // Frank is a contact: his row shows his name and a presence line (the stand-in's contacts carry no presence, so
    // its colour is the one of an unknown presence).
    function test_receiptRowOfAContact() {
        verify(ChatTest.peerSends("frank", "hello from frank"))
        let frankChat = null
        tryVerify(() => (frankChat = chatWith("frank")) !== null, 15000)
        ChatTest.addContact("frank", "Frank Example")
        const text = "read by a contact " + (++sent)
        frankChat.core.lSendTextMessage(text)
        let message = null
        tryVerify(() => (message = ChatTest.lastMessage("frank", true)) !== null && message.core.utf8Text === text,
                  15000)
        tryVerify(() => ChatTest.peerLastReceived("frank") === text, 15000)
        ChatTest.peerReadsAll("frank")
        const page = createTemporaryObject(statusComponent, testCase, { chatMessageGui: message })
        tryVerify(() => tabs(page) === "read 1 / received 0 / sent 0 / error 0", 15000)
        tryVerify(() => {
            const row = onlyRow(page)
            const presence = row ? findChild(row, "participantPresence") : null
            return presence && presence.visible && findChild(row, "participantName").text === "Frank Example"
                   && presence.text === row.contact.core.presenceStatus
        }, 10000)
    }

    // A long name is elided before the time on its row.
    function test_receiptRowOfALongName() {
        verify(ChatTest.peerSends("hank", "hello from hank"))
        let hankChat = null
        tryVerify(() => (hankChat = chatWith("hank")) !== null, 15000)
        ChatTest.addContact("hank", "Hank Maximilian Schneider-Weißenfels von und zu Langenau-Oberhausen")
        const text = "read by a long name " + (++sent)
        hankChat.core.lSendTextMessage(text)
        let message = null
        tryVerify(() => (message = ChatTest.lastMessage("hank", true)) !== null && message.core.utf8Text === text,
                  15000)
        tryVerify(() => ChatTest.peerLastReceived("hank") === text, 15000)
        ChatTest.peerReadsAll("hank")
        const page = createTemporaryObject(statusComponent, testCase, { chatMessageGui: message, width: 320 })
        tryVerify(() => tabs(page) === "read 1 / received 0 / sent 0 / error 0", 15000)
        tryVerify(() => {
            const row = onlyRow(page)
            const name = row ? findChild(row, "participantName") : null
            const time = row ? findChild(row, "statusTime") : null
            return name && time && name.text.startsWith("Hank Maximilian") && name.truncated
                   && name.mapToItem(row, name.width, 0).x <= time.mapToItem(row, 0, 0).x + 1
        }, 10000, "the long name is elided before the time")
    }

    // Seen on Wednesday 16 June 2027 at 10:00.
    function test_receiptTimes_data() {
        const today = new Date(2027, 5, 16, 9, 7)
        const yesterday = new Date(2027, 5, 15, 18, 5)
        const year = 2026
        return [
            { tag: "today", time: today, text: "09:07" },
            { tag: "yesterday", time: yesterday, text: "Yesterday | 18:05" },
            { tag: "an earlier year", time: new Date(year, 2, 3, 14, 0), text: "03 March " + year + " | 14:00" },
            { tag: "invalid", time: new Date(NaN), text: "" }
        ]
    }

    function test_receiptTimes(data) {
        const page = createTemporaryObject(statusComponent, testCase)
        ClockTest.setLocal(2027, 6, 16, 10, 0)
        try {
            compare(page.timeText(data.time), data.text)
        } finally {
            ClockTest.reset()
        }
        // Without a message: the title, an empty tab bar and an empty list.
        compare(page.tabbarModel.length, 0)
        verify(page.tabbar.visible)
        compare(page.listView.count, 0)
    }

    function tabs(page) {
        const texts = []
        for (let index = 0; index < page.tabbarModel.length; ++index)
            texts.push(page.tabbarModel[index])
        return texts.join(" / ")
    }

    function reactionTexts(page) {
        return rowsOf(page).map(row => findChild(row, "reactionEmoji").text)
    }

    function test_reactions() {
        const message = ownMessage("react to me " + (++sent))
        const page = createTemporaryObject(reactionsComponent, testCase, { chatMessageGui: message })
        compare(tabs(page), "Reactions 0")
        compare(page.listView.count, 0)

        const thumb = "👍"
        const heart = "❤️"
        verify(ChatTest.peerReacts("erin", thumb))
        message.core.lSendReaction(heart)
        // One tab per emoji, in the order the reactions came.
        tryVerify(() => page.tabbarModel.length === 3 && page.tabbarModel[0] === "Reactions 2", 15000)
        const emojiTabs = [page.tabbarModel[1], page.tabbarModel[2]].sort()
        compare(emojiTabs, [thumb + " 1", heart + " 1"].sort())
        tryCompare(page.listView, "count", 2, 5000)

        // The emoji's tab lists only its reaction.
        page.tabbar.currentIndex = page.tabbarModel[1] === thumb + " 1" ? 1 : 2
        tryCompare(page.listView, "count", 1, 5000)
        compare(reactionTexts(page), [thumb])

        // Only the user's own row offers the removal; a click on another does nothing.
        page.tabbar.currentIndex = 0
        tryCompare(page.listView, "count", 2, 5000)
        let own = null
        let other = null
        tryVerify(() => {
            for (const row of rowsOf(page)) {
                if (findChild(row, "removeHint").visible)
                    own = row
                else
                    other = row
            }
            return own !== null && other !== null
        }, 10000)
        compare(findChild(own, "reactionEmoji").text, heart)
        verify(!findChild(other, "removeArea").enabled)
        mouseClick(other)
        mouseClick(own)
        tryVerify(() => tabs(page) === "Reactions 1 / " + thumb + " 1", 15000)
        tryCompare(page.listView, "count", 1, 5000)
        compare(reactionTexts(page), [thumb])
    }

    // A toned emoji begins with the plain one: listed under the plain tab too, which counts exact matches only.
    function test_tonedReactionUnderThePlainTab() {
        const message = ownMessage("tones " + (++sent))
        const page = createTemporaryObject(reactionsComponent, testCase, { chatMessageGui: message })
        const plain = "👍"
        const toned = "👍🏽"
        verify(ChatTest.peerReacts("erin", plain))
        message.core.lSendReaction(toned)
        tryVerify(() => page.tabbarModel.length === 3 && page.tabbarModel[0] === "Reactions 2", 15000)
        const plainTab = page.tabbarModel[1] === plain + " 1" ? 1 : 2
        compare(page.tabbarModel[plainTab], plain + " 1")
        page.tabbar.currentIndex = plainTab
        tryCompare(page.listView, "count", 2, 5000)
        page.tabbar.currentIndex = 3 - plainTab
        tryCompare(page.listView, "count", 1, 5000)
        compare(reactionTexts(page), [toned])
    }

    function test_reactionShownAsText() {
        const message = ownMessage("markup " + (++sent))
        const page = createTemporaryObject(reactionsComponent, testCase, { chatMessageGui: message })
        verify(ChatTest.peerReacts("erin", "<b>x</b>"))
        tryCompare(page.listView, "count", 1, 15000)
        compare(page.tabbarModel[1], "<b>x</b> 1")
        compare(reactionTexts(page), ["<b>x</b>"])
        compare(findChild(rowsOf(page)[0], "reactionEmoji").textFormat, Text.PlainText)
    }

    function test_sharedFiles() {
        // Frank's conversation: two pictures, a video, a document, a file of no known type and a voice message.
        const files = [ChatTest.writeSample("jpeg", "beach.jpg", 60, 40, 1),
                       ChatTest.writeSample("jpeg", "dunes.jpg", 60, 40, 2), ChatTest.writeSample("video", "waves.mp4"),
                       ChatTest.writeSample("pdf", "terms.pdf"), ChatTest.writeSample("bytes", "notes.unknownkind")]
        for (const path of files)
            verify(path !== "", "sample written")
        // The voice message first, then the files, each waited for.
        verify(ChatTest.peerSendsVoice("frank", 1500, false))
        let frankChat = null
        tryVerify(() => (frankChat = chatWith("frank")) !== null, 15000)
        tryVerify(() => {
            const last = ChatTest.lastMessage("frank", false)
            return last !== null && last.core.isVoiceRecording
        }, 20000)
        verify(ChatTest.peerSendsFiles("frank", files, "files for you", true))
        const lastName = files[4].split("/").pop()
        tryVerify(() => ChatTest.fileMessage("frank", lastName) !== null, 20000)

        const medias = createTemporaryObject(filesComponent, testCase,
                                             { chatGui: frankChat, filter: ChatMessageFileProxy.Medias,
                                               showAsSquare: true, title: "Shared medias" })
        const grid = medias.grid
        verify(!medias.tabbar.visible)
        verify(!medias.listView.visible)
        tryCompare(grid, "count", 3, 15000)
        verify(!findChild(medias, "filesBusy").visible)
        compare(grid.cellWidth, Math.round(grid.width / 4))
        compare(grid.cellHeight, grid.cellWidth)
        const tile = grid.itemAtIndex(0)
        compare(tile.width, grid.cellWidth - Utils.getSizeWithScreenRatio(2))

        const docs = createTemporaryObject(filesComponent, testCase,
                                           { chatGui: frankChat, filter: ChatMessageFileProxy.Documents })
        tryCompare(docs.grid, "count", 2, 15000)
        compare(docs.grid.cellWidth, docs.grid.width)
        compare(docs.grid.cellHeight, Utils.getSizeWithScreenRatio(69))
    }

    function test_noSharedFiles_data() {
        return [
            { tag: "media", filter: ChatMessageFileProxy.Medias, text: "No media" },
            { tag: "documents", filter: ChatMessageFileProxy.Documents, text: "No document" }
        ]
    }

    function test_noSharedFiles(data) {
        const page = createTemporaryObject(filesComponent, testCase, { chatGui: chat, filter: data.filter })
        verify(findChild(page, "filesBusy").visible || findChild(page, "noFilesText").visible)
        tryVerify(() => findChild(page, "noFilesText").visible, 15000)
        verify(!findChild(page, "filesBusy").visible)
        const text = findChild(page, "noFilesText")
        compare(text.text, data.text)
        // Whole inside the grid, under the page's title: centred on the empty grid's content it stood half above it.
        rendered(page)
        const top = text.mapToItem(page.grid, 0, 0).y
        verify(top >= 0 && top + text.height <= page.grid.height,
               "text from " + top + " to " + (top + text.height) + " in a grid " + page.grid.height + " high")
    }

    function test_noConversationKeepsBusy() {
        const page = createTemporaryObject(filesComponent, testCase, { filter: ChatMessageFileProxy.Medias })
        verify(findChild(page, "filesBusy").visible)
        verify(!findChild(page, "noFilesText").visible)
    }
}
