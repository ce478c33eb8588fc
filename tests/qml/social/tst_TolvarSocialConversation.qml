import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The social page's conversation column against the fake: day separators, sides and senders, receipts, bubble
// widths, escaped text, photo tiles that load late, reaction chips with a saved reaction, and following the newest
// message.
PromptTestCase {
    id: testCase
    name: "TolvarSocialConversation"
    width: 1200
    height: 900
    visible: true
    when: windowShown

    readonly property var social: Tolvar.social
    readonly property var capabilities: ({supported: true, textFallback: false, scope: "provider",
                                          recipientVisible: true, canAdd: true, canRemove: true})

    Component {
        id: pageComponent
        TolvarSocialPage {}
    }

    function initTestCase() {
        Tolvar.signIn("demo@zarnith.example", "demo-password", false)
        tryCompare(Tolvar, "signedIn", true, 30000)
        tryVerify(() => social.state.signedIn === true, 30000)
    }

    function cleanupTestCase() {
        Tolvar.signOut()
    }

    function cleanup() {
        // No read mark of the page goes out after the inbox is back to its data set.
        SocialTest.closeThread(social)
        SocialTest.reset()
    }

    function makePage() {
        const page = createTemporaryObject(pageComponent, testCase, {width: testCase.width, height: testCase.height})
        verify(page)
        // A load that began before the inbox went back to its data set ends first; the next one reads the set.
        tryVerify(() => page.service.state.inboxBusy !== true, 30000)
        page.service.refresh()
        tryVerify(() => page.state.inboxBusy !== true && (page.service.state.threads ?? []).length > 0, 30000)
        return page
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function message(id, daysAgo, hour, fields) {
        return Object.assign({id: id, createdAt: SocialTest.localTime(daysAgo, hour), direction: "inbound",
                              senderName: "Carla", text: "Message " + id, attachments: []}, fields)
    }

    // A page with conversation t3 open, holding these messages.
    function openWith(messages, details) {
        SocialTest.setConversation("t3", messages, Object.assign({unread: false, readThrough: 0}, details ?? {}))
        const page = makePage()
        page.service.openThread("t3")
        const list = child(page, "socialMessages")
        tryVerify(() => page.threadId === "t3" && page.state.historyReady === true
                  && list.count === messages.length, 30000)
        rendered(page)
        return page
    }

    // The row at that index, brought into view.
    function rowAt(page, index) {
        const list = child(page, "socialMessages")
        page.followLatest = false
        list.positionViewAtIndex(index, ListView.Contain)
        let row = null
        tryVerify(() => (row = list.itemAtIndex(index)) !== null)
        return row
    }

    function test_daysSidesAndReceipts() {
        const page = openWith([
            message(1, 1, 10, {text: "Hello <b>x</b>"}),
            message(2, 1, 11, {direction: "outbound", text: "Yes", deliveryStatus: " Delivered "}),
            message(3, 0, 9, {direction: "outgoing", text: "Seen", status: "seen"}),
            message(4, 0, 10, {senderName: "", text: "Read here", status: "read"}),
            message(5, 0, 11, {direction: "outbound", text: "Odd", status: "weird"})
        ])
        const list = child(page, "socialMessages")
        const expected = [
            {day: "Yesterday", sender: "Carla", outgoing: false, receipt: ""},
            {day: "", sender: "You", outgoing: true, receipt: " · Delivered"},
            {day: "Today", sender: "You", outgoing: true, receipt: " · Read"},
            {day: "", sender: "Carla Ek-Nord", outgoing: false, receipt: ""},
            {day: "", sender: "You", outgoing: true, receipt: ""}
        ]
        for (let i = 0; i < expected.length; ++i) {
            const row = rowAt(page, i)
            const separator = child(row, "socialDaySeparator")
            compare(separator.visible, expected[i].day.length > 0, "separator of row " + i)
            if (expected[i].day.length > 0)
                compare(separator.text, expected[i].day)
            compare(child(row, "socialSender").text, expected[i].sender, "sender of row " + i)
            const time = child(row, "socialMessageTime").text
            const date = Tolvar.messageDate(page.service.state.messages[i].createdAt)
            compare(time, date + expected[i].receipt, "time line of row " + i)
            const bubble = child(row, "socialBubble")
            const left = bubble.mapToItem(list, 0, 0).x
            if (expected[i].outgoing)
                fuzzyCompare(left + bubble.width, list.width, 1)
            else
                fuzzyCompare(left, 0, 1)
        }
        // Message text is never markup.
        const text = child(rowAt(page, 0), "socialMessageText")
        verify(text.text.indexOf("&lt;b&gt;x&lt;/b&gt;") >= 0, text.text)
    }

    function test_bubbleWidths() {
        const page = openWith([
            message(1, 0, 9, {text: "Short"}),
            message(2, 0, 10, {text: "  \n ", attachments: [{index: 0, type: "application/pdf", name: "a.pdf"}]})
        ])
        const list = child(page, "socialMessages")
        const text = child(rowAt(page, 0), "socialBubble")
        fuzzyCompare(text.width, Math.max(240, 0.76 * list.width), 1)
        const file = child(rowAt(page, 1), "socialBubble")
        compare(file.width, 344)
        page.selecting = true
        tryCompare(file, "width", 344)
        tryVerify(() => Math.abs(text.width - Math.min(list.width - 48, Math.max(240, 0.76 * list.width))) < 1)
        const button = child(rowAt(page, 1), "socialFileButton")
        compare(button.text, "a.pdf")
        compare(button.Accessible.name, "Preview a.pdf")
    }

    function test_unavailableMessage() {
        const page = openWith([
            message(1, 0, 9, {unavailable: true, text: "hidden",
                              attachments: [{index: 0, type: "photo", name: "p.jpg"}],
                              reactions: {participant: {action: "added", emoji: "👍", fromMe: false}}})
        ])
        const row = rowAt(page, 0)
        compare(child(row, "socialMessageText").text, "Content unavailable")
        verify(findChild(row, "socialInlinePhoto") === null, "no attachment blocks")
        verify(!child(row, "socialReact").visible)
        verify(child(row, "socialMessageOptions").visible)
        verify(child(row, "socialParticipantReaction").visible)
    }

    function test_photoThatArrivesLate() {
        SocialTest.serveAttachment("t3/6/0", "photo.jpg", 1500)
        const page = createTemporaryObject(pageComponent, testCase, {width: testCase.width, height: testCase.height,
                                                                      photoTimeout: 300})
        SocialTest.setConversation("t3", [message(6, 0, 9, {text: "", attachments: [
                                                                {index: 0, type: "image/jpeg", name: "p.jpg"}]})],
                                   {unread: false})
        page.service.refresh()
        tryVerify(() => page.state.inboxBusy !== true, 30000)
        page.service.openThread("t3")
        const list = child(page, "socialMessages")
        tryVerify(() => list.count === 1, 30000)
        const row = rowAt(page, 0)
        const busy = child(row, "socialPhotoBusy")
        const unavailable = child(row, "socialPhotoUnavailable")
        const tile = child(row, "socialInlinePhoto")
        verify(busy.visible, "loading")
        compare(tile.height, 220)
        tryVerify(() => unavailable.visible && !busy.visible, 5000)
        compare(unavailable.text, "Photo unavailable\nTap to retry")
        const picture = child(row, "socialInlinePicture")
        tryCompare(picture, "status", Image.Ready, 30000)
        verify(!unavailable.visible)
        verify(tile.height > 0 && tile.height <= 320)
        fuzzyCompare(tile.height, Math.min(320, picture.implicitHeight * tile.width / picture.implicitWidth), 1)
    }

    function test_savedReaction() {
        const page = openWith([message(8, 0, 9, {direction: "outbound", text: "Thanks",
                                                 reactionCapabilities: testCase.capabilities,
                                                 reactions: {self: {action: "added", emoji: "👍", fromMe: true},
                                                             participant: {action: "added", emoji: "❤️", fromMe: false}}})],
                              {reactionCapabilities: capabilities, connectionCurrent: true})
        const row = rowAt(page, 0)
        const own = child(row, "socialOwnReaction")
        const theirs = child(row, "socialParticipantReaction")
        verify(own.enabled)
        verify(!theirs.enabled)
        verify(own.x < theirs.x, "own chip first")
        const react = child(row, "socialReact")
        verify(react.visible && react.enabled)
        const check = child(row, "socialCheckReaction")
        verify(!check.visible)

        // The reaction is saved and posted, and its answer never comes.
        SocialTest.silence("inbox-moderate")
        mouseClick(own)
        tryVerify(() => page.service.reactionPending("8"), 10000)
        tryVerify(() => check.visible)
        verify(!react.enabled, "no second reaction while one is saved")
        verify(!check.enabled && !own.enabled, "nothing while the action runs")
        tryVerify(() => SocialTest.requests("inbox-moderate").length === 1, 10000)
        compare(SocialTest.requests("inbox-moderate")[0].action, "unreact")
    }

    function test_followLatest() {
        const page = makePage()
        page.service.openThread("t1")
        const list = child(page, "socialMessages")
        tryVerify(() => page.state.historyReady === true && list.count > 20, 30000)
        // Laid out past its height: an empty list is at its end too.
        tryVerify(() => list.contentHeight > list.height && list.atYEnd)
        verify(page.followLatest)

        // Each drag's own distance is enough: its flick would take a second to slow down.
        mouseDrag(list, list.width / 2, 100, 0, 500)
        list.cancelFlick()
        tryVerify(() => !list.moving)
        verify(!page.followLatest, "scrolling up stops following")
        verify(!list.atYEnd)
        // Older messages arrive above: the view does not jump to the end.
        page.service.moreMessages()
        tryVerify(() => page.state.historyBusy !== true)
        verify(!list.atYEnd)

        const timer = child(page, "socialReadScan")
        timer.stop()
        // Without its flick a drag moves the list by its own distance only: under load less, as its first moves
        // go to the drag threshold.
        for (let i = 0; i < 60 && !list.atYEnd; ++i) {
            mouseDrag(list, list.width / 2, list.height - 50, 0, -list.height + 100)
            list.cancelFlick()
            tryVerify(() => !list.moving)
        }
        verify(list.atYEnd)
        verify(page.followLatest, "back at the end: following again")
        verify(timer.running, "the read scan restarts")
    }
}
