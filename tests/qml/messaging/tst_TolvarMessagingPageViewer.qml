import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The messaging page's attachment viewer, save dialog and file picker over the business singleton signed in to
// the fake: paging through attachments of each kind, playback of a generated clip (or its error path without a
// sound device), opening through the desktop's handler, saving where the dialog says, and the draft's limit of
// five attachments; and what the emoji picker and the voice recorder hand to the draft.
PromptTestCase {
    id: testCase
    name: "TolvarMessagingPageViewer"
    width: 1200
    height: 820
    visible: true
    when: windowShown

    readonly property string picture: Qt.resolvedUrl("../../data/business/social/media/picture.png")
    property string clip: ""
    property string brokenVideo: ""
    property string archive: ""

    Component {
        id: pageComponent
        TolvarMessagingPage {}
    }

    UrlCatcher {
        id: opened
        schemes: ["file"]
    }

    Image {
        id: savedCopy
        visible: false
        asynchronous: false
        cache: false
    }

    function initTestCase() {
        if (!Tolvar.signedIn)
            Tolvar.signIn("demo@zarnith.example", "demo-password", false)
        tryVerify(() => Tolvar.signedIn && Tolvar.connected && Tolvar.rooms.length >= 4, 30000)
        clip = "file://" + PlayerTest.writeSine("Harbour briefing.wav", 75000, 0.3)
        brokenVideo = String(MediaTest.writeFile("walkthrough.mp4", "not a video", 256))
        archive = String(MediaTest.writeFile("bundle.zip", "PK", 256))
    }

    function cleanupTestCase() {
        Tolvar.signOut()
    }

    function makePage() {
        const page = createTemporaryObject(pageComponent, testCase,
                                           {sms: false, width: testCase.width, height: testCase.height})
        verify(page)
        page.selectRoom("303", "")
        tryCompare(page, "selectedTarget", "303", 15000)
        rendered(page)
        return page
    }

    function child(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function preview(page, files, index) {
        const viewer = child(page, "tolvarAttachmentViewer")
        page.previewAttachments(files.map(file => Tolvar.attachmentInfo(file)), index)
        tryCompare(viewer, "opened", true, 15000)
        return viewer
    }

    function close(viewer) {
        mouseClick(child(viewer.contentItem, "tolvarPreviewDone"))
        tryCompare(viewer, "visible", false, 15000)
    }

    function test_navigation() {
        const page = makePage()
        const viewer = preview(page, [picture, clip, archive], 1)
        const previous = child(viewer.contentItem, "tolvarPreviewPrevious")
        const next = child(viewer.contentItem, "tolvarPreviewNext")
        const counter = child(viewer.contentItem, "tolvarPreviewCounter")
        compare(counter.text, "2 / 3")
        compare(viewer.title, "Harbour briefing.wav")
        verify(previous.enabled && next.enabled)
        mouseClick(previous)
        compare(counter.text, "1 / 3")
        verify(!previous.enabled)
        compare(viewer.title, "picture.png")
        mouseClick(next)
        mouseClick(next)
        compare(counter.text, "3 / 3")
        verify(!next.enabled)
        close(viewer)

        // No name: the generic title.
        page.previewAttachments([{kind: "file", url: archive}], 0)
        tryCompare(viewer, "opened", true, 15000)
        compare(viewer.title, "Attachment preview")
        compare(child(viewer.contentItem, "tolvarAttachmentInfo").visible, false)
        close(viewer)
    }

    function test_kinds_data() {
        return [
            {tag: "image", file: "picture", image: true, video: false, playback: false, message: ""},
            {tag: "audio", file: "clip", image: false, video: false, playback: true,
             message: "Voice & audio\nHarbour briefing.wav"},
            {tag: "file", file: "archive", image: false, video: false, playback: false,
             message: "Open this attachment in your default app."},
            {tag: "broken video", file: "brokenVideo", image: false, video: true, playback: true,
             message: "This media could not be played. Open the file to try your default app."}
        ]
    }

    function test_kinds(data) {
        const page = makePage()
        const viewer = preview(page, [testCase[data.file]], 0)
        const image = child(viewer.contentItem, "tolvarFullImagePreview")
        const message = child(viewer.contentItem, "tolvarAttachmentMessage")
        compare(String(image.source) !== "", data.image)
        if (data.image)
            tryCompare(image, "status", Image.Ready, 15000)
        compare(child(viewer.contentItem, "tolvarAttachmentVideo").visible, data.video)
        compare(child(viewer.contentItem, "tolvarPlayAttachment").visible, data.playback)
        tryCompare(message, "visible", data.message.length > 0, 30000)
        if (data.message.length > 0)
            tryCompare(message, "text", data.message, 30000)
        verify(child(viewer.contentItem, "tolvarSaveAttachment").enabled)
        close(viewer)
    }

    function test_clipTime() {
        const page = makePage()
        const viewer = preview(page, [clip, picture], 0)
        const player = child(viewer, "tolvarAttachmentPlayer")
        const time = child(viewer.contentItem, "tolvarAttachmentTime")
        const media = viewer.media
        compare(child(viewer.contentItem, "tolvarAttachmentInfo").text, media.sizeText + " · " + media.formatText)
        // Loaded only once open: the clip's length before it plays.
        tryCompare(time, "text", "0:00 / 1:15", 30000)
        compare(player.position, 0)
        // The next attachment stops the player and leaves no source loaded.
        mouseClick(child(viewer.contentItem, "tolvarPreviewNext"))
        compare(String(player.source), "")
        close(viewer)
        compare(String(player.source), "")
    }

    function test_openAndSave() {
        const page = makePage()
        const viewer = preview(page, [archive, picture], 0)
        const status = child(viewer.contentItem, "tolvarAttachmentStatus")
        const save = viewer.saveDialog
        compare(save.objectName, "tolvarSaveAttachmentDialog")

        // An archive is not opened; saving stays the way out.
        mouseClick(child(viewer.contentItem, "tolvarOpenAttachment"))
        tryCompare(status, "text", "Use Save as to save this type of file.", 15000)
        verify(status.visible)
        // The next attachment clears the line; a picture reaches the desktop's handler.
        mouseClick(child(viewer.contentItem, "tolvarPreviewNext"))
        compare(status.visible, false)
        opened.clear()
        mouseClick(child(viewer.contentItem, "tolvarOpenAttachment"))
        tryCompare(opened, "opened", [picture], 15000)

        // Save as…: the dialog comes pre-filled; cancelled, nothing is written.
        mouseClick(child(viewer.contentItem, "tolvarSaveAttachment"))
        tryCompare(save, "visible", true, 15000)
        compare(String(save.sourceFile), picture)
        const suggestion = String(save.selectedFile)
        verify(suggestion.endsWith("/Saved attachments/picture.png"), suggestion)
        save.reject()
        tryCompare(save, "visible", false, 15000)
        compare(status.text, "")

        // Accepted: the file is written at the chosen place.
        mouseClick(child(viewer.contentItem, "tolvarSaveAttachment"))
        tryCompare(save, "visible", true, 15000)
        save.accept()
        tryCompare(status, "text", "Saved.", 30000)
        savedCopy.source = suggestion
        compare(savedCopy.status, Image.Ready)
        close(viewer)

        // An offer to save while the viewer is closed is dropped.
        Tolvar.requestAttachmentSave(picture)
        wait(0)
        verify(!save.visible)
    }

    function test_filePicker() {
        const page = makePage()
        const picker = child(page, "tolvarFilePicker")
        const limit = child(page, "tolvarAttachmentLimit")
        page.attachedFiles = [archive, picture, clip]
        mouseClick(child(page, "tolvarAttach"))
        tryCompare(picker, "visible", true, 15000)
        compare(picker.targetKey, "chat:303")
        compare(picker.title, "Attach files · Up to 5 files, 20 MB each")

        // Three more would make six: the limit dialog names what is left, nothing is added.
        picker.take([brokenVideo, archive, picture])
        tryCompare(limit, "visible", true, 15000)
        compare(limit.text, "Choose up to 2 more files. Nothing was added.")
        compare(page.attachedFiles.length, 3)
        limit.close()
        tryCompare(limit, "visible", false, 15000)

        // Two fit, in the dialog's order.
        picker.take([brokenVideo, picture])
        compare(page.attachedFiles, [archive, picture, clip, brokenVideo, picture])
        picker.reject()
        tryCompare(picker, "visible", false, 15000)

        // A choice coming back after the user moved to another conversation is dropped.
        page.attachedFiles = []
        picker.open()
        tryCompare(picker, "visible", true, 15000)
        page.selectRoom("304", "")
        tryCompare(page, "draftKey", "chat:304", 15000)
        picker.take([picture])
        compare(page.attachedFiles, [])
        picker.reject()
        page.selectRoom("303", "")
        tryCompare(page, "draftKey", "chat:303", 15000)
        compare(page.attachedFiles, [])
    }

    function test_emojiChoice() {
        const page = makePage()
        const composer = child(page, "tolvarComposer")
        const picker = child(page, "tolvarEmojiPicker")
        composer.text = "Hello world"
        composer.cursorPosition = 5
        mouseClick(child(page, "tolvarComposerEmoji"))
        tryCompare(picker, "visible", true, 15000)
        verify(!picker.reaction)
        // The cursor moves meanwhile; the emoji goes where it was when the picker opened.
        composer.cursorPosition = 0
        picker.chosen("🙂")
        compare(composer.text, "Hello🙂 world")
        verify(composer.activeFocus)
        picker.close()

        // From a message's react action: a reaction the server receives, the composer unchanged.
        MessagingTest.addReactableMessage("303", "g9", 22, "Keys are at the front desk")
        tryVerify(() => Tolvar.messages.some(row => String(row.id) === "g9"), 30000)
        const posts = MessagingTest.reactionPosts()
        picker.showFor("g9")
        tryCompare(picker, "visible", true, 15000)
        verify(picker.reaction)
        tryVerify(() => picker.cellsEnabled, 30000)
        picker.chosen("👍")
        tryVerify(() => MessagingTest.reactionPosts() === posts + 1, 30000)
        compare(composer.text, "Hello🙂 world")
        picker.close()
        tryCompare(Tolvar, "messageActionBusy", false, 30000)
        composer.text = ""
    }

    function test_voiceRecording() {
        const page = makePage()
        const recorder = child(page, "tolvarVoiceRecorder")
        const recording = () => {
            const file = Tolvar.voiceRecordingFile()
            Tolvar.saveAttachment(picture, file)
            tryVerify(() => ComposerTest.fileExists(file), 15000)
            return file
        }
        page.attachedFiles = []

        // Finished for the open draft: attached.
        let file = recording()
        recorder.fileReady(file, "chat:303")
        compare(page.attachedFiles, [String(file)])

        // Finished after the user moved on: deleted, in no draft.
        file = recording()
        recorder.fileReady(file, "chat:301")
        verify(!ComposerTest.fileExists(file))
        compare(page.attachedFiles.length, 1)

        // A sixth attachment: deleted too.
        page.attachedFiles = [archive, picture, clip, brokenVideo, archive]
        file = recording()
        recorder.fileReady(file, "chat:303")
        verify(!ComposerTest.fileExists(file))
        compare(page.attachedFiles.length, 5)
        page.attachedFiles = []
    }
}
