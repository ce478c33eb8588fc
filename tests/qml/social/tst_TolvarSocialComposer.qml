import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The social page's composer and popups against the fake: the message box's keys, draft and height, the attachment
// limits and row, the delivery notice, the two action menus, the forward and delete dialogs, and the media preview.
PromptTestCase {
    id: testCase
    name: "TolvarSocialComposer"
    width: 1200
    height: 900
    visible: true
    when: windowShown

    readonly property var social: Tolvar.social
    readonly property string media: Qt.resolvedUrl(SocialTest.mediaFolder())

    Component {
        id: pageComponent
        TolvarSocialPage {}
    }

    SignalSpy {
        id: changes
        target: Tolvar.social
        signalName: "changed"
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
        SocialTest.setReadOnlyValidation(false)
        SocialTest.closeThread(social)
        SocialTest.reset()
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    // A page with that conversation open and its history shown.
    function openPage(id, messages) {
        if (messages)
            SocialTest.setConversation(id, messages, {unread: false})
        const page = createTemporaryObject(pageComponent, testCase, {width: testCase.width, height: testCase.height})
        verify(page)
        tryVerify(() => page.service.state.inboxBusy !== true, 30000)
        page.service.refresh()
        tryVerify(() => page.state.inboxBusy !== true && (page.service.state.threads ?? []).length > 0, 30000)
        // The fake lists three conversations a page: further pages until this one is listed.
        tryVerify(() => {
            if (Array.from(page.service.state.threads).some(row => String(row.id) === id))
                return true
            page.service.moreThreads()
            return false
        }, 30000)
        page.service.openThread(id)
        tryVerify(() => page.threadId === id && page.state.historyReady === true && page.state.composerEnabled, 30000)
        rendered(page)
        return page
    }

    function file(name) {
        return Qt.resolvedUrl(media + name)
    }

    function message(id, fields) {
        return Object.assign({id: id, createdAt: SocialTest.localTime(0, 9), direction: "inbound", senderName: "Carla",
                              text: "Message " + id, attachments: []}, fields)
    }

    function fileDialog(page, title) {
        for (const item of Array.from(page.data))
            if (item && item.title === title)
                return item
        fail("no file dialog " + title)
        return null
    }

    function test_enterRule() {
        const page = openPage("t3")
        const composer = child(page, "socialComposer")
        composer.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(composer.text, "", "Enter with nothing to send: no line break")
        keyClick(Qt.Key_H)
        keyClick(Qt.Key_I)
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        compare(composer.text, "hi\n")
        keyClick(Qt.Key_X)
        tryVerify(() => page.state.canSend === true)
        SocialTest.clearRequests()
        keyClick(Qt.Key_Enter, Qt.ControlModifier)
        compare(composer.text.indexOf("\n\n"), -1, "Control+Enter breaks no line")
        tryVerify(() => SocialTest.requests("inbox-send").length === 1, 30000)
        compare(SocialTest.requests("inbox-send")[0].message, "hi\nx")
        tryCompare(composer, "text", "", 30000)
    }

    function test_replyWithAPhoto() {
        const page = openPage("t3")
        const composer = child(page, "socialComposer")
        composer.forceActiveFocus()
        for (const key of [Qt.Key_T, Qt.Key_H, Qt.Key_A, Qt.Key_N, Qt.Key_K, Qt.Key_S])
            keyClick(key)
        fileDialog(page, "Choose a photo or video").take([media + "photo.jpg"])
        const send = child(page, "socialSend")
        tryVerify(() => send.enabled)
        SocialTest.clearRequests()
        mouseClick(send)
        tryVerify(() => SocialTest.requests("inbox-send").length === 1, 30000)
        compare(SocialTest.uploads(), 1)
        compare(SocialTest.requests("inbox-send")[0].message, "thanks")
        tryVerify(() => composer.text === "" && (page.state.draftFiles ?? []).length === 0, 30000)
        verify(!child(page, "socialDraftFiles").visible)
    }

    // A reply that went out shows as the conversation's newest message, marked sent, once the answer is in;
    // while it is out the Send button says so.
    function test_replyShowsAsSent() {
        const page = openPage("t3")
        const composer = child(page, "socialComposer")
        composer.forceActiveFocus()
        for (const key of [Qt.Key_O, Qt.Key_N, Qt.Key_E])
            keyClick(key)
        const send = child(page, "socialSend")
        tryVerify(() => send.enabled)
        mouseClick(send)
        tryVerify(() => composer.text === "", 30000)
        const messages = child(page, "socialMessages")
        tryVerify(() => {
            const rows = page.service.messageModel
            return rows.count > 0 && rows.valueAt(rows.count - 1, "text") === "one"
        }, 30000)
        const rows = page.service.messageModel
        const id = String(rows.valueAt(rows.count - 1, "id"))
        messages.positionViewAtEnd()
        let bubble = null
        tryVerify(() => (bubble = findChild(messages, "socialMessage-" + id)) !== null, 30000)
        verify(bubble.outgoing)
        tryVerify(() => child(bubble, "socialMessageTime").text.endsWith(" · Sent"), 30000)
        compare(child(page, "socialSend").text, "Send")
    }

    function test_draftCalls() {
        const page = openPage("t3")
        const composer = child(page, "socialComposer")
        const spy = changes
        spy.clear()
        composer.forceActiveFocus()
        keyClick(Qt.Key_A)
        compare(spy.count, 1, "a typed key: one draft call")
        compare(page.service.state.draft, "a")
        spy.clear()
        // The published draft coming back into the box changes nothing and calls nothing.
        page.syncState()
        compare(composer.text, "a")
        compare(spy.count, 0)
        // The same text set again is no change of the box.
        composer.text = "a"
        compare(spy.count, 0)
        composer.insert(1, "b")
        compare(spy.count, 1)
        compare(page.service.state.draft, "ab")
    }

    function test_boxHeight() {
        const page = openPage("t3")
        const box = child(page, "socialComposerBox")
        const composer = child(page, "socialComposer")
        compare(composer.text, "")
        tryCompare(box, "height", 82)
        composer.text = "line\n".repeat(30)
        tryCompare(box, "height", 160)
        composer.text = ""
        tryCompare(box, "height", 82)
    }

    function test_limits_data() {
        return [
            {tag: "TikTok", thread: "t4", limits: "JPG / PNG · 3 MB", filters: ["Photos (*.jpg *.jpeg *.png)"]},
            {tag: "Facebook", thread: "t3", limits: "JPG / PNG / MP4 · 25 MB",
             filters: ["Photos and video (*.jpg *.jpeg *.png *.mp4)"]}
        ]
    }

    function test_limits(data) {
        const page = openPage(data.thread)
        compare(child(page, "socialLimits").text, data.limits)
        compare(Array.from(fileDialog(page, "Choose a photo or video").nameFilters), data.filters)
    }

    function test_draftFiles() {
        const page = openPage("t3")
        const dialog = fileDialog(page, "Choose a photo or video")
        dialog.take([media + "clip.mp4"])
        tryCompare(page.state, "fileName", "clip.mp4")
        verify(!child(page, "socialDraftThumbnail").visible, "no thumbnail of a video")
        compare(child(page, "socialDraftFilesText").text, "clip.mp4")
        dialog.take([media + "photo.jpg", media + "picture.png"])
        tryCompare(child(page, "socialDraftFilesText"), "text", "3 attachments · Sent separately in order")
        verify(child(page, "socialEditFiles").enabled)
        // A refused list adds nothing; the banner says why.
        dialog.take([media + "photo.jpg"])
        tryCompare(child(page, "socialBannerText"), "text", "This file is already selected.")
        compare(page.state.draftFiles.length, 3)
    }

    // On conversations of their own: an unconfirmed send stays saved with the service.
    function test_deliveryNotice() {
        const page = openPage("t7")
        const notice = child(page, "socialDeliveryNotice")
        const text = child(page, "socialDeliveryText")
        const check = child(page, "socialCheckDelivery")
        verify(!notice.visible)

        // A send the portal takes but does not confirm stays unresolved.
        SocialTest.setSendOutcome("queued")
        // A TikTok photo goes without a caption.
        page.service.chooseFiles([file("photo.jpg")])
        tryVerify(() => page.state.canSend === true)
        page.service.send()
        tryVerify(() => page.state.unresolved === true && page.state.sending !== true, 30000)
        verify(notice.visible)
        compare(text.text, "Delivery is unconfirmed. Check delivery before sending again. Remaining files are kept.")
        verify(check.visible && check.enabled)
        verify(!page.state.canSend)
        // Opened again, the notice is gone and the saved record speaks for itself.
        page.service.openThread("t7")
        tryVerify(() => page.state.historyReady === true && (page.state.sendNotice ?? "") === ""
                  && page.state.unresolved === true, 30000)
        compare(text.text, "Delivery is unconfirmed. Check before sending again.")
        verify(check.visible)

        // A refused send: the notice alone, no button.
        SocialTest.reset()
        SocialTest.closeThread(social)
        const fresh = openPage("t8")
        SocialTest.refuseNext("inbox-send", 400)
        fresh.service.draft("Refused")
        tryVerify(() => fresh.state.canSend === true)
        fresh.service.send()
        const freshText = child(fresh, "socialDeliveryText")
        tryCompare(freshText, "text", "Message was not sent. Refresh the conversation and review your draft.", 30000)
        verify(!child(fresh, "socialCheckDelivery").visible)
        verify(child(fresh, "socialDeliveryNotice").visible)
    }

    function test_editWaitsForTheSend() {
        const page = openPage("t3")
        page.service.chooseFiles([file("photo.jpg")])
        const edit = child(page, "socialEditFiles")
        tryVerify(() => edit.visible && edit.enabled)
        SocialTest.silence("inbox-detail")
        page.service.send()
        tryVerify(() => page.state.sending === true)
        verify(!edit.enabled, "no editing while sending")
        compare(child(page, "socialSend").text, "Sending…")
        verify(!child(page, "socialComposer").enabled)
    }

    function test_messageActions_data() {
        return [
            {tag: "text", message: {id: 7, text: "hi"}, enabled: [true, true, true, true, true]},
            {tag: "no text", message: {id: 7, text: ""}, enabled: [true, false, true, true, true]},
            {tag: "deleted", message: {id: 7, text: "hi", deleted: true}, enabled: [false, false, false, true, true]},
            {tag: "unavailable", message: {id: 7, text: "hi", unavailable: true},
             enabled: [false, false, false, true, true]},
        ]
    }

    function test_messageActions(data) {
        const page = openPage("t3")
        const menu = child(page, "socialMessageActions")
        page.actionMessage = data.message
        compare(Array.from(menu.actions).map(action => action.key), ["reply", "copy", "forward", "select", "delete"])
        compare(Array.from(menu.actions).map(action => action.enabled !== false), data.enabled)
    }

    function test_replyNeedsAnEnabledComposer() {
        const page = openPage("t3")
        const menu = child(page, "socialMessageActions")
        page.actionMessage = {id: 1, text: "hi"}
        verify(menu.actions[0].enabled)
        page.state = Object.assign({}, page.state, {composerEnabled: false})
        verify(!menu.actions[0].enabled)
    }

    function test_messageActionChoices() {
        const page = openPage("t3", [message(1, {text: "First"}), message(2, {text: "Second", senderName: "Bo"})])
        const menu = child(page, "socialMessageActions")
        page.actionMessage = page.service.state.messages[1]
        menu.chosen("reply")
        tryCompare(page.state, "quote", "Bo: Second")
        menu.chosen("select")
        verify(page.selecting)
        compare(Array.from(page.selected), ["2"])
        page.selecting = false
        menu.chosen("forward")
        verify(!page.selecting, "forwarding does not select")
        compare(Array.from(page.selected), ["2"])
        tryVerify(() => child(page, "socialForwardDialog").opened)
        child(page, "socialForwardDialog").close()
        menu.chosen("delete")
        tryVerify(() => child(page, "socialDeleteMessages").opened)
        mouseClick(child(page, "socialConfirmDeleteMessages"))
        tryVerify(() => SocialTest.requests("inbox-message-visibility").some(request => request.hide === true), 30000)
        compare(page.selected.length, 0)
        verify(!page.selecting)
    }

    function test_conversationActions() {
        const page = openPage("t3")
        const menu = child(page, "socialConversationActions")
        const labels = () => Array.from(menu.actions).map(action => action.label)
        tryVerify(() => page.state.muteAvailable === true, 30000)
        // The data set has this conversation muted.
        compare(labels(), ["Refresh", "Unmute", "Select messages", "Delete for me"])
        verify(Array.from(menu.actions).every(action => action.enabled !== false))
        menu.chosen("mute")
        tryVerify(() => page.state.muted === false, 30000)
        compare(labels()[1], "Mute")
        // While a change of the setting runs, neither mute nor delete is offered.
        SocialTest.silence("inbox-notification-set")
        menu.chosen("mute")
        tryVerify(() => page.state.actionBusy === true)
        verify(menu.actions[1].enabled === false)
        verify(menu.actions[3].enabled === false)

        SocialTest.setReadOnlyValidation(true)
        page.service.clearError()
        tryVerify(() => page.readOnlyValidation)
        verify(menu.actions[0].enabled === false, "no refresh in read-only validation")
    }

    function test_deleteConversation() {
        const page = openPage("t3")
        child(page, "socialConversationActions").chosen("delete")
        const dialog = child(page, "socialDeleteThread")
        tryVerify(() => dialog.opened)
        mouseClick(child(page, "socialConfirmDeleteThread"))
        tryVerify(() => !dialog.visible)
        tryVerify(() => SocialTest.requests("inbox-conversation-visibility").some(
                      request => request.hide === true && JSON.stringify(request.conversationIds) === '["t3"]'), 30000)
        tryCompare(page, "threadId", "", 30000)
    }

    function test_forward() {
        const page = openPage("t3", [message(1, {text: "Pass this on"})])
        page.forward(["1"])
        const dialog = child(page, "socialForwardDialog")
        tryVerify(() => dialog.opened)
        const choice = child(page, "socialForwardChoice")
        const prepare = child(page, "socialPrepareForward")
        tryVerify(() => page.state.forwardBusy !== true && choice.count > 0, 30000)
        compare(choice.destination, "", "no destination chosen for the operator")
        compare(choice.displayText, "Choose a conversation")
        verify(!prepare.enabled)

        SocialTest.clearRequests()
        const search = child(page, "socialForwardSearch")
        search.forceActiveFocus()
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_O)
        tryVerify(() => SocialTest.requests("inbox").some(request => request.search === "bo"), 5000)
        compare(SocialTest.requests("inbox").filter(request => request.search === "b").length, 0)
        tryVerify(() => page.state.forwardBusy !== true && choice.count > 0, 30000)
        const index = Array.from(choice.model).findIndex(entry => entry.value === "t2")
        verify(index >= 0)
        compare(choice.model[index].title, "Bo Lind · Instagram")
        choice.currentIndex = index
        choice.activated(index)
        verify(prepare.enabled)
        mouseClick(prepare)
        tryVerify(() => !dialog.visible)
        tryCompare(page, "threadId", "t2", 30000)
        tryCompare(page.state, "sendNotice", "Review the forwarded message, then choose Send.", 30000)
        compare(child(page, "socialDeliveryText").text, "Review the forwarded message, then choose Send.")
        compare(child(page, "socialComposer").text, page.state.draft)
        verify(page.state.draft.indexOf("Pass this on") >= 0)
    }

    function test_previewImage() {
        SocialTest.serveAttachment("t3/1/0", "photo.jpg")
        const page = openPage("t3", [message(1, {text: "", attachments: [{index: 0, type: "image/jpeg", name: "p.jpg"}]})])
        // The tile's own fetch first: a second request for the same file while it runs gets nothing.
        tryVerify(() => (page.state.media ?? {})["t3/1/0"] !== undefined, 30000)
        page.service.attachment("1", 0)
        const preview = child(page, "socialMediaPreview")
        tryVerify(() => preview.opened, 30000)
        compare(preview.title, "p.jpg")
        verify(child(page, "socialPreviewCopy").visible)
        verify(!child(page, "socialPreviewPlay").visible)
        verify(!child(page, "socialPreviewPosition").visible)
        tryCompare(child(page, "socialPreviewImage"), "status", Image.Ready, 10000)

        // "Save as" asks the service for a suggestion, which opens the save dialog.
        const shown = String(preview.url)
        mouseClick(child(page, "socialPreviewSave"))
        const save = child(page, "socialSaveAttachment")
        tryVerify(() => String(save.source) === shown, 10000)
        verify(String(save.selectedFile).endsWith("/p.jpg"))
        const target = String(save.selectedFile).replace("/p.jpg", "/copy.jpg")
        // As an accepted choice would.
        save.store(Qt.resolvedUrl(target))
        save.close()
        compare(String(save.source), "", "accepting forgets the attachment")
        tryVerify(() => SocialTest.fileSize(Qt.resolvedUrl(target)) > 0, 10000)

        mouseClick(child(page, "socialPreviewSave"))
        tryVerify(() => String(save.source) === shown, 10000)
        save.rejected()
        compare(String(save.source), "", "cancelling forgets it too")
        preview.close()
        tryVerify(() => !preview.visible)
        compare(String(preview.url), "")
    }

    function test_previewVideo() {
        SocialTest.serveAttachment("t3/1/0", "clip.mp4")
        const page = openPage("t3", [message(1, {text: "", attachments: [{index: 0, type: "video/mp4", name: "c.mp4"}]})])
        page.service.attachment("1", 0)
        const preview = child(page, "socialMediaPreview")
        tryVerify(() => preview.opened, 30000)
        verify(preview.video)
        verify(!child(page, "socialPreviewCopy").visible)
        verify(child(page, "socialPreviewPlay").visible)
        verify(child(page, "socialPreviewPosition").visible)
        compare(child(page, "socialPreviewPlay").text, "▶ Play")
        verify(preview.player !== null)
        compare(String(preview.player.source), String(preview.url))
        // Playback waits for the operator; closing stops and forgets the player.
        verify(!preview.playing)
        preview.close()
        tryVerify(() => preview.player === null)
        compare(String(preview.url), "")
    }
}
