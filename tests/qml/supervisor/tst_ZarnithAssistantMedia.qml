import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The assistant's media cards and media preview over the supervisor's transfer object, signed in to the fake as the
// client's owner, whose storage serves the media: one fetch at a time, the size limit of automatic image previews,
// shared keys, eviction, shared-media links, and the preview's fetch, cancel, close and sizes.
PromptTestCase {
    id: testCase
    name: "ZarnithAssistantMedia"
    width: 1000
    height: 800
    visible: true
    when: windowShown

    readonly property var supervisor: Tolvar.supervisor
    readonly property var transfer: supervisor.transfer
    property int serial: 0

    Component {
        id: cardComponent
        ZarnithAssistantMedia {
            width: 400
        }
    }

    Component {
        id: previewComponent
        ZarnithAssistantPreview {}
    }

    Component {
        id: windowComponent
        Window {
            id: framing
            required property var transfer
            property alias dialog: framed
            visible: true
            ZarnithAssistantPreview {
                id: framed
                transfer: framing.transfer
            }
        }
    }

    SignalSpy {
        id: linkSpy
        signalName: "openLink"
    }

    function initTestCase() {
        Tolvar.signIn("demo@zarnith.example", "demo-password", false)
        tryCompare(Tolvar, "signedIn", true, 30000)
        tryVerify(() => supervisor.loaded && supervisor.conversationReady && !supervisor.busy, 30000)
    }

    function cleanupTestCase() {
        Tolvar.signOut()
    }

    function cleanup() {
        AssistantTest.release("")
        if (transfer.downloading !== "")
            transfer.cancelPreview()
        tryVerify(() => transfer.downloading === "", 10000)
    }

    // A fresh attachment id; ids made later sort higher.
    function newId() {
        ++serial
        return "7a000000-0000-4000-8000-" + String(100000000000 + serial * 1000 + Math.floor(Math.random() * 900))
    }

    function attachment(kind, size) {
        const id = newId()
        const served = AssistantTest.serveMedia(id, kind)
        const mime = {image: "image/jpeg", video: "video/mp4", audio: "audio/wav", pdf: "application/pdf"}[kind]
        const name = {image: "photo.jpg", video: "clip.mp4", audio: "tone.wav", pdf: "quote.pdf"}[kind]
        return {id: id, name: name, mime: mime, size: size === undefined ? served : size}
    }

    // Cards made one after the other stand side by side.
    function card(file, autoPreview) {
        const made = createTemporaryObject(cardComponent, testCase, {file: file, transfer: transfer,
                                                                     autoPreview: autoPreview ?? true,
                                                                     x: (serial % 2) * 450})
        verify(made)
        return made
    }

    // The "download" requests received, of one attachment id or of all.
    function downloads(id) {
        return Array.from(AssistantTest.requests("transport:download")).filter(body => !id || body.id === id)
    }

    function test_cardsFetchOneAfterTheOther() {
        AssistantTest.clearRequests()
        AssistantTest.hold("transport:download")
        const first = card(attachment("image"))
        const second = card(attachment("image"))
        const both = () => downloads(first.file.id).length + downloads(second.file.id).length
        tryVerify(() => both() === 1, 10000)
        verify(first.previewRequested !== second.previewRequested, "one card asked")
        const waiting = first.previewRequested ? second : first
        const fetching = first.previewRequested ? first : second
        verify(fetching.downloading)
        compare(findChild(waiting, "assistantMediaStatus").text, "Loading image…")
        AssistantTest.release("transport:download")
        tryVerify(() => first.localSource.length > 0 && second.localSource.length > 0, 10000)
        compare(both(), 2)
        tryCompare(findChild(first, "assistantInlineImage"), "status", Image.Ready, 10000)
    }

    function test_sizeLimitOfImages_data() {
        return [
            {tag: "25,000,000 bytes: fetched", size: 25000000, fetched: true},
            {tag: "25,000,001 bytes: waits", size: 25000001, fetched: false},
            {tag: "no size: fetched", size: 0, fetched: true}
        ]
    }

    function test_sizeLimitOfImages(data) {
        AssistantTest.clearRequests()
        const shown = card(attachment("image", data.size))
        if (data.fetched) {
            // Asked for; the transfer object applies its own checks to what arrives.
            tryVerify(() => shown.previewRequested && downloads(shown.file.id).length > 0, 10000)
            return
        }
        // Another card's fetch runs meanwhile: nothing holds the image back but its size.
        const video = card(attachment("video"))
        tryVerify(() => video.localSource.length > 0, 10000)
        verify(!shown.previewRequested)
        compare(findChild(shown, "assistantMediaStatus").text, "Loading image…")
        verify(!findChild(shown, "assistantMediaRetry").visible)
        compare(downloads(shown.file.id).length, 0)
        // Open still fetches it, by hand.
        mouseClick(findChild(shown, "assistantMediaOpen"))
        tryVerify(() => downloads(shown.file.id).length > 0, 10000)
        verify(findChild(shown, "assistantMediaSave").visible)
    }

    function test_oneKeyOneFetch() {
        AssistantTest.clearRequests()
        const file = attachment("image")
        const first = card(file)
        const second = card(file)
        tryVerify(() => first.localSource.length > 0 && second.localSource.length > 0, 10000)
        compare(downloads(file.id).length, 1)
        verify(first.previewRequested !== second.previewRequested || first.previewRequested)
    }

    function test_evictedPreviewOffersRetry() {
        // The lowest key of all: evicted first.
        const kept = {id: "00000000-0000-4000-8000-000000000001", name: "first.jpg", mime: "image/jpeg"}
        AssistantTest.serveMedia(kept.id, "image")
        const shown = card(kept)
        tryVerify(() => shown.localSource.length > 0, 10000)
        // Six more previews evict it, whatever earlier tests left; the card meets the eviction at once.
        for (let index = 0; index < 6 && shown.localSource.length > 0; ++index) {
            transfer.previewFile(attachment("image"))
            tryVerify(() => transfer.downloading === "", 10000)
        }
        compare(shown.localSource, "")
        compare(findChild(shown, "assistantMediaStatus").text, "Preview unavailable")
        const retry = findChild(shown, "assistantMediaRetry")
        verify(retry.visible)
        // The row places the button it has just shown at its next polish: clicked before, the press lands on
        // "Open file", which fetches the file without storing a preview.
        const open = findChild(shown, "assistantMediaOpen")
        tryVerify(() => retry.x + retry.width <= open.x, 5000, "the button has its place")
        mouseClick(retry)
        tryVerify(() => shown.localSource.length > 0, 10000)
        verify(!retry.visible)
    }

    function test_mediaLinkTakesTheFetchedKind() {
        const url = AssistantTest.servePublicMedia("a1b2c3d4e5f60718293a4b5c6d7e8f90")
        const shown = card({url: url, name: "Shared media", kind: "media"})
        compare(findChild(shown, "assistantMediaStatus").text, "Loading media…")
        tryVerify(() => shown.localSource.length > 0, 10000)
        compare(shown.kind, "image")
        compare(findChild(shown, "assistantMediaAddress").text, url)
        compare(findChild(shown, "assistantMediaOpen").label, "Open website")
    }

    function test_filesAndLinks() {
        const document = attachment("pdf", 2345678)
        const shown = card(document)
        compare(shown.kind, "file")
        verify(!findChild(shown, "assistantMediaArea").visible)
        compare(findChild(shown, "assistantMediaSize").text, "2.3 MB")
        verify(findChild(shown, "assistantMediaSave").visible)
        compare(findChild(shown, "assistantMediaOpen").label, "Open file")
        shown.file = {id: document.id, mime: "application/pdf", size: 20000}
        compare(findChild(shown, "assistantMediaOpen").label, "Open file")
        compare(findChild(shown, "assistantMediaSize").text, "20 KB", "not 0.0 MB")
        compare(findChild(shown, "assistantMediaName").text, "Attachment")

        const link = card({url: "https://www.example.com/terms", name: "Terms", kind: "file"})
        verify(!findChild(link, "assistantMediaSave").visible)
        verify(!findChild(link, "assistantMediaSize").visible)
        linkSpy.clear()
        linkSpy.target = link
        mouseClick(findChild(link, "assistantMediaOpen"))
        compare(linkSpy.count, 1)
        compare(linkSpy.signalArguments[0][0], "https://www.example.com/terms")
    }

    function test_offScreenCardAsksNothing() {
        AssistantTest.clearRequests()
        const shown = card(attachment("audio"), false)
        wait(0)
        verify(!shown.previewRequested)
        compare(downloads(shown.file.id).length, 0)
        shown.autoPreview = true
        tryVerify(() => shown.localSource.length > 0, 10000)
        compare(shown.duration(65432), "1:05")
        compare(shown.duration(3600000), "60:00")
    }

    function test_previewCancelsAnotherFetch() {
        AssistantTest.clearRequests()
        AssistantTest.hold("transport:download")
        const fetching = card(attachment("image"))
        tryVerify(() => fetching.downloading, 10000)
        const preview = createTemporaryObject(previewComponent, testCase, {transfer: transfer})
        const other = attachment("image")
        preview.showFile(other)
        verify(preview.opened || preview.visible)
        tryCompare(transfer, "downloading", other.id, 10000)
        verify(!fetching.downloading)
        verify(preview.downloading)
        compare(findChild(preview, "assistantPreviewClose").label, "Cancel preview")
        verify(!findChild(preview, "assistantPreviewOpen").enabled)

        // Closing during the fetch cancels it without a failure text.
        preview.close()
        tryCompare(transfer, "downloading", "", 10000)
        compare(transfer.mediaError, "")
        verify(!preview.opened)
        AssistantTest.release("transport:download")
    }

    function test_storedPreviewShowsAtOnce() {
        const file = attachment("image")
        const shown = card(file)
        tryVerify(() => shown.localSource.length > 0, 10000)
        AssistantTest.clearRequests()
        const preview = createTemporaryObject(previewComponent, testCase, {transfer: transfer})
        preview.showFile(file)
        compare(preview.localSource, shown.localSource)
        tryCompare(findChild(preview, "assistantFullImage"), "status", Image.Ready, 10000)
        compare(downloads(file.id).length, 0)
        compare(findChild(preview, "assistantMediaError").visible, false)
        verify(findChild(preview, "assistantPreviewSave").visible)
        verify(findChild(preview, "assistantPreviewOpen").visible)
        tryVerify(() => findChild(preview, "assistantPreviewSave").x >= findChild(preview, "assistantPreviewOpen").x + 32,
                  5000, "the buttons stand side by side")
        compare(findChild(preview, "assistantPreviewClose").label, "Close preview")
        compare(findChild(preview, "assistantPreviewSize").text, transfer.formatSize(file.size))
        const size = findChild(preview, "assistantPreviewSize")
        tryVerify(() => size.height > 0 && findChild(preview, "assistantFullImage").parent.y >= size.y + size.height,
                  5000, "the size text takes its room")
        preview.close()

        // A video: the playback row below the media area.
        const video = attachment("video")
        preview.showFile(video)
        tryVerify(() => preview.localSource.length > 0, 10000)
        const play = findChild(preview, "assistantPlayMedia")
        verify(play.visible)
        tryVerify(() => play.parent.y > findChild(preview, "assistantFullImage").parent.y + 50, 5000,
                  "the playback row has its place")
        compare(findChild(preview, "assistantPreviewHint").text, "Press Play to watch")
        preview.close()
    }

    function test_localPreviewOffersNoFileActions() {
        const shown = card(attachment("image"))
        tryVerify(() => shown.localSource.length > 0, 10000)
        AssistantTest.clearRequests()
        const preview = createTemporaryObject(previewComponent, testCase, {transfer: transfer})
        preview.showLocal({id: "draft", url: shown.localSource, name: "draft.jpg", mime: "image/jpeg",
                           sizeText: "2.3 MB · JPEG", size: 1})
        verify(preview.localPreview)
        tryCompare(findChild(preview, "assistantFullImage"), "status", Image.Ready, 10000)
        verify(!findChild(preview, "assistantPreviewRetry").visible)
        verify(!findChild(preview, "assistantPreviewOpen").visible)
        verify(!findChild(preview, "assistantPreviewSave").visible)
        compare(findChild(preview, "assistantPreviewSize").text, "2.3 MB · JPEG", "the size text wins")
        compare(downloads("draft").length, 0)
        preview.close()
    }

    function test_previewSize_data() {
        return [{tag: "500 x 400", width: 500, height: 400, dialogWidth: 468, dialogHeight: 368},
                {tag: "1200 x 900", width: 1200, height: 900, dialogWidth: 860, dialogHeight: 680}]
    }

    function test_previewSize(data) {
        const window = createTemporaryObject(windowComponent, null, {width: data.width, height: data.height,
                                                                       transfer: transfer})
        verify(window)
        window.dialog.showLocal({url: "", name: ""})
        tryVerify(() => window.dialog.opened, 5000)
        compare(window.dialog.width, data.dialogWidth)
        compare(window.dialog.height, data.dialogHeight)
        compare(findChild(window.dialog, "assistantPreviewClose").label, "Close preview")
        window.dialog.close()
    }
}
