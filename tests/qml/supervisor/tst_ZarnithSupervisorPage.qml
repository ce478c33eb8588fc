import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The assistant page's frame, header and history over the business singleton signed in to the fake as the
// client's owner: the delayed search, the selection scope, the rows, the actions menu, the error strip, the
// composer's draft and the page's visibility handed to the supervisor.
PromptTestCase {
    id: testCase
    name: "ZarnithSupervisorPage"
    width: 1100
    height: 760
    visible: true
    when: windowShown

    readonly property var supervisor: Tolvar.supervisor
    readonly property string unreadId: "8c1d2e3f-4a5b-4c6d-8e7f-9a0b1c2d3e41"
    readonly property string untitledId: "8c1d2e3f-4a5b-4c6d-8e7f-9a0b1c2d3e42"
    readonly property string markupId: "8c1d2e3f-4a5b-4c6d-8e7f-9a0b1c2d3e43"

    Component {
        id: pageComponent
        ZarnithSupervisorPage {}
    }

    function initTestCase() {
        AssistantTest.addConversation(unreadId, "Unread summary", "voice", new Date().toISOString())
        AssistantTest.addConversation(untitledId, "", "text", "2026-12-01T10:00:00.000Z")
        AssistantTest.addConversation(markupId, "<b>x</b>", "text", "2026-12-02T10:00:00.000Z")
        AssistantTest.setUnread({[unreadId]: 2})
        Tolvar.signIn("demo@zarnith.example", "demo-password", false)
        tryCompare(Tolvar, "signedIn", true, 30000)
        tryVerify(() => supervisor.loaded && supervisor.conversationReady && !supervisor.busy, 30000)
    }

    function cleanupTestCase() {
        Tolvar.signOut()
    }

    // A page of that width, its history listed with every conversation of the fake.
    function makePage(width) {
        const page = createTemporaryObject(pageComponent, testCase, {width: width ?? testCase.width,
                                                                      height: testCase.height})
        verify(page)
        supervisor.history("", "all")
        tryVerify(() => !supervisor.historyBusy && !supervisor.busy
                  && child(page, "supervisorHistory").count >= 6, 30000)
        rendered(page)
        return page
    }

    function child(page, name) {
        const item = findChild(page, name)
        verify(item, name)
        return item
    }

    function row(page, id) {
        const list = child(page, "supervisorHistory")
        for (let index = 0; index < list.count; ++index) {
            list.positionViewAtIndex(index, ListView.Contain)
            const item = findChild(list, "supervisorConversation-" + id)
            if (item)
                return item
        }
        fail("no row " + id)
    }

    function listRequests() {
        return Array.from(AssistantTest.requests("history:list"))
    }

    function test_searchWaitsForTheLastEdit() {
        const page = makePage()
        const search = child(page, "supervisorSearch")
        const timer = child(page, "supervisorHistorySearch")
        AssistantTest.clearRequests()
        search.forceActiveFocus()
        keyClick(Qt.Key_Q)
        keyClick(Qt.Key_U)
        keyClick(Qt.Key_O)
        verify(timer.running)
        compare(listRequests().length, 0, "nothing leaves while typing")
        tryVerify(() => listRequests().length === 1, 5000)
        compare(listRequests()[0].query, "quo")
        compare(listRequests()[0].channel, "all")
        verify(!timer.running)
        tryVerify(() => !supervisor.historyBusy, 30000)

        // Enter sends at once and drops the pending request.
        keyClick(Qt.Key_T)
        verify(timer.running)
        keyClick(Qt.Key_Return)
        verify(!timer.running)
        tryVerify(() => listRequests().length === 2, 5000)
        compare(listRequests()[1].query, "quot")
        tryVerify(() => !supervisor.historyBusy, 30000)
        compare(listRequests().length, 2)
        search.text = ""
        supervisor.history("", "all")
    }

    function test_emptyHistoryTexts() {
        const page = makePage()
        const search = child(page, "supervisorSearch")
        const empty = child(page, "supervisorHistoryEmpty")
        verify(!empty.visible)
        search.text = "no conversation has this"
        supervisor.history(search.text, "all")
        tryVerify(() => !supervisor.historyBusy && child(page, "supervisorHistory").count === 0, 30000)
        verify(empty.visible)
        compare(empty.text, "No matching conversations")
        search.text = ""
        compare(empty.text, "Your conversations will appear here")
    }

    function test_filterAndSearchClearTheSelection_data() {
        return [
            {tag: "channel", change: page => {
                const channel = child(page, "supervisorChannel")
                channel.currentIndex = 1
                channel.activated(1)
            }, channel: "text"},
            {tag: "search", change: page => {
                const search = child(page, "supervisorSearch")
                search.forceActiveFocus()
                keyClick(Qt.Key_Z)
            }, channel: "all"}
        ]
    }

    function test_filterAndSearchClearTheSelection(data) {
        const page = makePage()
        const bar = child(page, "supervisorSelection")
        bar.toggle(unreadId)
        verify(bar.selecting)
        compare(bar.selected, [unreadId])
        AssistantTest.clearRequests()
        data.change(page)
        verify(!bar.selecting)
        compare(bar.selected.length, 0)
        tryVerify(() => listRequests().length === 1, 5000)
        compare(listRequests()[0].channel, data.channel)
        tryVerify(() => !supervisor.historyBusy, 30000)
        child(page, "supervisorSearch").text = ""
        supervisor.history("", "all")
    }

    function test_selectionModeTogglesInsteadOfOpening() {
        const page = makePage()
        const bar = child(page, "supervisorSelection")
        const before = supervisor.conversationId
        bar.toggle(unreadId)
        const entry = row(page, untitledId)
        const check = findChild(entry, "supervisorConversationCheck")
        verify(check.visible)
        mouseClick(entry)
        compare(bar.selected.slice().sort(), [unreadId, untitledId].sort())
        verify(check.checked)
        mouseClick(entry)
        compare(bar.selected, [unreadId])
        compare(supervisor.conversationId, before, "no conversation was opened")
        // Removing the last id keeps selection mode; leaving it hides the checks.
        bar.toggle(unreadId)
        verify(bar.selecting)
        bar.selecting = false
        verify(!check.visible)
        mouseClick(entry)
        tryVerify(() => supervisor.conversationId === untitledId, 30000)
    }

    function test_rows() {
        const page = makePage()
        const unread = row(page, unreadId)
        const badge = findChild(unread, "supervisorConversationUnread")
        tryVerify(() => badge.visible, 30000)
        compare(findChild(badge, "unreadCount").text, "1", "an unread conversation shows 1, never its count")
        compare(findChild(unread, "supervisorConversationKind").text, "Voice conversation")
        verify(findChild(unread, "supervisorConversationTime").text.endsWith("M"), "today: a time")

        const untitled = row(page, untitledId)
        compare(findChild(untitled, "supervisorConversationTitle").text, "Conversation")
        compare(findChild(untitled, "supervisorConversationKind").text, "Assistant conversation")
        verify(!findChild(untitled, "supervisorConversationUnread").visible)

        const markup = row(page, markupId)
        const title = findChild(markup, "supervisorConversationTitle")
        compare(title.text, "<b>x</b>")
        compare(title.textFormat, Text.PlainText)
        verify(title.contentWidth > 40, "the tags are drawn as text")
    }

    function test_headerTitle() {
        const page = makePage()
        const title = child(page, "supervisorTitle")
        mouseClick(row(page, untitledId))
        tryVerify(() => supervisor.conversationId === untitledId && supervisor.conversationReady, 30000)
        compare(title.text, "Assistant")
        mouseClick(row(page, markupId))
        tryVerify(() => supervisor.conversationId === markupId && supervisor.conversationReady, 30000)
        compare(title.text, "<b>x</b>")
        compare(title.textFormat, Text.PlainText)
        verify(page.followLatest)
        supervisor.newConversation()
        tryVerify(() => supervisor.conversationReady && !supervisor.busy, 30000)
        compare(title.text, "Assistant", "a conversation that matches no row")
    }

    // A missing or unreadable date gives no time label.
    function test_historyTimeOfNoDate_data() {
        return [{tag: "undefined", value: undefined}, {tag: "null", value: null}, {tag: "empty", value: ""},
                {tag: "not a date", value: "soon"}]
    }

    function test_historyTimeOfNoDate(data) {
        const page = createTemporaryObject(pageComponent, testCase, {width: testCase.width, height: testCase.height})
        compare(page.historyTime(data.value), "")
    }

    function test_sidebarWidth_data() {
        return [{tag: "899", width: 899, sidebar: 290}, {tag: "900", width: 900, sidebar: 340}]
    }

    function test_sidebarWidth(data) {
        const page = makePage(data.width)
        tryCompare(child(page, "supervisorSidebar"), "width", data.sidebar)
    }

    function test_actionsMenu() {
        const page = makePage()
        const menu = child(page, "supervisorConversationActions")
        supervisor.newConversation()
        tryVerify(() => supervisor.conversationReady && !supervisor.busy, 30000)
        const entry = key => menu.actions.find(action => action.key === key)
        compare(supervisor.outboxPaused, false)
        compare(entry("retry").visible, false, "no paused outbox: no retry")
        compare(entry("report").enabled, false, "no reply to report")
        compare(entry("delete").enabled, true)

        mouseClick(child(page, "supervisorActions"))
        tryVerify(() => menu.opened)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !menu.opened)

        mouseClick(row(page, "3f2b8c1e-6a4d-4f7b-9c2e-1d5a7b9e0c31"))
        tryVerify(() => supervisor.conversationReady && !supervisor.busy
                  && supervisor.reportableMessages.length > 0, 30000)
        compare(entry("report").enabled, true)

        // A message the assistant refuses while busy waits in a paused outbox.
        supervisor.allowAI(true)
        tryVerify(() => !AssistantTest.consentSaving(supervisor), 10000)
        AssistantTest.refuseNext("chat", 409, "support_pilot_busy")
        const composer = child(page, "supervisorComposer")
        composer.forceActiveFocus()
        keyClick(Qt.Key_H)
        keyClick(Qt.Key_I)
        keyClick(Qt.Key_Return)
        tryVerify(() => supervisor.outboxPaused && !supervisor.busy, 30000)
        compare(entry("retry").visible, true)
        compare(entry("delete").enabled, false, "work pending: no deletion")
        compare(child(page, "supervisorDelete").enabled, false)
        supervisor.retryQueuedMessages()
        tryVerify(() => !supervisor.outboxPaused && !supervisor.pending && !supervisor.busy, 30000)
        compare(entry("retry").visible, false)
    }

    function test_errorStrip() {
        const page = makePage()
        const strip = child(page, "supervisorError")
        const header = child(page, "supervisorHeader")
        const connect = child(page, "supervisorConnect")
        verify(!strip.visible)
        verify(!connect.visible)
        const area = child(page, "supervisorConversationArea")
        compare(area.y, header.y + header.height, "an empty strip takes no room")

        AssistantTest.refuseNext("history:list", 500, "server_error")
        supervisor.history("", "all")
        tryVerify(() => supervisor.error.length > 0, 30000)
        verify(strip.visible)
        compare(strip.text, supervisor.error)
        compare(strip.textFormat, Text.PlainText)
        tryVerify(() => area.y >= header.y + header.height + strip.height)
        supervisor.history("", "all")
        tryVerify(() => supervisor.error.length === 0, 30000)
        verify(!strip.visible)
    }

    function test_draftFromTheSupervisor() {
        const page = makePage()
        supervisor.newConversation()
        tryVerify(() => supervisor.conversationReady && !supervisor.busy, 30000)
        const composer = child(page, "supervisorComposer")
        composer.forceActiveFocus()
        for (const key of [Qt.Key_H, Qt.Key_E, Qt.Key_L, Qt.Key_O])
            keyClick(key)
        compare(supervisor.draft, "helo")
        // The typed text comes back as the draft: the composer and its cursor stay.
        composer.cursorPosition = 3
        keyClick(Qt.Key_L)
        compare(composer.text, "hello")
        compare(supervisor.draft, "hello")
        compare(composer.cursorPosition, 4)

        // A draft of another origin replaces the text.
        testCase.forceActiveFocus()
        supervisor.setDraft("from elsewhere")
        compare(composer.text, "from elsewhere")
        supervisor.setDraft("")
        compare(composer.text, "")
    }

    function test_composerKeysAndCounter() {
        const page = makePage()
        supervisor.newConversation()
        tryVerify(() => supervisor.conversationReady && !supervisor.busy, 30000)
        const composer = child(page, "supervisorComposer")
        const send = child(page, "supervisorSend")
        const counter = child(page, "supervisorByteCounter")
        composer.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(composer.text, "", "Return in an empty composer inserts nothing")
        verify(!send.enabled)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        compare(composer.text, "a\n")
        compare(counter.text, "2 / 8,000 bytes · AI can make mistakes. Review proposed changes.")

        composer.text = "é".repeat(4000)
        compare(page.draftBytes, 8000)
        compare(counter.text, "8000 / 8,000 bytes · AI can make mistakes. Review proposed changes.")
        composer.insert(0, "x")
        compare(page.draftBytes, 8001)
        verify(counter.text.startsWith("Message is too long. 8001 / 8,000 bytes"))
        verify(!send.enabled)
        composer.text = ""
    }

    function test_buttonLook() {
        const page = makePage()
        supervisor.newConversation()
        tryVerify(() => supervisor.conversationReady && !supervisor.busy, 30000)
        const send = child(page, "supervisorSend")
        verify(!send.enabled)
        compare(String(send.contentItem.color), "#a0aac0", "disabled primary: grey text")
        compare(String(send.background.color), "#e2e6f3")
        const create = child(page, "supervisorNewConversation")
        verify(create.enabled)
        compare(String(create.contentItem.color), "#ffffff")
        compare(String(create.background.color), "#4053c8")
        compare(create.background.border.width, 1)
        compare(String(create.background.border.color), "#d8deef")
        compare(create.implicitHeight, 40)
        // A primary danger button looks primary but for its border.
        create.danger = true
        compare(String(create.background.color), "#4053c8")
        compare(String(create.background.border.color), "#f0cdd4")
        create.danger = false
        const more = child(page, "supervisorMoreHistory")
        more.flat = true
        compare(more.implicitHeight, 28)
        compare(more.background.border.width, 0, "a flat button has no border at rest")
        compare(String(more.background.color), "#00000000")
    }

    function test_visibilityGoesToTheSupervisor() {
        const page = makePage()
        verify(AssistantTest.shown(supervisor))
        page.visible = false
        verify(!AssistantTest.shown(supervisor))
        page.visible = true
        verify(AssistantTest.shown(supervisor))
        page.destroy()
        tryVerify(() => !AssistantTest.shown(supervisor))
    }
}
