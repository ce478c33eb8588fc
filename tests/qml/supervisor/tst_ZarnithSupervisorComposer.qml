import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The bottom of the assistant page and its dialogs over the business singleton signed in to the fake as the
// client's owner: the composer's keys, byte limit and send rule, the pending attachment cards, the voice panel, the
// AI sharing, deletion and report dialogs and the emoji insertion.
PromptTestCase {
    id: testCase
    name: "ZarnithSupervisorComposer"
    width: 1100
    height: 760
    visible: true
    when: windowShown

    readonly property var supervisor: Tolvar.supervisor
    property string mediaId: ""

    Component {
        id: pageComponent
        ZarnithSupervisorPage {}
    }

    Component {
        id: cardComponent
        ZarnithAttachmentDraft {
            width: 500
        }
    }

    function initTestCase() {
        mediaId = AssistantTest.addMediaConversation()
        Tolvar.signIn("demo@zarnith.example", "demo-password", false)
        tryCompare(Tolvar, "signedIn", true, 30000)
        tryVerify(() => supervisor.loaded && supervisor.conversationReady && !supervisor.busy, 30000)
    }

    function cleanupTestCase() {
        Tolvar.signOut()
    }

    function cleanup() {
        AssistantTest.setVoiceState(supervisor, "idle", false, false)
        setConsent(false)
    }

    function setConsent(value) {
        if (supervisor.consent !== value)
            supervisor.allowAI(value)
        tryVerify(() => supervisor.consent === value && !AssistantTest.consentSaving(supervisor), 10000)
    }

    // A page over a new, empty conversation.
    function makePage() {
        const page = createTemporaryObject(pageComponent, testCase, {width: testCase.width, height: testCase.height})
        verify(page)
        supervisor.newConversation()
        tryVerify(() => supervisor.conversationReady && !supervisor.busy && !supervisor.pending, 30000)
        rendered(page)
        return page
    }

    // Keys reach the composer of the active window only.
    function typeInto(composer) {
        activateWindow()
        composer.forceActiveFocus()
        tryVerify(() => composer.activeFocus, 5000)
    }

    function child(page, name) {
        const item = findChild(page, name)
        verify(item, name)
        return item
    }

    function test_keysSend_data() {
        return [{tag: "Enter", modifiers: Qt.NoModifier}, {tag: "Ctrl+Enter", modifiers: Qt.ControlModifier}]
    }

    function test_keysSend(data) {
        const page = makePage()
        setConsent(true)
        const composer = child(page, "supervisorComposer")
        typeInto(composer)
        keyClick(Qt.Key_H)
        keyClick(Qt.Key_I)
        AssistantTest.clearRequests()
        keyClick(Qt.Key_Return, data.modifiers)
        tryVerify(() => AssistantTest.requests("chat").length === 1, 30000)
        verify(composer.text.indexOf("\n") < 0, "the key inserted nothing")
        tryVerify(() => !supervisor.busy && !supervisor.pending && !supervisor.textSending, 30000)
    }

    function test_byteLimitAndAttachments() {
        const page = makePage()
        const composer = child(page, "supervisorComposer")
        const send = child(page, "supervisorSend")
        composer.text = "é".repeat(4000)
        verify(send.enabled, "8,000 bytes may be sent")
        composer.insert(0, "a")
        verify(!send.enabled)
        verify(child(page, "supervisorByteCounter").text.startsWith("Message is too long. 8001"))
        composer.text = ""
        verify(!send.enabled)

        // A selected file alone enables Send.
        const file = AssistantTest.writeFile("plan.jpg", "image")
        // The transfer takes files once the conversation's attachment settings are known.
        tryVerify(() => supervisor.transfer.enabled && supervisor.transfer.canAdd && !supervisor.transfer.busy, 30000)
        supervisor.transfer.selectFiles([file])
        tryVerify(() => supervisor.transfer.selected && !supervisor.transfer.busy, 30000)
        const cards = child(page, "supervisorAttachmentCards")
        tryVerify(() => findChild(cards, "draftAttachmentName") !== null, 5000)
        compare(findChild(cards, "draftAttachmentName").text, "plan.jpg")
        verify(send.enabled)

        // While the recorder is open Send is off.
        const recorder = child(page, "supervisorVoiceRecorder")
        recorder.open()
        tryVerify(() => recorder.opened, 5000)
        verify(!send.enabled)
        recorder.close()
        tryVerify(() => !recorder.opened, 5000)
        verify(send.enabled)

        // The card takes its state from the transfer on a later binding pass: its Remove is off while busy.
        const remove = findChild(cards, "draftAttachmentRemove")
        tryVerify(() => remove.visible && remove.enabled, 30000)
        rendered(page)
        mouseClick(remove)
        tryVerify(() => supervisor.transfer.selections.length === 0 && !supervisor.transfer.busy, 30000)
        verify(!send.enabled)
    }

    function test_sendWithoutConsentOpensSharing() {
        const page = makePage()
        setConsent(false)
        const composer = child(page, "supervisorComposer")
        const sharing = child(page, "supervisorSharingDialog")
        typeInto(composer)
        keyClick(Qt.Key_Q)
        const draft = supervisor.draft
        page.followLatest = false
        AssistantTest.clearRequests()
        mouseClick(child(page, "supervisorSend"))
        tryVerify(() => sharing.opened, 5000)
        verify(!page.followLatest, "following stays as it was")
        compare(supervisor.draft, draft)
        compare(AssistantTest.requests("chat").length, 0)

        // Allowing closes the dialog at once and gives consent.
        const consent = findChild(sharing.contentItem, "supervisorConsent")
        compare(consent.text, "Allow AI sharing")
        mouseClick(consent)
        tryVerify(() => !sharing.opened, 5000)
        tryVerify(() => supervisor.consent, 10000)
        page.openSharing()
        tryVerify(() => sharing.opened, 5000)
        compare(consent.text, "Turn off AI sharing")
        const notifications = findChild(sharing.contentItem, "supervisorNotifications")
        compare(notifications.visible, supervisor.notificationsReady === true)
        mouseClick(consent)
        tryVerify(() => !sharing.opened && !supervisor.consent, 10000)
    }

    function test_cards_data() {
        return [
            {tag: "selected", state: "selected", busy: false, line: "Ready to send · Preview before sending",
             pause: false},
            {tag: "preparing", state: "preparing", busy: true, line: "Preparing your file…", pause: false},
            {tag: "uploading 0.999", state: "uploading", busy: true, progress: 0.999, line: "Uploading · 99%",
             pause: true, label: "Pause upload"},
            {tag: "uploading 0", state: "uploading", busy: true, progress: 0, line: "Uploading · 0%",
             pause: true, label: "Pause upload"},
            {tag: "verifying", state: "verifying", busy: true, line: "Server is verifying your file…", pause: true,
             label: "Pause upload"},
            {tag: "paused", state: "paused", busy: false, line: "Paused · Upload progress saved", pause: true,
             label: "Resume upload"},
            {tag: "error", state: "error", busy: false, line: "Not sent · File kept for retry", pause: true,
             label: "Resume upload"},
            {tag: "another state", state: "sending", busy: false, line: "Preparing your file…", pause: true,
             label: "Resume upload"}
        ]
    }

    function test_cards(data) {
        const card = createTemporaryObject(cardComponent, testCase, {
            file: {name: "photo.jpg", url: "", kind: "image", sizeText: "2.3 MB", mime: "image/jpeg"},
            uploadState: data.state, busy: data.busy, progress: data.progress ?? 0})
        compare(findChild(card, "draftAttachmentState").text, data.line)
        const pause = findChild(card, "draftAttachmentPause")
        compare(pause.visible, data.pause)
        if (data.pause)
            compare(pause.label, data.label)
        compare(findChild(card, "draftAttachmentRemove").enabled, !data.busy)
        compare(findChild(card, "draftAttachmentSize").text, "2.3 MB · JPEG")
        verify(!findChild(card, "draftAttachmentPreview").enabled, "no file address: no preview")
    }

    function test_cardTexts() {
        const card = createTemporaryObject(cardComponent, testCase, {
            file: {kind: "audio", sizeText: "96 KB", mime: "audio/wav", formatText: "16 kHz · 16-bit · mono"}})
        compare(findChild(card, "draftAttachmentSize").text, "96 KB · 16 kHz · 16-bit · mono")
        compare(findChild(card, "draftAttachmentName").text, "Preparing file…")
        compare(findChild(card, "draftAttachmentPreview").Accessible.name, "Preview attachment")
        verify(findChild(card, "draftAttachmentBadge").visible)
        verify(findChild(card, "draftAttachmentBadgeIcon").source.toString().indexOf("microphone") >= 0)
        card.file = {name: "a.txt", sizeText: "1 KB", mime: "text/plain"}
        compare(findChild(card, "draftAttachmentSize").text, "1 KB · PLAIN")
        verify(findChild(card, "draftAttachmentBadgeIcon").source.toString().indexOf("file-text") >= 0)
        card.file = {name: "a", sizeText: "1 KB"}
        compare(findChild(card, "draftAttachmentSize").text, "1 KB")
        card.removable = false
        verify(!findChild(card, "draftAttachmentRemove").visible)
    }

    function test_voicePanel() {
        const page = makePage()
        mouseClick(child(page, "supervisorVoiceMode"))
        verify(page.voiceMode)
        const status = child(page, "supervisorVoiceStatus")
        const mute = child(page, "supervisorMute")
        const end = child(page, "supervisorEndVoice")
        const button = child(page, "supervisorVoiceButton")
        verify(!child(page, "supervisorComposerArea").visible)
        verify(!child(page, "supervisorTranscript").visible)
        compare(status.text, "Tap to connect")
        verify(!mute.enabled, "Mute is off while idle")
        verify(!end.enabled)

        AssistantTest.setVoiceState(supervisor, "connecting", false, false)
        compare(status.text, "connecting")
        AssistantTest.setVoiceState(supervisor, "connecting", true, false)
        compare(status.text, "Microphone muted")
        compare(mute.text, "Unmute")
        AssistantTest.setVoiceState(supervisor, "idle", true, true)
        compare(status.text, "Connecting…")
        verify(end.enabled, "End voice is on while starting")
        verify(!button.enabled)

        // While listening the voice button does nothing.
        AssistantTest.setVoiceState(supervisor, "listening", false, false)
        compare(button.text, "Listening")
        mouseClick(button)
        compare(supervisor.voice.phase, "listening")
        verify(!child(page, "supervisorSharingDialog").opened)

        // Idle without consent: the voice button asks for sharing.
        AssistantTest.setVoiceState(supervisor, "idle", false, false)
        setConsent(false)
        mouseClick(button)
        tryVerify(() => child(page, "supervisorSharingDialog").opened, 5000)
        child(page, "supervisorSharingDialog").close()
        mouseClick(child(page, "supervisorBackToChat"))
        verify(!page.voiceMode)
        verify(child(page, "supervisorComposerArea").visible)
    }

    function test_deleteRemovesTheConversationOpenAtOpening() {
        const doomed = "3e4f5a6b-7c8d-4e9f-8a0b-1c2d3e4f5a61"
        AssistantTest.addConversation(doomed, "To be deleted", "text", "2026-12-15T08:00:00.000Z")
        const page = makePage()
        supervisor.history("", "all")
        tryVerify(() => !supervisor.historyBusy, 30000)
        supervisor.openConversation(doomed)
        tryVerify(() => supervisor.conversationId === doomed && supervisor.conversationReady && !supervisor.busy,
                  30000)
        const deletion = child(page, "supervisorDeletion")
        mouseClick(child(page, "supervisorDelete"))
        tryVerify(() => deletion.opened, 5000)
        compare(page.deleteId, doomed)
        supervisor.newConversation()
        tryVerify(() => supervisor.conversationId !== doomed && !supervisor.busy, 30000)
        AssistantTest.clearRequests()
        mouseClick(findChild(deletion.footer, "supervisorDeleteConfirm"))
        tryVerify(() => !deletion.opened, 5000)
        tryVerify(() => AssistantTest.requests("history:delete").some(body => body.conversationId === doomed),
                  30000)
    }

    function test_reportDialog() {
        const page = makePage()
        supervisor.openConversation(mediaId)
        tryVerify(() => supervisor.conversationId === mediaId && supervisor.conversationReady && !supervisor.busy
                  && supervisor.reportableMessages.length > 1, 30000)
        const report = child(page, "supervisorReport")
        const reply = findChild(report.contentItem, "supervisorReportReply")
        const details = findChild(report.contentItem, "supervisorReportDetails")
        const bytes = findChild(report.contentItem, "supervisorReportBytes")
        const send = findChild(report.footer, "supervisorReportSend")
        const rows = supervisor.reportableMessages

        page.reportId = ""
        page.openReport()
        tryVerify(() => report.opened, 5000)
        compare(reply.currentValue, rows[0].id, "the newest reply")
        compare(bytes.text, "0 / 2000 bytes")
        verify(send.enabled)
        details.text = "д".repeat(1000)
        compare(bytes.text, "2000 / 2000 bytes")
        verify(send.enabled)
        details.insert(0, "д")
        verify(!send.enabled, "2,001 bytes")
        compare(String(bytes.color), "#b33850")
        report.close()
        tryVerify(() => !report.opened, 5000)

        // A chosen reply, and the dialog resets on every opening.
        page.reportId = rows[1].id
        page.openReport()
        tryVerify(() => report.opened, 5000)
        compare(reply.currentValue, rows[1].id)
        compare(details.text, "")
        compare(findChild(report.contentItem, "supervisorReportPreview").text,
                String(rows[1].text).substring(0, 280))
        report.close()
        page.reportId = "00000000-0000-4000-8000-000000000000"
        page.openReport()
        tryVerify(() => report.opened, 5000)
        compare(reply.currentValue, rows[0].id, "an unknown id falls back to the newest")
        AssistantTest.clearRequests()
        mouseClick(send)
        tryVerify(() => !report.opened, 5000)
        tryVerify(() => AssistantTest.requests("reports").length === 1, 30000)
        compare(AssistantTest.requests("reports")[0].reason, "incorrect")
    }

    function test_emojiInsertion() {
        const page = makePage()
        const composer = child(page, "supervisorComposer")
        typeInto(composer)
        for (const key of [Qt.Key_A, Qt.Key_B, Qt.Key_C, Qt.Key_D])
            keyClick(key)
        composer.cursorPosition = 2
        mouseClick(child(page, "supervisorEmoji"))
        compare(page.composerCursor, 2)
        const picker = child(page, "supervisorEmojiPicker")
        tryVerify(() => picker.opened, 5000)
        picker.chosen("🙂")
        compare(composer.text, "ab🙂cd")
        compare(supervisor.draft, "ab🙂cd")
        picker.close()

        // The text became shorter than the remembered cursor: the emoji goes at the end.
        page.composerCursor = 40
        page.insertEmoji("👍")
        compare(composer.text, "ab🙂cd👍")
    }
}
