import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The messaging page's conversation menu and its delete-for-me dialogs over the business singleton signed in to
// the fake: the menu's tiles by room kind and running work, and the dialogs' busy, confirmed and refused states
// against the chat API's visibility host. Runs after the page's own tests: it removes a conversation.
PromptTestCase {
    id: testCase
    name: "TolvarMessagingPageDialogs"
    width: 1200
    height: 820
    visible: true
    when: windowShown

    readonly property string deletedText: "Message deletion was not confirmed. Refresh your history before trying again."

    Component {
        id: pageComponent
        TolvarMessagingPage {}
    }

    function initTestCase() {
        if (!Tolvar.signedIn)
            Tolvar.signIn("demo@zarnith.example", "demo-password", false)
        tryVerify(() => Tolvar.signedIn && Tolvar.connected && Tolvar.rooms.length >= 4, 30000)
    }

    function cleanupTestCase() {
        Tolvar.signOut()
    }

    function makePage(sms) {
        const page = createTemporaryObject(pageComponent, testCase,
                                           {sms: !!sms, width: testCase.width, height: testCase.height})
        verify(page)
        rendered(page)
        return page
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function open(page, target) {
        if (page.sms)
            page.selectSms(target)
        else
            page.selectRoom(target, "")
        tryCompare(page, "selectedTarget", page.sms ? Tolvar.smsTarget(target) : target, 15000)
        tryVerify(() => Tolvar.historyReady, 30000)
        rendered(page)
    }

    function showMenu(page) {
        const menu = child(page, "tolvarConversationActions")
        mouseClick(child(page, "tolvarConversationMenu"))
        tryCompare(menu, "opened", true, 15000)
        // Synthetic clicks come before the first frame: wait until the grid has placed the tiles.
        tryVerify(() => tile(menu, "refresh").x > 0, 15000)
        return menu
    }

    function tile(menu, key) {
        return child(menu.contentItem, "actionMenuTile-" + key)
    }

    function dismiss(popup) {
        popup.close()
        tryCompare(popup, "visible", false, 15000)
    }

    function test_menuByConversation_data() {
        return [
            {tag: "group room", sms: false, target: "303", members: true},
            {tag: "direct room", sms: false, target: "301", members: false},
            {tag: "SMS conversation", sms: true, target: "15551234567", members: false}
        ]
    }

    function test_menuByConversation(data) {
        const page = makePage(data.sms)
        open(page, data.target)
        const menu = showMenu(page)
        compare(child(menu.contentItem, "actionMenuHeading").text, "Conversation actions")
        compare(tile(menu, "members").visible, data.members)
        verify(tile(menu, "refresh").visible)
        compare(tile(menu, "mute").text, Tolvar.notificationsMuted ? "Unmute" : "Mute")
        compare(tile(menu, "mute").enabled, Tolvar.notificationSettingAvailable)
        verify(tile(menu, "delete").enabled)
        dismiss(menu)
    }

    function test_menuRefreshAndDelete() {
        const page = makePage(false)
        open(page, "303")
        let menu = showMenu(page)
        // A change of the service that leaves the tiles alone keeps them: a press on one is not lost.
        const kept = tile(menu, "refresh")
        MessagingTest.typing(21, "303")
        tryVerify(() => Tolvar.typingText.length > 0, 15000)
        verify(tile(menu, "refresh") === kept)
        MessagingTest.typing(21, "")
        const loads = MessagingTest.callCount("getAllRooms")
        mouseClick(tile(menu, "refresh"))
        tryCompare(menu, "visible", false, 15000)
        tryVerify(() => MessagingTest.callCount("getAllRooms") > loads, 30000)

        // "Delete for me" waits while a batch over conversations runs; the open menu follows.
        menu = showMenu(page)
        verify(tile(menu, "delete").enabled)
        MessagingTest.hold("markChatMessagesReadV2")
        Tolvar.conversationAction(["303", "304"], "read", false)
        tryVerify(() => !tile(menu, "delete").enabled, 15000)
        // Held marks are answered as they arrive until the batch ends.
        tryVerify(() => MessagingTest.answerHeld("markChatMessagesReadV2") >= 0 && tile(menu, "delete").enabled, 30000)
        MessagingTest.release("markChatMessagesReadV2")

        mouseClick(tile(menu, "delete"))
        const dialog = child(page, "tolvarDeleteConversation")
        tryCompare(dialog, "opened", true, 15000)
        compare(dialog.title, "Delete conversation for me?")
        dismiss(dialog)
        compare(Tolvar.activeTarget, "303")
    }

    function test_deleteMessages() {
        const page = makePage(false)
        open(page, "301")
        tryVerify(() => Tolvar.messages.length > 2, 30000)
        const dialog = child(page, "tolvarDeleteMessages")
        const confirm = child(dialog.contentItem, "tolvarConfirmDelete")
        const first = Tolvar.messages[Tolvar.messages.length - 1]

        // Refused: the dialog stays open, ready again, and the error line names the failure.
        MessagingTest.loseVisibility(true)
        page.messageAction(first, "delete")
        tryCompare(dialog, "opened", true, 15000)
        compare(dialog.title, "Delete for me?")
        compare(confirm.text, "Delete for me")
        mouseClick(confirm)
        tryCompare(Tolvar, "error", deletedText, 30000)
        tryCompare(Tolvar, "messageActionBusy", false, 30000)
        verify(dialog.visible)
        compare(confirm.text, "Delete for me")
        verify(confirm.enabled)
        dismiss(dialog)

        // Busy, then confirmed: the selection ends, the dialog closes and the message leaves the list.
        tryVerify(() => Tolvar.historyReady, 30000)
        const second = Tolvar.messages[Tolvar.messages.length - 1]
        page.messageAction(second, "select")
        compare(page.selectedMessageIds, [String(second.id)])
        MessagingTest.holdVisibility(true)
        page.deletionIds = Array.from(page.selectedMessageIds)
        dialog.open()
        tryCompare(dialog, "opened", true, 15000)
        mouseClick(confirm)
        tryCompare(confirm, "text", "Saving…", 15000)
        verify(!confirm.enabled)
        tryVerify(() => MessagingTest.heldVisibility(true) === 1, 15000)
        compare(MessagingTest.releaseVisibility(true), 1)
        tryCompare(dialog, "visible", false, 30000)
        compare(page.selectedMessageIds, [])
        verify(!Array.from(Tolvar.messages).some(row => String(row.id) === String(second.id)))
    }

    function test_deleteConversation() {
        const page = makePage(false)
        open(page, "305")
        const dialog = child(page, "tolvarDeleteConversation")
        const menu = showMenu(page)
        mouseClick(tile(menu, "delete"))
        tryCompare(dialog, "opened", true, 15000)
        const confirm = child(dialog.contentItem, "confirmDialogConfirm")
        const cancel = child(dialog.contentItem, "confirmDialogCancel")
        compare(confirm.text, "Delete for me")

        // Refused: open, enabled again, the service's text in the error line.
        MessagingTest.loseVisibility(false)
        mouseClick(confirm)
        tryCompare(Tolvar, "error", "Conversation deletion was not confirmed. Retry checks the same saved request.",
                   30000)
        tryCompare(Tolvar, "messageActionBusy", false, 30000)
        verify(dialog.visible)
        verify(confirm.enabled && cancel.enabled)

        // The retry: both buttons wait, then the dialog closes and the conversation leaves the list.
        MessagingTest.holdVisibility(false)
        mouseClick(confirm)
        tryCompare(confirm, "text", "Saving…", 15000)
        verify(!confirm.enabled && !cancel.enabled)
        tryVerify(() => MessagingTest.heldVisibility(false) === 1, 15000)
        compare(MessagingTest.releaseVisibility(false), 1)
        tryCompare(dialog, "visible", false, 30000)
        tryVerify(() => !Array.from(Tolvar.rooms).some(room => String(room.id) === "305"), 30000)
    }

    function test_forwardDialog() {
        const page = makePage(false)
        open(page, "303")
        const dialog = child(page, "tolvarForwardDialog")
        const link = n => "https://files.zarnith.example/f/x" + n + "?ffName=File" + n + ".pdf"
        page.forwardPayload = [{msg: "one", files: [link(1), link(2), link(3)]},
                               {msg: "two", files: [link(4), link(5), link(6)]}]
        dialog.open()
        tryCompare(dialog, "opened", true, 15000)
        compare(dialog.title, "Forward to a conversation")
        const search = child(dialog.contentItem, "tolvarForwardSearch")
        const list = child(dialog.contentItem, "tolvarForwardList")
        const notice = child(dialog.contentItem, "tolvarForwardNotice")
        const number = child(dialog.contentItem, "tolvarForwardNumber")
        compare(list.count, Tolvar.rooms.length)
        search.text = "harbour"
        tryCompare(list, "count", 1)

        // Six attachments are refused in the notice; the dialog stays.
        mouseClick(list.itemAtIndex(0))
        compare(notice.text, "Select messages with no more than five attachments.")
        verify(notice.visible)
        verify(dialog.visible)

        // On the SMS tab: the stored form is searched, a third digit offers the typed number.
        mouseClick(child(dialog.contentItem, "tolvarForwardSmsTab"))
        search.text = "55"
        verify(!number.visible)
        verify(list.count > 0)
        search.text = "555"
        verify(number.visible)
        search.text = "(555) 123-4567"
        compare(list.count, 0)
        dismiss(dialog)

        // Reopened: no notice, an empty search, the SMS tab again.
        dialog.open()
        tryCompare(dialog, "opened", true, 15000)
        compare(dialog.notice, "")
        compare(search.text, "")
        verify(dialog.smsTab)
        compare(list.count, Tolvar.smsParties.length)

        // A typed 16-digit number shows the service's refusal and leaves the open draft alone.
        const composer = child(page, "tolvarComposer")
        composer.text = "Kept"
        page.forwardPayload = [{msg: "one", files: []}]
        search.text = "1234567890123456"
        mouseClick(number)
        compare(notice.text, "Enter a valid phone number.")
        compare(page.selectedTarget, "303")
        compare(composer.text, "Kept")

        // Into the open room: the draft takes the forward and the dialog closes.
        rendered(dialog.contentItem)
        mouseClick(child(dialog.contentItem, "tolvarForwardTeamTab"))
        search.text = "harbour"
        tryCompare(list, "count", 1)
        mouseClick(list.itemAtIndex(0))
        tryCompare(dialog, "visible", false, 15000)
        tryCompare(composer, "text", "Kept\n\nForwarded message:\none", 15000)
        composer.text = ""
    }

    function test_newTextDialog_data() {
        return [
            {tag: "two digits", text: "55", enabled: false, reason: "A phone number has at least 3 digits."},
            {tag: "letters only", text: "abc", enabled: false, reason: "A phone number has at least 3 digits."},
            {tag: "eleven digits with a plus, spaces, parentheses and a dash", text: "+1 (555) 987-6543", enabled: true,
             reason: ""},
            {tag: "fifteen digits", text: "123456789012345", enabled: true, reason: ""},
            {tag: "sixteen digits", text: "1234567890123456", enabled: false, reason: "A phone number has at most 15 digits."}
        ]
    }

    function test_newTextDialog(data) {
        const page = makePage(true)
        const dialog = child(page, "tolvarNewTextDialog")
        child(page, "tolvarConversationFilter").text = ""
        mouseClick(child(page, "tolvarNewSms"))
        tryCompare(dialog, "opened", true, 15000)
        const field = child(dialog.contentItem, "tolvarNewTextNumber")
        verify(field.activeFocus)
        compare(field.text, "")
        field.text = data.text
        const button = child(dialog.contentItem, "tolvarNewTextOpen")
        compare(button.enabled, data.enabled)
        // A disabled button says why under the field.
        const reason = child(dialog.contentItem, "tolvarNewTextReason")
        compare(reason.visible, data.reason.length > 0)
        compare(reason.text, data.reason)
        if (!data.enabled) {
            dismiss(dialog)
            return
        }
        mouseClick(button)
        tryCompare(dialog, "visible", false, 15000)
        tryCompare(page, "selectedTarget", Tolvar.smsTarget(data.text), 15000)
    }
}
