import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The live-chat page over the business singleton signed in to the fake: the compact switch, the filters and their
// delayed search, the rows and empty texts, the read-mark scan, and the bubbles of the open conversation.
PromptTestCase {
    id: testCase
    name: "TolvarLiveChatPage"
    width: 1200
    height: 900
    visible: true
    when: windowShown

    readonly property var liveChat: Tolvar.liveChat
    readonly property var context: ({mode: "live_chat", ipAddress: "203.0.113.7", entryPage: "https://shop.example/a",
                                     country: {code: "DE", name: "Germany", city: "Hamburg"}})

    Component {
        id: pageComponent
        TolvarLiveChatPage {}
    }

    function initTestCase() {
        Tolvar.signIn("demo@zarnith.example", "demo-password", false)
        tryCompare(Tolvar, "signedIn", true, 30000)
        tryVerify(() => liveChat.state.ready === true, 30000)
    }

    function cleanupTestCase() {
        Tolvar.signOut()
    }

    function cleanup() {
        liveChat.closeThread()
        LiveChatTest.reset()
        liveChat.filters("", "", "", false, false)
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function makePage(width) {
        const page = createTemporaryObject(pageComponent, testCase, {width: width ?? testCase.width,
                                                                      height: testCase.height})
        verify(page)
        tryVerify(() => page.state.ready === true && page.state.inboxBusy !== true
                  && page.service.threadModel.count > 0, 30000)
        rendered(page)
        return page
    }

    function message(id, fields) {
        return Object.assign({id: id, conversation_id: LiveChatTest.firstConversation(), direction: "incoming",
                              content: "Message " + id, sender: {name: "Ada"},
                              created_at: Math.floor(Date.now() / 1000) - 600 + id}, fields)
    }

    // The first conversation open with these messages.
    function openWith(page, messages) {
        const id = LiveChatTest.firstConversation()
        LiveChatTest.setMessages(id, messages)
        page.service.openThread(id)
        const list = child(page, "livechatMessages")
        tryVerify(() => page.threadId === id && page.state.historyBusy !== true && list.count === messages.length,
                  30000)
        rendered(page)
        return list
    }

    function rowAt(page, index) {
        const list = child(page, "livechatMessages")
        page.followLatest = false
        list.positionViewAtIndex(index, ListView.Contain)
        let row = null
        tryVerify(() => (row = list.itemAtIndex(index)) !== null)
        return row
    }

    function test_compactBelow900() {
        const page = makePage(899)
        const list = child(page, "livechatListColumn")
        const conversation = child(page, "livechatConversationColumn")
        verify(page.compact)
        verify(list.visible && !conversation.visible)
        openWith(page, [message(1)])
        tryVerify(() => !list.visible && conversation.visible)
        verify(child(page, "livechatBack").visible)
        mouseClick(child(page, "livechatBack"))
        tryCompare(page, "threadId", "", 10000)
        tryVerify(() => list.visible && !conversation.visible)

        page.width = 900
        verify(!page.compact)
        tryVerify(() => list.visible && conversation.visible)
        tryCompare(list, "width", 330)
    }

    function test_siteFilter() {
        const page = makePage()
        const sites = child(page, "livechatSite")
        verify(sites.visible, "the fixtures hold two websites")
        LiveChatTest.setSites([{id: "site-a", name: "Harbour"}, {id: "site-b", name: ""}])
        page.service.refresh()
        tryVerify(() => Array.from(page.state.sites ?? []).length === 2 && page.state.sites[0].id === "site-a", 30000)
        compare(Array.from(sites.model).map(entry => entry.title), ["All websites", "◉  Harbour", "◉  Website"])
        LiveChatTest.setSites([{id: "site-a", name: "Harbour"}])
        page.service.refresh()
        tryVerify(() => Array.from(page.state.sites ?? []).length === 1, 30000)
        verify(!sites.visible)
    }

    function listSearches(text) {
        return Array.from(LiveChatTest.calls("list")).filter(call => call.search === text).length
    }

    function test_filters() {
        const page = makePage()
        LiveChatTest.clearCalls()
        const search = child(page, "livechatSearch")
        search.forceActiveFocus()
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_D)
        keyClick(Qt.Key_A)
        tryVerify(() => listSearches("ada") === 1, 5000)
        compare(listSearches("a"), 0)
        compare(listSearches("ad"), 0)
        verify(!child(page, "livechatSearchDelay").running)

        LiveChatTest.clearCalls()
        const statuses = child(page, "livechatStatus")
        statuses.currentIndex = 2
        statuses.activated(2)
        // The call goes out at once: the list is loading before any delay could pass.
        verify(page.service.state.inboxBusy === true)
        tryVerify(() => Array.from(LiveChatTest.calls("list")).some(call => call.status === "resolved"), 10000)
        verify(!child(page, "livechatSearchDelay").running)

        // Another account: every control back to its start, and nothing sent.
        const mine = child(page, "livechatMine")
        mine.checked = true
        tryVerify(() => page.service.state.inboxBusy !== true, 30000)
        LiveChatTest.clearCalls()
        page.state = Object.assign({}, page.state, {accountScope: "another account"})
        compare(search.text, "")
        compare(statuses.currentIndex, 0)
        compare(child(page, "livechatSite").currentIndex, 0)
        verify(!mine.checked)
        verify(!child(page, "livechatSearchDelay").running)
        compare(LiveChatTest.calls("list").length, 0)
    }

    function test_rows() {
        const id = LiveChatTest.firstConversation()
        LiveChatTest.setConversations([
            {id: id, site_id: "9a12b1dc-0500-5f73-a796-4dd579c58e7f", name: "", summary: "", site_name: "",
             status: "open", last_message_id: 5, unreadCount: 0, unread: 3, updated_at: "not a time"},
            {id: "5c7f6a10-2b3c-4d5e-8f90-a1b2c3d4e5f6", site_id: "9a12b1dc-0500-5f73-a796-4dd579c58e7f",
             name: "Bo", site_name: "Harbour", status: "open", last_message_id: 4, unread: 3},
            {id: "5c7f6a10-2b3c-4d5e-8f90-a1b2c3d4e5f7", site_id: "9a12b1dc-0500-5f73-a796-4dd579c58e7f",
             name: "Cy", site_name: "Harbour", status: "open", last_message_id: 3, unread: true}])
        const page = makePage()
        page.service.refresh()
        const rows = child(page, "livechatThreads")
        tryVerify(() => rows.count === 3, 30000)
        let first = null
        tryVerify(() => (first = findChild(rows, "livechatThread-" + id)) !== null)
        compare(child(first, "livechatThreadName").text, "Website visitor")
        compare(child(first, "livechatThreadSummary").text, "Attachment")
        compare(child(first, "livechatThreadSite").text, "Website")
        compare(first.Accessible.name, "Website visitor · Live Chat")
        compare(child(first, "livechatThreadUnread").count, 0, "a count of 0 wins over unread")
        compare(child(findChild(rows, "livechatThread-5c7f6a10-2b3c-4d5e-8f90-a1b2c3d4e5f6"),
                      "livechatThreadUnread").count, 3)
        compare(child(findChild(rows, "livechatThread-5c7f6a10-2b3c-4d5e-8f90-a1b2c3d4e5f7"),
                      "livechatThreadUnread").count, 1)
    }

    function test_emptyTexts() {
        const page = makePage()
        const empty = child(page, "livechatThreadsEmpty")
        page.service.filters("nobody by that name", "", "", false, false)
        tryVerify(() => page.service.threadModel.count === 0 && page.state.inboxBusy !== true, 30000)
        compare(empty.text, "No conversations match these filters.")
        page.state = Object.assign({}, page.state, {inboxBusy: true})
        compare(empty.text, "Loading conversations…")
        page.state = Object.assign({}, page.state, {inboxBusy: false, sites: []})
        compare(empty.text, "No websites are connected to this account.")
        page.state = Object.assign({}, page.state, {ready: false})
        compare(empty.text, "Live Chat is unavailable. Use Refresh to try again.")
        verify(!child(page, "livechatAway").enabled)
    }

    function test_readScan() {
        const page = makePage()
        // Only the test's own scans mark read: the timer's would mark the newest message first, and the read mark
        // never goes back to an older one.
        child(page, "livechatReadScan").running = false
        const messages = []
        for (let i = 1; i <= 30; ++i)
            messages.push(message(i))
        const list = openWith(page, messages)
        // Laid out and followed to the end on the next frames, which a loaded machine draws late.
        tryVerify(() => list.atYEnd, 30000)
        let last = null
        tryVerify(() => (last = list.itemAtIndex(list.count - 1)) !== null && page.lastDisplayed() === "30", 30000)
        // Its bottom edge one pixel below the view still counts; two pixels do not.
        page.followLatest = false
        list.contentY = last.y + last.height - list.height - 1
        compare(page.lastDisplayed(), "30")
        list.contentY = last.y + last.height - list.height - 2
        verify(page.lastDisplayed() !== "30")
        verify(page.lastDisplayed().length > 0)

        LiveChatTest.clearCalls()
        page.displayed()
        const shown = page.lastDisplayed()
        tryVerify(() => Array.from(LiveChatTest.calls("read")).some(call => String(call.messageId) === shown)
                  || page.state.active !== true, 30000)
    }

    function test_readScanQuiet_data() {
        return [
            {tag: "read-only validation", change: {readOnlyValidation: true}},
            {tag: "history loading", change: {historyBusy: true}},
            {tag: "inactive", change: {active: false}}
        ]
    }

    function test_readScanQuiet(data) {
        const page = makePage()
        const list = openWith(page, [message(1), message(2)])
        tryVerify(() => page.lastDisplayed() === "2")
        page.state = Object.assign({}, page.state, data.change)
        LiveChatTest.clearCalls()
        page.displayed()
        // The scan sends nothing, so the portal receives nothing whatever it would answer.
        compare(LiveChatTest.calls("read").length, 0)
        if (data.change.readOnlyValidation)
            verify(!child(page, "livechatReadScan").running)
    }

    function test_bubbles() {
        // Without the visitor's name or address only a message's own context makes a context line.
        LiveChatTest.updateConversation(LiveChatTest.firstConversation(), {name: "", email: ""})
        const page = makePage()
        openWith(page, [
            message(1, {direction: "outgoing", private: true, content: "Note to self", sender: {name: "Agent"}}),
            message(2, {direction: "note", content: "Assigned"}),
            message(3, {content: "Hello", content_attributes: {visitorContext: testCase.context}}),
            message(4, {content: "Plain", sender: {}}),
            message(5, {direction: "outgoing", content: "Answer", status: "read", sender: {name: "Agent"}}),
            message(6, {content: "", attachments: [{data_url: "/sms_chat_api/livechat/file/terms.pdf",
                                                    mime: "application/pdf", name: "terms.pdf"}]})
        ])
        const list = child(page, "livechatMessages")
        const sideOf = row => {
            const bubble = child(row, "livechatBubble")
            return bubble.mapToItem(list, 0, 0).x > 1 ? "right" : "left"
        }
        const note = rowAt(page, 0)
        compare(child(note, "livechatSender").text, "Private note")
        compare(sideOf(note), "right")
        compare(String(child(note, "livechatBubble").color), String(BusinessPalette.amber_65b).toLowerCase())
        verify(child(note, "livechatReceipt").visible)
        verify(!child(note, "livechatDetails").visible)

        const activity = rowAt(page, 1)
        compare(child(activity, "livechatSender").text, "Activity")
        compare(sideOf(activity), "left")

        const visitor = rowAt(page, 2)
        verify(child(visitor, "livechatMetadata").visible)
        compare(child(visitor, "livechatContext").text, "Hamburg, Germany")
        compare(child(visitor, "livechatIp").text, "IP 203.0.113.7")
        compare(child(visitor, "livechatEntryPage").text, "Entry page: https://shop.example/a")
        verify(child(visitor, "livechatDetails").visible)
        verify(!child(visitor, "livechatReceipt").visible)

        const plain = rowAt(page, 3)
        verify(!child(plain, "livechatMetadata").visible)
        verify(!child(plain, "livechatDetails").visible)
        verify(!child(plain, "livechatSender").visible, "no sender name, no sender line")

        const answer = rowAt(page, 4)
        compare(sideOf(answer), "right")
        compare(child(answer, "livechatReceipt").text, "Read")
        page.state = Object.assign({}, page.state, {readReceipts: false})
        verify(!child(answer, "livechatReceipt").visible)

        const file = rowAt(page, 5)
        verify(!child(file, "livechatPhoto").visible)
        verify(!child(file, "livechatImageLoading").visible)
        verify(child(file, "livechatOpenDocument").visible)
        verify(child(file, "livechatSaveAttachment").visible)
        verify(!child(file, "livechatCopyImage").visible)
        verify(!child(file, "livechatCopyMessage").visible, "no text, nothing to copy")
    }

    function test_header() {
        const page = makePage()
        const id = LiveChatTest.firstConversation()
        LiveChatTest.updateConversation(id, {assignee_id: 42})
        LiveChatTest.setAvailability({online: true, withinHours: false,
                                      agents: [{id: "42", name: "Mia", status: "online"}]})
        openWith(page, [message(1)])
        tryCompare(child(page, "livechatAssigneeName"), "text", "Mia", 30000)
        tryCompare(child(page, "livechatTeam"), "text", "Outside website hours", 30000)
        page.state = Object.assign({}, page.state, {availability: {online: true}})
        compare(child(page, "livechatTeam").text, "Team available")
        compare(child(page, "livechatAssigneeName").text, "Unassigned")
        page.state = Object.assign({}, page.state, {availability: undefined})
        compare(child(page, "livechatTeam").text, "Team away")
    }

    function test_copyFeedback() {
        const page = makePage()
        openWith(page, [message(1, {content: "Copy me"})])
        const copy = child(rowAt(page, 0), "livechatCopyMessage")
        mouseClick(copy)
        verify(copy.copied)
        compare(copy.Accessible.name, "Copied")
        const reset = Array.from(copy.data).find(item => item.interval === 1800)
        verify(reset && reset.running)
        // A second copy starts the period again.
        reset.stop()
        mouseClick(copy)
        verify(reset.running)
        reset.triggered()
        verify(!copy.copied)
        compare(copy.Accessible.name, "Copy message")
    }

    function test_imagesLeftAlone() {
        const page = makePage()
        const messages = []
        for (let i = 1; i <= 10; ++i) {
            LiveChatTest.servePicture("p" + i + ".png")
            messages.push(message(i, {content: "", attachments: [{data_url: "/sms_chat_api/livechat/file/p" + i + ".png",
                                                                  mime: "image/png", name: "p" + i + ".png"}]}))
        }
        const list = openWith(page, messages)
        // The pictures in view arrive; then the page rests: a cached picture publishes nothing, so no bubble is
        // made again and asks again (no endless cycle).
        tryVerify(() => Object.keys(page.state.media ?? {}).length >= 2, 30000)
        page.service.setVisible(false)
        const changes = signalSpy.createObject(testCase, {target: page.service, signalName: "changed"})
        let before = null
        tryVerify(() => {
            changes.clear()
            before = list.itemAtIndex(list.count - 1)
            for (let i = 0; i < 5; ++i)
                rendered(page)
            return changes.count === 0 && list.itemAtIndex(list.count - 1) === before
        }, 30000)
        changes.destroy()
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
