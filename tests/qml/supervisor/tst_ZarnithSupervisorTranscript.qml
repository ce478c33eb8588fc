import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The assistant page's transcript over the business singleton signed in to the fake as the client's owner: following
// the newest message, older messages, the seen messages, own text shown literally, the message menu, workflow plans
// and the action review.
FrameTestCase {
    id: testCase
    name: "ZarnithSupervisorTranscript"
    width: 1100
    height: 700
    visible: true
    when: windowShown

    readonly property var supervisor: Tolvar.supervisor
    readonly property string longId: "5d1e2f3a-4b5c-4d6e-8f70-8192a3b4c501"
    property string mediaId: ""
    property int appended: 0

    Component {
        id: pageComponent
        ZarnithSupervisorPage {}
    }

    SignalSpy {
        id: cardSpy
        target: testCase.supervisor
        signalName: "actionReady"
    }

    function messageId(index) {
        return "5d1e2f3a-4b5c-4d6e-8f70-" + String(800000000000 + index)
    }

    function initTestCase() {
        AssistantTest.addConversation(longId, "Thirty messages", "text", "2026-12-15T10:00:00.000Z")
        for (let index = 0; index < 30; ++index)
            AssistantTest.appendMessage(longId, messageId(index), index % 2 === 0 ? "user" : "assistant",
                                        index === 0 ? "<i>&\nsecond line" : "Message " + index + " of the thread")
        mediaId = AssistantTest.addMediaConversation()
        Tolvar.signIn("demo@zarnith.example", "demo-password", false)
        tryCompare(Tolvar, "signedIn", true, 30000)
        tryVerify(() => supervisor.loaded && supervisor.conversationReady && !supervisor.busy, 30000)
    }

    function cleanupTestCase() {
        Tolvar.signOut()
    }

    function cleanup() {
        AssistantTest.setReadPageSize(50)
    }

    function openPage(id) {
        const page = createTemporaryObject(pageComponent, testCase, {width: testCase.width, height: testCase.height})
        verify(page)
        supervisor.openConversation(id)
        tryVerify(() => supervisor.conversationId === id && supervisor.conversationReady && !supervisor.busy, 30000)
        const transcript = findChild(page, "supervisorTranscript")
        tryVerify(() => transcript.count > 0 && transcript.visible, 30000)
        rendered(page)
        return page
    }

    function transcriptOf(page) {
        return findChild(page, "supervisorTranscript")
    }

    // The row of that message with its foot in view; the view stops following the newest message.
    function shownRow(page, id, index) {
        page.followLatest = false
        const transcript = transcriptOf(page)
        tryVerify(() => {
            transcript.positionViewAtIndex(index, ListView.End)
            return findChild(transcript, "supervisorMessage-" + id) !== null
        }, 5000)
        rendered(transcript)
        return findChild(transcript, "supervisorMessage-" + id)
    }

    // The item scrolled to the middle of the transcript, drawn there.
    function reveal(page, item) {
        page.followLatest = false
        const transcript = transcriptOf(page)
        transcript.contentY = item.mapToItem(transcript.contentItem, 0, 0).y - transcript.height / 2
        rendered(transcript)
        return item
    }

    function appendReply(id) {
        AssistantTest.appendMessage(id, messageId(100 + appended), "assistant", "A reply arrived " + appended)
        ++appended
        const before = supervisor.messages.rowCount()
        supervisor.refresh()
        tryVerify(() => supervisor.messages.rowCount() === before + 1 && !supervisor.busy, 30000)
    }

    function test_followsTheNewestMessage() {
        const page = openPage(longId)
        const transcript = transcriptOf(page)
        const latest = findChild(page, "assistantLatest")
        verify(page.followLatest)
        tryVerify(() => transcript.atYEnd, 5000)
        verify(!latest.visible)
        appendReply(longId)
        tryVerify(() => transcript.atYEnd, 5000, "a new row keeps the end in view")

        // A wheel turn flicks the view at a share of its top speed, slowing down at its deceleration: four times the
        // top speed and sixteen times the deceleration reach as far in a quarter of the time.
        transcript.maximumFlickVelocity *= 4
        transcript.flickDeceleration *= 16

        // The user scrolls up by more than 100 px: following stops.
        mouseWheel(transcript, transcript.width / 2, transcript.height / 2, 0, 600)
        tryVerify(() => !transcript.moving, 5000)
        verify(!page.followLatest)
        verify(latest.visible)
        const resting = transcript.contentY
        appendReply(longId)
        wait(0)
        compare(transcript.contentY, resting, "new rows do not move the view")

        // A scroll that ends within 100 px of the end resumes following.
        mouseWheel(transcript, transcript.width / 2, transcript.height / 2, 0, -4000)
        tryVerify(() => !transcript.moving, 5000)
        verify(page.followLatest)
        verify(!latest.visible)

        mouseWheel(transcript, transcript.width / 2, transcript.height / 2, 0, 600)
        tryVerify(() => !transcript.moving && !page.followLatest, 5000)
        mouseClick(latest)
        verify(page.followLatest)
        tryVerify(() => transcript.atYEnd, 5000)
    }

    function test_olderMessagesDoNotJump() {
        AssistantTest.setReadPageSize(10)
        const page = openPage(longId)
        const transcript = transcriptOf(page)
        const older = findChild(page, "supervisorOlder")
        tryVerify(() => older.visible, 30000)
        tryVerify(() => transcript.atYEnd, 5000)
        transcript.positionViewAtBeginning()
        const rows = transcript.count
        mouseClick(older)
        verify(!page.followLatest)
        tryVerify(() => transcript.count > rows && !supervisor.busy, 30000)
        wait(0)
        verify(!transcript.atYEnd, "the older rows do not take the view to the end")
        verify(!page.followLatest)
    }

    function test_seenMessages() {
        const page = openPage(longId)
        const transcript = transcriptOf(page)
        tryVerify(() => transcript.atYEnd, 5000)
        const scan = findChild(page, "supervisorSeenScan")
        verify(scan.running)
        const lastRow = transcript.itemAtIndex(transcript.count - 1)
        verify(page.seenIds().indexOf(lastRow.message.id) >= 0)
        // A bottom edge 1 px below the view counts; 2 px does not.
        transcript.contentY = lastRow.y + lastRow.height - transcript.height - 1
        verify(page.seenIds().indexOf(lastRow.message.id) >= 0)
        transcript.contentY = lastRow.y + lastRow.height - transcript.height - 2
        verify(page.seenIds().indexOf(lastRow.message.id) < 0)

        page.voiceMode = true
        verify(!scan.running, "no scan in voice mode")
        page.voiceMode = false
        verify(scan.running)
        page.visible = false
        verify(!scan.running, "no scan while hidden")
    }

    function test_ownTextShownLiterally() {
        const page = openPage(longId)
        // The first stored message may lie before the loaded page: load until nothing is older. A refresh asked for
        // while a read is under way is dropped, so it is asked for again until the older page came.
        tryVerify(() => {
            if (supervisor.hasOlder && !supervisor.busy)
                supervisor.refresh(true)
            return !supervisor.hasOlder && !supervisor.busy
        }, 30000)
        // Scrolled to the top as the user would, which stops following: while the page follows, every change of the
        // content's height takes the view back to the end.
        const body = findChild(shownRow(page, messageId(0), 0), "assistantRichText-" + messageId(0))
        compare(body.getText(0, body.length), "<i>&\u2028second line")
        verify(body.text.indexOf("&lt;i&gt;&amp;") >= 0)
    }

    function test_messageMenuAndWorkflow() {
        const page = openPage(mediaId)
        const transcript = transcriptOf(page)
        const menu = findChild(page, "supervisorMessageMenu")
        const entry = key => menu.actions.find(action => action.key === key)
        transcript.positionViewAtBeginning()
        const own = findChild(transcript, "supervisorMessage-6c2e4f1a-9b3d-4e5f-8a6b-7c8d9e0f1c01")
        mouseClick(findChild(own, "supervisorMessageActions"))
        tryVerify(() => menu.opened)
        compare(entry("report").visible, false, "no report of one's own message")
        compare(entry("copy").enabled, true)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !menu.opened)

        const reply = shownRow(page, "6c2e4f1a-9b3d-4e5f-8a6b-7c8d9e0f1c02", 1)
        mouseClick(reveal(page, findChild(reply, "supervisorMessageActions")))
        tryVerify(() => menu.opened)
        compare(entry("report").visible ?? true, true)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !menu.opened)
        compare(findChild(reply, "supervisorTextBubble-6c2e4f1a-9b3d-4e5f-8a6b-7c8d9e0f1c02").visible, true)

        transcript.positionViewAtEnd()
        tryVerify(() => findChild(transcript, "supervisorMessage-6c2e4f1a-9b3d-4e5f-8a6b-7c8d9e0f1c05") !== null)
        const plan = findChild(transcript, "supervisorMessage-6c2e4f1a-9b3d-4e5f-8a6b-7c8d9e0f1c05")
        verify(findChild(plan, "supervisorWorkflow").visible)
        verify(findChild(plan, "supervisorOpenWorkflow").visible)
        verify(!findChild(plan, "supervisorOpenAgent").visible)
        plan.message = Object.assign({}, plan.message, {workflow: {version: 2, canBuild: true}})
        verify(!findChild(plan, "supervisorWorkflow").visible, "another version shows nothing")
        plan.message = Object.assign({}, plan.message, {workflow: {version: 1, canBuild: "yes", steps: []}})
        verify(findChild(plan, "supervisorWorkflow").visible)
        verify(!findChild(plan, "supervisorOpenWorkflow").visible, "truthy is not true")
    }

    function test_actionReview() {
        const page = openPage(mediaId)
        const transcript = transcriptOf(page)
        const dialog = findChild(page, "supervisorActionDialog")
        const reply = shownRow(page, "6c2e4f1a-9b3d-4e5f-8a6b-7c8d9e0f1c02", 1)
        supervisor.allowAI(false)
        tryVerify(() => !AssistantTest.consentSaving(supervisor), 10000)
        mouseClick(reveal(page, findChild(reply, "supervisorReviewAction")))
        tryVerify(() => dialog.opened, 30000)
        compare(dialog.title, "Change business hours")
        compare(findChild(dialog.contentItem, "supervisorActionStatus").text, "Waiting for your approval")
        const apply = findChild(dialog.contentItem, "supervisorApplyAction")
        verify(page.selectedCard.canApply === true)
        verify(!apply.enabled, "no consent: no apply")
        supervisor.allowAI(true)
        tryVerify(() => !AssistantTest.consentSaving(supervisor) && supervisor.consent, 10000)
        verify(apply.enabled)
        page.selectedCard = Object.assign({}, page.selectedCard, {canApply: undefined})
        verify(!apply.enabled, "canApply missing")
        page.selectedCard = Object.assign({}, page.selectedCard, {canApply: true, title: "", statusText: ""})
        compare(dialog.title, "Review settings")
        compare(findChild(dialog.contentItem, "supervisorActionStatus").text, page.selectedCard.state)
        verify(apply.enabled)

        AssistantTest.clearRequests()
        cardSpy.clear()
        const id = page.selectedCard.id
        mouseClick(apply)
        tryVerify(() => AssistantTest.requests("actions/" + id + "/decision").length === 1, 30000)
        // The decision's answer reads the card again for the dialog: the approval is over once it came and the
        // supervisor is idle. A card that came later opened the dialog of the next test's page over its transcript.
        tryVerify(() => cardSpy.count === 1 && !supervisor.busy, 30000, "the action's new state")
        compare(page.selectedCard.id, id)
        verify(dialog.opened, "the dialog stays open")
        dialog.close()
        supervisor.allowAI(false)
        tryVerify(() => !AssistantTest.consentSaving(supervisor), 10000)
    }
}
