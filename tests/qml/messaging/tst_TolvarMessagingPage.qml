import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The messaging page over the business singleton signed in to the fake (user 17): the sidebar's rows, filter and
// batch selection, the message list's headings, following and read marks, and the composer's drafts, keys,
// confirmation, sending numbers, the saved team message and forwarding.
PromptTestCase {
    id: testCase
    name: "TolvarMessagingPage"
    width: 1200
    height: 820
    visible: true
    when: windowShown

    readonly property string smsParty: "15551234567"

    Component {
        id: pageComponent
        TolvarMessagingPage {}
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function initTestCase() {
        Tolvar.signIn("demo@zarnith.example", "demo-password", false)
        tryCompare(Tolvar, "signedIn", true, 30000)
        // The directory lists the teammates without the user and the system user.
        tryVerify(() => Tolvar.connected && Tolvar.users.length === 5 && Tolvar.rooms.length === 5
                  && Tolvar.smsParties.length === 4 && Tolvar.senders.length === 2, 30000)
    }

    function cleanupTestCase() {
        dropNumberPage()
        Tolvar.signOut()
    }

    // The page the rows of test_displayNumber share: they only ask it to format a number.
    property Item numberPage: null

    // Gone before the next test begins: a page going later would act on that test's conversation.
    function dropNumberPage() {
        if (!numberPage)
            return
        let gone = false
        numberPage.Component.destruction.connect(() => gone = true)
        numberPage.destroy()
        numberPage = null
        tryVerify(() => gone, 5000)
    }

    function init() {
        if (qtest_results.functionName !== "test_displayNumber")
            dropNumberPage()
    }

    function makePage(sms) {
        const page = createTemporaryObject(pageComponent, testCase,
                                           {sms: !!sms, width: testCase.width, height: testCase.height})
        verify(page)
        rendered(page)
        return page
    }

    function child(page, name) {
        const item = findChild(page, name)
        verify(item, name)
        return item
    }

    function spy(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, {target: target, signalName: signalName})
    }

    // Opens a conversation through the page and waits for its history.
    function open(page, target) {
        if (page.sms)
            page.selectSms(target)
        else
            page.selectRoom(target, "")
        tryCompare(page, "selectedTarget", page.sms ? Tolvar.smsTarget(target) : target, 15000)
        tryVerify(() => Tolvar.historyReady && Tolvar.messages.length > 0, 30000)
        rendered(page)
    }

    function labelIn(item, name) {
        return findChild(item, name)
    }

    function test_displayNumber_data() {
        return [
            {tag: "ten digits", value: "5551234567", text: "(555) 123-4567"},
            {tag: "a leading 1", value: "15551234567", text: "(555) 123-4567"},
            {tag: "written with a plus and punctuation", value: "+1 (555) 123-4567", text: "(555) 123-4567"},
            {tag: "dots and spaces", value: "555.123 4567", text: "(555) 123-4567"},
            {tag: "eleven digits not starting with 1", value: "25551234567", text: "25551234567"},
            {tag: "twelve digits", value: "447700900123", text: "447700900123"},
            {tag: "a short code", value: "72345", text: "72345"},
            {tag: "a number value", value: 5551234567, text: "(555) 123-4567"},
        ]
    }

    function test_displayNumber(data) {
        if (!numberPage) {
            numberPage = pageComponent.createObject(testCase, {sms: false, width: testCase.width,
                                                               height: testCase.height})
            verify(numberPage)
            rendered(numberPage)
        }
        compare(numberPage.displayNumber(data.value), data.text)
    }

    function test_teamSidebar() {
        const page = makePage(false)
        compare(child(page, "tolvarMessagingTitle").text, "Team chat")
        const ids = ["301", "303", "304", "302", "305"]
        const rows = ids.map(id => child(page, "tolvarConversation-" + id))
        for (let i = 1; i < rows.length; ++i)
            verify(rows[i].y > rows[i - 1].y, "newest first: " + ids[i])
        compare(labelIn(rows[0], "tolvarConversationPreview").text, "See you at ten, and bring the keys")
        compare(labelIn(rows[3], "tolvarConversationPreview").text, "Message")
        compare(labelIn(rows[4], "tolvarConversationPreview").text, "Start a conversation")
        compare(labelIn(rows[1], "tolvarConversationUnread").text, "99+")
        compare(labelIn(rows[2], "tolvarConversationUnread").text, "99")
        verify(!labelIn(rows[3], "tolvarConversationUnread").visible)
        compare(rows[2].text, "launch team")
        compare(child(page, "tolvarDirectoryHeading").text, "TEAM MEMBERS · 5")
        compare(labelIn(child(page, "tolvarTeamMember-21"), "tolvarMemberStatus").text, "Agent · Online now")
        verify(!child(page, "tolvarConversationsEmpty").visible)

        // The filter keeps the rows containing its text in any case and hides the rest without height.
        child(page, "tolvarConversationFilter").text = "HARB"
        tryCompare(rows[0], "height", 0)
        verify(!rows[0].visible)
        compare(rows[1].height, 104)
        compare(child(page, "tolvarTeamMember-21").height, 0)
        compare(child(page, "tolvarConversationSelection").ids, ["303"])
        child(page, "tolvarConversationFilter").text = "alice"
        tryCompare(child(page, "tolvarTeamMember-22"), "height", 76)
        compare(child(page, "tolvarConversationSelection").ids, [])
        compare(child(page, "tolvarDirectoryHeading").text, "TEAM MEMBERS · 5")
        verify(!child(page, "tolvarConversationsEmpty").visible, "a filter shows no empty text")
    }

    function test_smsSidebar() {
        const page = makePage(true)
        compare(child(page, "tolvarMessagingTitle").text, "Text messages")
        const row = child(page, "tolvarConversation-" + smsParty)
        compare(labelIn(row, "tolvarConversationName").text, "(555) 123-4567")
        compare(labelIn(child(page, "tolvarConversation-72345"), "tolvarConversationName").text, "72345")
        compare(labelIn(child(page, "tolvarConversation-447700900123"), "tolvarConversationName").text,
                "447700900123")
        verify(!child(page, "tolvarDirectoryHeading").visible)

        // A number typed in display form does not match the stored digits; Enter opens it.
        const filter = child(page, "tolvarConversationFilter")
        filter.text = "(555) 123"
        tryCompare(row, "height", 0)
        filter.forceActiveFocus()
        filter.text = "+1 555 987 6543"
        keyClick(Qt.Key_Return)
        tryCompare(page, "selectedTarget", "15559876543", 15000)
        const opened = child(page, "tolvarConversation-5559876543")
        tryVerify(() => Qt.colorEqual(opened.background.color, "#142B50"), 15000)
        filter.text = ""
    }

    function test_batchMarkReadAndFilterEndsSelection() {
        const page = makePage(false)
        const selection = child(page, "tolvarConversationSelection")
        const before = MessagingTest.callCount("markChatMessagesReadV2")
        mouseClick(child(selection, "conversationSelectMode"))
        verify(selection.selecting)
        const row = child(page, "tolvarConversation-303")
        mouseClick(row)
        compare(selection.selected, ["303"])
        verify(Tolvar.activeTarget !== "303" || Tolvar.activeSms, "a click in select mode opens nothing")
        mouseClick(child(selection, "conversationMarkRead"))
        tryVerify(() => MessagingTest.callCount("markChatMessagesReadV2") > before, 30000)
        compare(String(MessagingTest.lastParams("markChatMessagesReadV2")[0]), "303")
        tryVerify(() => !selection.selecting, 30000)

        mouseClick(child(selection, "conversationSelectMode"))
        selection.toggle("301")
        verify(selection.selecting)
        child(page, "tolvarConversationFilter").text = "x"
        verify(!selection.selecting)
        compare(selection.selected, [])
        child(page, "tolvarConversationFilter").text = ""
    }

    function test_welcomeFollowsTheTab() {
        const page = makePage(false)
        open(page, "303")
        verify(!child(page, "tolvarWelcome").visible)
        compare(child(page, "tolvarConversationTitle").text, "Harbour office")
        compare(child(page, "tolvarConversationPresence").text, "5 members · 3 online")
        page.sms = true
        compare(page.selectedTarget, "")
        verify(child(page, "tolvarWelcome").visible)
        page.sms = false
        compare(page.selectedTarget, "303")
    }

    function test_dayHeadings() {
        const page = makePage(false)
        open(page, "301")
        const list = child(page, "tolvarMessages")
        const rows = page.messageRows.shownRows
        compare(rows.length, 300)
        list.positionViewAtBeginning()
        rendered(list)
        // A row carries a heading when it is the first or its day differs from the row before it; the rows' times
        // follow the clock, so a day may change anywhere, also between the first two rows.
        const headed = i => i === 0 || Tolvar.messageDay(rows[i].time) !== Tolvar.messageDay(rows[i - 1].time)
        verify(list.itemAtIndex(0).dayLabel.length > 0, "the first row carries its heading")
        compare(list.itemAtIndex(1).dayLabel.length > 0, headed(1))
        let change = -1
        for (let i = 1; i < rows.length && change < 0; ++i) {
            if (headed(i))
                change = i
        }
        verify(change > 0)
        list.positionViewAtIndex(change, ListView.Center)
        rendered(list)
        compare(list.itemAtIndex(change).dayLabel, Tolvar.messageDay(rows[change].time))
        compare(list.itemAtIndex(change - 1).dayLabel.length > 0, headed(change - 1))
        compare(list.itemAtIndex(change + 1).dayLabel.length > 0, headed(change + 1))
    }

    // With a query the headings follow the shown rows: the first shown row and every day change among them.
    function test_dayHeadingsOfFilteredRows() {
        const page = makePage(false)
        open(page, "301")
        const list = child(page, "tolvarMessages")
        page.showMessageSearch = true
        const search = child(page, "tolvarMessageSearch")
        for (const query of ["update 10", "update 2", "update 1", "update 19"]) {
            search.text = query
            const rows = page.messageRows.shownRows
            verify(rows.length > 1, query)
            compare(list.count, rows.length, query)
            let changes = 0
            for (let i = 0; i < rows.length; ++i) {
                const day = Tolvar.messageDay(rows[i].time)
                const heading = i === 0 || day !== Tolvar.messageDay(rows[i - 1].time) ? day : ""
                changes += i > 0 && heading.length > 0 ? 1 : 0
                list.positionViewAtIndex(i, ListView.Contain)
                tryVerify(() => list.itemAtIndex(i) !== null, 15000, query + " " + i)
                compare(list.itemAtIndex(i).dayLabel, heading, query + " row " + i)
            }
            verify(query === "update 19" || changes > 0, query + " spans days")
        }
    }

    function test_followingTheEnd() {
        const page = makePage(false)
        open(page, "301")
        const list = child(page, "tolvarMessages")
        tryVerify(() => list.atYEnd, 15000)
        // A wheel turn flicks the view at a share of its top speed, slowing down at its deceleration: four times the
        // top speed and sixteen times the deceleration reach as far in a quarter of the time.
        list.maximumFlickVelocity *= 4
        list.flickDeceleration *= 16

        // Scrolled up by the user: a new message leaves the view where it is.
        mouseWheel(list, list.width / 2, list.height / 2, 0, 2400)
        tryVerify(() => !list.moving && !list.followEnd, 15000)
        const resting = list.contentY
        const count = list.count
        MessagingTest.addTeamMessage("301", "n1", 21, "A new one while scrolled up")
        tryCompare(list, "count", count + 1, 30000)
        wait(0)
        compare(list.contentY, resting)

        // Scrolled back to the end: the next message scrolls into view.
        list.contentY = list.originY + list.contentHeight - list.height - 300
        mouseWheel(list, list.width / 2, list.height / 2, 0, -2400)
        tryVerify(() => !list.moving && list.followEnd, 15000)
        MessagingTest.addTeamMessage("301", "n2", 21, "A new one at the end")
        tryCompare(list, "count", count + 2, 30000)
        tryVerify(() => list.atYEnd && list.itemAtIndex(list.count - 1) !== null, 15000)

        // With a query the list never scrolls by itself, even a query of blanks.
        mouseClick(child(page, "tolvarSearchMessages"))
        const search = child(page, "tolvarMessageSearch")
        verify(search.activeFocus)
        // A scroll to the end asked for just before the query was typed does not happen either.
        verify(list.followEnd)
        list.follow()
        search.text = "  "
        compare(page.messageRows.shownRows.length, count + 2)
        list.positionViewAtIndex(10, ListView.Beginning)
        const before = list.contentY
        MessagingTest.addTeamMessage("301", "n3", 21, "A new one under a query")
        tryCompare(list, "count", count + 3, 30000)
        wait(0)
        compare(list.contentY, before)
        mouseClick(child(page, "tolvarSearchMessages"))
        compare(search.text, "")
    }

    function test_messageFilter() {
        const page = makePage(false)
        open(page, "303")
        page.showMessageSearch = true
        const search = child(page, "tolvarMessageSearch")
        search.text = "  WHO has "
        compare(page.messageRows.shownRows.map(row => String(row.id)), ["g1"])
        search.text = "nothing like this"
        compare(page.messageRows.shownRows.length, 0)
        compare(child(page, "tolvarMessages").count, 0)
        search.text = ""
        compare(page.messageRows.shownRows.length, Tolvar.messages.length)
    }

    // The list's filter keeps what the rule of the search gives: the message text, lower-cased, holds the trimmed,
    // lower-cased query; an arriving message joins the shown rows when it matches.
    function test_messageFilterRule_data() {
        return [
            {tag: "upper case", query: "HARBOUR UPDATE 7"},
            {tag: "blanks around", query: "   update 25:  "},
            {tag: "inner blanks count", query: "update  25"},
            {tag: "every row", query: "meeting rooms"},
            {tag: "accented", query: "Ü"}
        ]
    }

    function test_messageFilterRule(data) {
        const page = makePage(false)
        open(page, "301")
        page.showMessageSearch = true
        const search = child(page, "tolvarMessageSearch")
        search.text = data.query
        const query = data.query.trim().toLowerCase()
        const expected = () => Array.from(Tolvar.messages).filter(
                               row => String(row.msg ?? "").toLowerCase().indexOf(query) >= 0).map(row => String(row.id))
        compare(page.messageRows.shownRows.map(row => String(row.id)), expected())
        compare(child(page, "tolvarMessages").count, expected().length)
        const count = Tolvar.messages.length
        const matching = "filter " + data.tag
        MessagingTest.addTeamMessage("301", matching, 21, "Grüße: " + data.query.toUpperCase())
        MessagingTest.addTeamMessage("301", "other " + data.tag, 21, "Nothing to see")
        tryVerify(() => Tolvar.messages.length === count + 2, 30000)
        tryVerify(() => page.messageRows.shownRows.length === expected().length, 30000)
        compare(page.messageRows.shownRows.map(row => String(row.id)), expected())
        verify(page.messageRows.shownRows.some(row => String(row.id) === matching), "the matching new message is shown")
        search.text = ""
        compare(child(page, "tolvarMessages").count, count + 2)
    }

    function test_readMarks() {
        const page = makePage(false)
        open(page, "301")
        const list = child(page, "tolvarMessages")
        const timer = findChild(page, "tolvarReadMarks")
        verify(timer.running)
        list.positionViewAtIndex(100, ListView.Beginning)
        rendered(list)
        // The first row whose bottom edge lies below the band.
        let below = null
        for (let i = 100; i < list.count && !below; ++i) {
            const item = list.itemAtIndex(i)
            if (item && item.y + item.height > list.contentY + list.height + 1)
                below = item
        }
        verify(below)
        list.contentY = below.y + below.height - list.height - 1
        verify(page.displayedIds().indexOf(below.messageId) >= 0, "1 px below the band still counts")
        list.contentY -= 1
        verify(page.displayedIds().indexOf(below.messageId) < 0)

        // The marks of a new message reach the server while the page shows; nothing runs while it is hidden. The
        // product's period is shortened for the wait on the next marks.
        compare(timer.interval, 700)
        timer.interval = 50
        list.positionViewAtEnd()
        const marks = MessagingTest.callCount("markChatMessagesReadV2")
        MessagingTest.addTeamMessage("301", "unread-1", 21, "Still there?")
        tryVerify(() => MessagingTest.callCount("markChatMessagesReadV2") > marks, 30000)
        page.visible = false
        verify(!timer.running)
        verify(!findChild(page, "tolvarPresenceClock").running)
        page.visible = true
        verify(timer.running)
    }

    function test_enterSendsShiftEnterAddsALine() {
        const page = makePage(false)
        open(page, "303")
        const composer = child(page, "tolvarComposer")
        const sends = MessagingTest.callCount("sendChatMessageVerified")
        composer.forceActiveFocus()
        composer.text = "   "
        keyClick(Qt.Key_Return)
        compare(composer.text, "   ", "blank text: no send and no line break")
        composer.text = "Line one"
        composer.cursorPosition = composer.length
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        compare(composer.text, "Line one\n")
        composer.text = "Hello team"
        MessagingTest.hold("sendChatMessageVerified")
        keyClick(Qt.Key_Enter)
        tryVerify(() => Tolvar.sending, 15000)
        compare(child(page, "tolvarSendMessage").text, "Sending…")
        compare(composer.text, "Hello team", "the draft stays until the service confirms it")
        tryVerify(() => MessagingTest.callCount("sendChatMessageVerified") === sends + 1, 15000)
        compare(MessagingTest.answerHeld("sendChatMessageVerified"), 1)
        tryCompare(composer, "text", "", 30000)
        tryVerify(() => !Tolvar.sending, 30000)
    }

    function test_confirmationKeepsLaterText() {
        const page = makePage(false)
        open(page, "303")
        const composer = child(page, "tolvarComposer")
        const sent = spy(Tolvar, "messageSent")
        composer.text = "First draft"
        MessagingTest.hold("sendChatMessageVerified")
        let sends = MessagingTest.callCount("sendChatMessageVerified")
        mouseClick(child(page, "tolvarSendMessage"))
        tryVerify(() => Tolvar.sending && MessagingTest.callCount("sendChatMessageVerified") === sends + 1, 15000)
        compare(MessagingTest.answerHeld("sendChatMessageVerified"), 1)
        // Typed after Send, before the confirmation.
        composer.text = "First draft and more"
        tryCompare(sent, "count", 1, 30000)
        compare(composer.text, "First draft and more")

        // Confirmed while another conversation is open: that composer is untouched, the sent draft is gone.
        composer.text = "Second draft"
        MessagingTest.hold("sendChatMessageVerified")
        sends = MessagingTest.callCount("sendChatMessageVerified")
        mouseClick(child(page, "tolvarSendMessage"))
        tryVerify(() => Tolvar.sending && MessagingTest.callCount("sendChatMessageVerified") === sends + 1, 15000)
        page.selectRoom("302", "")
        tryCompare(page, "selectedTarget", "302")
        composer.text = "Other room"
        verify(MessagingTest.answerHeld("sendChatMessageVerified") === 1)
        tryCompare(sent, "count", 2, 30000)
        compare(composer.text, "Other room")
        verify(!page.draftTargets["chat:303"], "the confirmed draft is removed")
        composer.text = ""
    }

    function test_draftsAcrossConversationsAndTabs() {
        const page = makePage(false)
        open(page, "303")
        const composer = child(page, "tolvarComposer")
        composer.text = "For the harbour"
        page.replyQuote = "Who has the keys?"
        open(page, "302")
        compare(composer.text, "")
        compare(page.replyQuote, "")
        composer.text = "For support"
        open(page, "303")
        compare(composer.text, "For the harbour")
        compare(page.replyQuote, "Who has the keys?")
        compare(child(page, "tolvarDraftBannerText").text, "Replying to: Who has the keys?")

        // The SMS tab shows no conversation; back on the team tab the draft is there.
        page.sms = true
        verify(child(page, "tolvarWelcome").visible)
        open(page, smsParty)
        compare(composer.text, "")
        composer.text = "Text draft"
        page.sms = false
        compare(page.selectedTarget, "")
        open(page, "303")
        compare(composer.text, "For the harbour")
        page.sms = true
        open(page, smsParty)
        compare(composer.text, "Text draft")
        composer.text = ""
        page.sms = false
        open(page, "303")
        composer.text = ""
        page.replyQuote = ""
        open(page, "302")
        composer.text = ""
    }

    function test_withdrawnSendingNumber() {
        const page = makePage(true)
        open(page, smsParty)
        const box = child(page, "tolvarSmsSender")
        const shown = child(page, "tolvarSmsSenderText")
        compare(page.selectedSenderId, "15550102000")
        compare(shown.text, "(555) 010-2000")
        box.currentIndex = 1
        box.activated(1)
        compare(page.selectedSenderId, "15550103000")
        const composer = child(page, "tolvarComposer")
        composer.text = "Hello"
        verify(child(page, "tolvarSendMessage").enabled)

        MessagingTest.setSenders([{senderId: "+1 (555) 010-2000"}])
        Tolvar.refresh()
        tryCompare(Tolvar.senders, "length", 1, 30000)
        tryCompare(shown, "text", "Choose a sending number")
        verify(!page.approvedSender)
        verify(!child(page, "tolvarSendMessage").enabled)
        composer.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(composer.text, "Hello", "Enter with Send disabled neither sends nor adds a line")

        MessagingTest.setSenders([{senderId: "+1 (555) 010-2000"}, {senderId: "15550103000"}])
        Tolvar.refresh()
        tryCompare(Tolvar.senders, "length", 2, 30000)
        tryCompare(shown, "text", "(555) 010-3000")
        verify(page.approvedSender)
        composer.text = ""
    }

    function test_typingHint() {
        const page = makePage(false)
        open(page, "301")
        const hint = child(page, "tolvarComposerHint")
        compare(hint.text, "Enter to send · Shift+Enter for new line")
        MessagingTest.typing(21, "301")
        tryCompare(hint, "text", "Bob Martin is typing…", 15000)
        MessagingTest.typing(21, "")
        tryCompare(hint, "text", "Enter to send · Shift+Enter for new line", 15000)
    }

    function test_forwarding() {
        const page = makePage(false)
        open(page, "303")
        const composer = child(page, "tolvarComposer")
        const link = n => "https://files.zarnith.example/f/x" + n + "?ffName=File" + n + ".pdf"
        page.forwardPayload = [{msg: "one", files: [link(1), link(2), link(3)]},
                               {msg: "two", files: [link(4), link(5), link(6)]}]
        compare(page.prepareForward(false, "302", ""), "Select messages with no more than five attachments.")
        compare(page.selectedTarget, "303")

        page.attachedFiles = ["file:///tmp/a", "file:///tmp/b", "file:///tmp/c", "file:///tmp/d", "file:///tmp/e"]
        verify(!child(page, "tolvarAttach").enabled)
        page.forwardPayload = [{msg: "one", files: [link(1)]}]
        compare(page.prepareForward(false, "303", ""),
                "This conversation already has attachments in its draft. Remove some before forwarding.")
        page.attachedFiles = []

        // Into the open conversation: after a blank line, with the links.
        composer.text = "Look"
        compare(page.prepareForward(false, "303", "Harbour office"), "")
        tryCompare(composer, "text", "Look\n\nForwarded message:\none", 15000)
        compare(page.forwardedFiles.length, 1)
        compare(child(page, "tolvarDraftBannerText").text, "1 forwarded attachments")
        mouseClick(child(page, "tolvarDraftBannerClose"))
        compare(page.forwardedFiles, [])

        // A refused destination leaves the open draft alone.
        compare(page.prepareForward(true, "12", ""), "Enter a valid phone number.")
        compare(page.selectedTarget, "303")
        compare(composer.text, "Look\n\nForwarded message:\none")

        // A destination of the other tab gets the forward in its own draft, and the page asks for that tab.
        const asked = spy(page, "conversationTabRequested")
        compare(page.prepareForward(true, "(555) 123-4567", ""), "")
        compare(asked.count, 1)
        compare(asked.signalArguments[0][0], true)
        page.sms = true
        tryCompare(composer, "text", "Forwarded message:\none", 15000)
        compare(page.forwardedFiles.length, 1)
        composer.text = ""
        page.forwardedFiles = []
        page.sms = false
        compare(composer.text, "")
        open(page, "303")
        compare(composer.text, "Look\n\nForwarded message:\none")
        composer.text = ""
    }

    // Last: the saved message stays in the secure store of this run. The withheld send times out after a time-out of
    // this test's own, the service's being the product's.
    function test_savedTeamMessage() {
        const page = makePage(false)
        open(page, "302")
        const composer = child(page, "tolvarComposer")
        MessagingTest.withhold("sendChatMessageVerified")
        compare(MessagingTest.rpcTimeout(Tolvar), 20000, "the service's own time-out")
        MessagingTest.setRpcTimeout(Tolvar, 500)
        composer.text = "Saved one"
        try {
            mouseClick(child(page, "tolvarSendMessage"))
            tryVerify(() => page.hasPendingTeamMessage, 30000)
            tryVerify(() => !Tolvar.sending, 30000)
        } finally {
            MessagingTest.setRpcTimeout(Tolvar, 20000)
        }
        verify(child(page, "tolvarPendingMessage").visible)
        compare(child(page, "tolvarPendingMessageSummary").text, "Saved one")
        compare(composer.text, "Saved one", "an unconfirmed send keeps the draft")
        verify(!child(page, "tolvarSendMessage").enabled, "a saved message blocks Send")

        MessagingTest.release("sendChatMessageVerified")
        const sends = MessagingTest.callCount("sendChatMessageVerified")
        mouseClick(child(page, "tolvarRetryPendingMessage"))
        tryVerify(() => MessagingTest.callCount("sendChatMessageVerified") === sends + 1, 15000)
        tryVerify(() => !page.hasPendingTeamMessage, 30000)
        verify(!child(page, "tolvarPendingMessage").visible)
        composer.text = ""
    }
}
