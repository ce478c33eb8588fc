import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The live-chat page's composer and dialogs against the fake: the reply field's keys and limit, a reply with a
// file, a saved reply and its retry, the draft row, and the transfer, preferences, visitor-details and preview
// dialogs.
PromptTestCase {
    id: testCase
    name: "TolvarLiveChatComposer"
    width: 1200
    height: 900
    visible: true
    when: windowShown

    readonly property var liveChat: Tolvar.liveChat
    readonly property string media: Qt.resolvedUrl(SocialTest.mediaFolder())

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
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function message(id, fields) {
        return Object.assign({id: id, conversation_id: LiveChatTest.firstConversation(), direction: "incoming",
                              content: "Message " + id, sender: {name: "Ada"},
                              created_at: Math.floor(Date.now() / 1000) - 600 + id}, fields)
    }

    // A page with the first conversation open and its composer usable.
    function openPage() {
        const id = LiveChatTest.firstConversation()
        LiveChatTest.setMessages(id, [message(1)])
        const page = createTemporaryObject(pageComponent, testCase, {width: testCase.width, height: testCase.height})
        verify(page)
        tryVerify(() => page.state.ready === true && page.service.threadModel.count > 0, 30000)
        page.service.openThread(id)
        tryVerify(() => page.threadId === id && page.state.historyBusy !== true
                  && page.state.composerEnabled === true, 30000)
        rendered(page)
        return page
    }

    function popup(page, name) {
        return child(page, name)
    }

    function test_returnRule() {
        const page = openPage()
        const composer = child(page, "livechatComposer")
        composer.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(composer.text, "", "nothing to send: no line break")
        keyClick(Qt.Key_O)
        keyClick(Qt.Key_K)
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        compare(composer.text, "ok\n")
        keyClick(Qt.Key_Y)
        tryVerify(() => page.state.canSend === true)
        LiveChatTest.clearCalls()
        keyClick(Qt.Key_Return, Qt.ControlModifier)
        tryVerify(() => LiveChatTest.calls("send").length === 1, 30000)
        compare(LiveChatTest.calls("send")[0].text, "ok\ny")
        tryCompare(composer, "text", "", 30000)
    }

    function test_sameDraftLeavesTheField() {
        const page = openPage()
        const composer = child(page, "livechatComposer")
        composer.forceActiveFocus()
        keyClick(Qt.Key_H)
        keyClick(Qt.Key_I)
        composer.cursorPosition = 1
        page.syncState()
        compare(composer.text, "hi")
        compare(composer.cursorPosition, 1)
    }

    function test_longPaste() {
        const page = openPage()
        const composer = child(page, "livechatComposer")
        composer.forceActiveFocus()
        composer.insert(0, "x".repeat(12000))
        tryCompare(composer, "length", 10000, 10000)
        compare(page.service.state.draft.length, 10000)
    }

    function test_replyWithAFile() {
        const page = openPage()
        const attachDialog = Array.from(page.data).find(item => item && item.title === "Choose an attachment")
        verify(attachDialog)
        compare(Array.from(attachDialog.nameFilters), ["Images and PDF (*.png *.jpg *.jpeg *.webp *.pdf)"])
        const pdf = LiveChatTest.writeFile("terms.pdf",
                                           "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n")
        attachDialog.take([pdf])
        tryCompare(page.state, "fileName", "terms.pdf", 10000)
        verify(!child(page, "livechatDraftThumbnail").visible, "a PDF shows no thumbnail")
        LiveChatTest.clearCalls()
        mouseClick(child(page, "livechatSend"))
        tryVerify(() => LiveChatTest.calls("send").length === 1, 30000)
        const sent = LiveChatTest.calls("send")[0]
        verify(JSON.stringify(sent).indexOf("terms.pdf") >= 0, JSON.stringify(sent).slice(0, 200))
        tryVerify(() => (page.state.fileName ?? "") === "" && page.state.pending !== true, 30000)
    }

    function test_savedReply() {
        const page = openPage()
        // The portal fails the first post: the reply stays saved, unconfirmed.
        LiveChatTest.failNext("send", 503)
        page.service.draft("Is it there?")
        tryVerify(() => page.state.canSend === true)
        page.service.send()
        const pending = child(page, "livechatPending")
        tryVerify(() => pending.visible && page.state.sending !== true, 30000)
        compare(child(pending, "livechatPendingText").text, "Delivery unconfirmed")
        compare(child(pending, "livechatRetry").text, "Retry saved reply")
        verify(child(page, "livechatRetry").enabled)
        for (const name of ["livechatComposer", "livechatAttach", "livechatOpenTemplates", "livechatEmoji"])
            verify(!child(page, name).enabled, name + " waits for the saved reply")
        verify(!child(page, "livechatSend").enabled)

        const first = LiveChatTest.calls("send")[0]
        // The row under the composer was laid out hidden: until a frame lays it out shown, its button stands where
        // the row's start is, and a click there misses it.
        rendered(page)
        mouseClick(child(page, "livechatRetry"))
        tryVerify(() => LiveChatTest.calls("send").length === 2, 30000)
        compare(LiveChatTest.calls("send")[1].requestId, first.requestId, "the same saved reply")
        tryVerify(() => !pending.visible, 30000)
        const list = child(page, "livechatMessages")
        tryVerify(() => Array.from(page.service.state.messages).filter(row => row.content === "Is it there?").length === 1,
                  30000)
    }

    function test_withoutAttachments() {
        const page = openPage()
        verify(child(page, "livechatAttach").visible)
        verify(child(page, "livechatLimits").visible)
        page.state = Object.assign({}, page.state, {canAttach: false})
        verify(!child(page, "livechatAttach").visible)
        verify(!child(page, "livechatLimits").visible)
        page.state = Object.assign({}, page.state, {pending: true, sending: true})
        compare(child(page, "livechatSend").text, "Sending…")
        verify(!child(page, "livechatRetry").enabled)
    }

    function test_draftRow() {
        const page = openPage()
        page.state = Object.assign({}, page.state, {
            fileName: "a.png", fileMime: "image/png", file: media + "picture.png",
            draftFiles: [{file: media + "picture.png", fileName: "a.png"}, {file: "file:///tmp/x/b.pdf", fileName: ""}]})
        compare(child(page, "livechatDraftFilesText").text, "2 attachments · Sent separately in order")
        verify(child(page, "livechatDraftThumbnail").visible)
        const menu = child(page, "livechatDraftFilesMenu")
        tryCompare(menu, "count", 2)
        compare(menu.itemAt(0).text, "Remove a.png")
        compare(menu.itemAt(1).text, "Remove b.pdf")
    }

    function test_transfer() {
        const id = LiveChatTest.firstConversation()
        LiveChatTest.updateConversation(id, {assignee_id: 7})
        LiveChatTest.setAvailability({online: true, withinHours: true, agents: [
            {id: 7, name: "Mia", status: "online"}, {id: "8", name: "Ole", status: "away"},
            {id: "9", name: "Pia", status: "gone"}]})
        const page = openPage()
        tryVerify(() => page.state.canAssign === true && Array.from((page.state.availability ?? {}).agents ?? []).length === 3,
                  30000)
        mouseClick(child(page, "livechatTransfer"))
        const dialog = popup(page, "livechatTransferDialog")
        tryVerify(() => dialog.opened)
        const choice = child(page, "livechatAssignee")
        compare(Array.from(choice.model).map(entry => entry.title),
                ["Unassigned", "Mia · Available", "Ole · Away", "Pia · Offline"])
        compare(choice.currentIndex, 1, "the current assignee")
        dialog.close()

        // An assignee the team list does not hold preselects "Unassigned", which transfers to nobody.
        LiveChatTest.updateConversation(id, {assignee_id: 99})
        page.service.refresh()
        tryVerify(() => String(page.thread.assignee_id) === "99", 30000)
        mouseClick(child(page, "livechatTransfer"))
        tryVerify(() => dialog.opened)
        compare(choice.currentIndex, 0)
        LiveChatTest.clearCalls()
        mouseClick(child(page, "livechatTransferConfirm"))
        tryVerify(() => !dialog.visible)
        tryVerify(() => LiveChatTest.calls("assign").length === 1, 30000)
        compare(LiveChatTest.calls("assign")[0].assigneeId ?? null, null)
    }

    function test_preferences() {
        const page = openPage()
        page.state = Object.assign({}, page.state, {
            sites: [{id: "1", name: "Harbour"}, {id: "2", name: "Linden"}],
            preferences: [{siteId: 1, push: false, email: false}, {siteId: "2", push: false, email: true}]})
        mouseClick(child(page, "livechatPreferences"))
        const dialog = popup(page, "livechatPreferencesDialog")
        tryVerify(() => dialog.opened)
        const site = child(page, "livechatPreferenceSite")
        compare(site.currentIndex, 0)
        // A numeric site id is not the text id "1": both boxes stay ticked.
        verify(child(page, "livechatPushPreference").checked)
        verify(child(page, "livechatEmailPreference").checked)
        site.currentIndex = 1
        verify(!child(page, "livechatPushPreference").checked)
        verify(child(page, "livechatEmailPreference").checked)
        verify(child(page, "livechatSavePreferences").enabled)
        page.state = Object.assign({}, page.state, {sites: []})
        verify(!child(page, "livechatSavePreferences").enabled)
        // Another account closes it.
        page.state = Object.assign({}, page.state, {accountScope: "another account"})
        tryVerify(() => !dialog.visible)
    }

    function test_visitorDetails() {
        const page = openPage()
        page.showDetails({ipAddress: "203.0.113.9", country: {code: "DE", name: "Germany"}}, "")
        const dialog = popup(page, "livechatVisitorDetails")
        tryVerify(() => dialog.opened)
        compare(Array.from(dialog.rows).map(row => row.label),
                ["Name", "Email (visitor supplied)", "IP address", "Country"])
        verify(child(page, "livechatLocationNote").visible)
        dialog.close()
        page.showDetails({ipAddress: "203.0.113.9"}, "")
        tryVerify(() => dialog.opened)
        verify(!child(page, "livechatLocationNote").visible)
        // Another conversation closes it.
        page.service.closeThread()
        tryVerify(() => !dialog.visible)
    }

    function test_preview() {
        LiveChatTest.servePicture("shot.png")
        const id = LiveChatTest.firstConversation()
        const page = openPage()
        LiveChatTest.setMessages(id, [message(1, {content: "", attachments: [
                                                      {data_url: "/sms_chat_api/livechat/file/shot.png",
                                                       mime: "image/png", name: "shot.png"}]})])
        page.service.refresh()
        tryVerify(() => Object.keys(page.state.media ?? {}).length === 1, 30000)
        page.service.attachment("1", 0, "preview")
        const dialog = popup(page, "livechatPreview")
        tryVerify(() => dialog.opened, 30000)
        compare(dialog.title, "shot.png")
        verify(String(dialog.source).length > 0)
        mouseClick(child(page, "livechatPreviewSave"))
        const save = child(page, "livechatSave")
        compare(String(save.source), String(dialog.source))
        verify(String(save.selectedFile).endsWith("shot.png"))
        save.close()
        keyClick(Qt.Key_Escape)
        dialog.close()
        tryVerify(() => !dialog.visible)
        compare(String(dialog.source), "", "closing empties the preview")
    }
}
