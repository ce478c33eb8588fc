import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts
import SettingsTest 1.0

// The file tile over local files (as the composer holds them) and over files that a peer sends through the
// stand-in's file server: its look and icon, the download veil, download, cancel and open on a press, the
// progress ring, and the override cursor.
PromptTestCase {
    id: testCase
    name: "FileView"
    width: 800
    height: 600
    visible: true
    when: windowShown

    UrlCatcher {
        id: catcher
        schemes: ["file"]
    }

    // What the tile lets through to the bubble beneath it.
    MouseArea {
        id: beneath
        property int rightPresses: 0
        property int leftClicks: 0
        width: 300
        height: 300
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: mouse => {
            if (mouse.button === Qt.RightButton)
                ++rightPresses
        }
        onClicked: mouse => {
            if (mouse.button === Qt.LeftButton)
                ++leftClicks
        }
    }

    // The file contents of a message, as a bubble lists them: the list renews a content once it was downloaded.
    Component {
        id: filesComponent
        ChatMessageContentProxy {
            filterType: ChatMessageContentProxy.File
        }
    }

    Component {
        id: tileComponent
        FileView {
            width: 95
            height: 95
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(ChatTest.signIn())
    }

    function init() {
        catcher.clear()
        beneath.rightPresses = 0
        beneath.leftClicks = 0
        mouseMove(testCase, 790, 590)
    }

    function tile(content, properties) {
        verify(content)
        const props = properties || {}
        props.contentGui = content
        const made = createTemporaryObject(tileComponent, beneath, props)
        verify(made)
        return made
    }

    function look(item) {
        const loaded = findChild(item, "thumbnailProvider").item
        return loaded ? loaded.objectName : ""
    }

    function local(kind, name, width, height, extra) {
        const path = ChatTest.writeSample(kind, name, width || 0, height || 0, extra || 0)
        verify(path !== "", name)
        return ChatTest.localFileContent(path)
    }

    // The file content of the newest message from the peer with a file of that name, as a bubble gets it.
    function fileOf(user, name) {
        let message = null
        tryVerify(() => (message = ChatTest.fileMessage(user, name)) !== null, 20000, name)
        const files = createTemporaryObject(filesComponent, testCase, { chatMessageGui: message })
        tryVerify(() => files.count > 0, 5000)
        return files.getChatMessageContentAtIndex(0)
    }

    // A file the peer sent.
    function received(user, kind, name, fetched, width, height) {
        const path = ChatTest.writeSample(kind, name, width || 0, height || 0, 0)
        verify(ChatTest.peerSendsFile(user, path, fetched))
        return fileOf(user, name)
    }

    function test_looks_data() {
        return [
            { tag: "pdf on a square card", kind: "pdf", name: "report.pdf", look: "defaultSquareView",
              icon: AppIcons.filePdf },
            { tag: "text on a square card", kind: "text", name: "minutes.txt", look: "defaultSquareView",
              icon: AppIcons.fileText },
            { tag: "other file on a square card", kind: "bytes", name: "data.bin", width: 300,
              look: "defaultSquareView", icon: AppIcons.file },
            { tag: "pdf on a row card", kind: "pdf", name: "report-row.pdf", square: false, look: "defaultView",
              icon: AppIcons.filePdf },
            { tag: "jpeg thumbnail", kind: "jpeg", name: "photo.jpg", width: 600, height: 400, look: "thumbnailImage",
              icon: AppIcons.fileImage },
            { tag: "jpeg thumbnail also without squares", kind: "jpeg", name: "photo-row.jpg", width: 60, height: 40,
              square: false, look: "thumbnailImage", icon: AppIcons.fileImage },
            { tag: "one-frame gif is still", kind: "gif", name: "still.gif", width: 40, height: 30, extra: 1,
              look: "thumbnailImage", icon: AppIcons.fileImage },
            { tag: "several-frame gif plays", kind: "gif", name: "moving.gif", width: 40, height: 30, extra: 3,
              look: "animatedImage", icon: AppIcons.file },
            { tag: "video", kind: "video", name: "clip.mp4", look: "thumbnailImage", icon: AppIcons.file }
        ]
    }

    function test_looks(data) {
        const item = tile(local(data.kind, data.name, data.width, data.height, data.extra),
                          data.square === false ? { showAsSquare: false } : {})
        tryCompare(findChild(item, "thumbnailProvider"), "status", Loader.Ready, 5000)
        compare(look(item), data.look)
        compare(String(item.imageSource), String(data.icon))
        const loaded = findChild(item, "thumbnailProvider").item
        if (data.look === "animatedImage") {
            tryCompare(loaded, "status", Image.Ready, 5000)
            compare(loaded.frameCount, 3)
            verify(loaded.playing)
        } else if (data.look === "thumbnailImage") {
            const video = findChild(loaded, "videoLayer")
            compare(video.visible, data.kind === "video")
            if (data.kind === "video") {
                // The black square with its play icon, never the file picture.
                compare(findChild(loaded, "image").status, Image.Null)
                verify(!findChild(loaded, "errorImage").visible)
            } else {
                const image = findChild(loaded, "image")
                tryCompare(image, "status", Image.Ready, 10000)
                verify(image.visible)
                verify(!findChild(loaded, "errorImage").visible)
                verify(!findChild(loaded, "loadingImageItem").visible)
            }
        } else {
            compare(findChild(loaded, "typeIcon").imageSource, data.icon)
            compare(findChild(loaded, "fileName").text, data.name)
        }
    }

    function test_sizes_data() {
        return [
            { tag: "square card formats", square: true, mib: 0, bytes: 1536, text: "1.5KB" },
            { tag: "row card counts bytes", square: false, mib: 0, bytes: 2048, text: "2048" },
            { tag: "past 32 bits on a square card", square: true, mib: 3072, text: "3GB" },
            { tag: "past 32 bits on a row card", square: false, mib: 3072, text: "3221225472" }
        ]
    }

    function test_sizes(data) {
        const content = data.mib > 0 ? local("sparse", "big-" + data.tag.length + ".bin", data.mib)
                                     : local("bytes", "small-" + data.bytes + ".bin", data.bytes)
        const item = tile(content, { showAsSquare: data.square })
        tryVerify(() => look(item) === (data.square ? "defaultSquareView" : "defaultView"), 5000)
        compare(findChild(findChild(item, "thumbnailProvider").item, "fileSizeText").text, data.text)
    }

    function test_progress_data() {
        return [
            { tag: "99.9 % reads 99", size: 1000, offset: 999, ring: true, text: "99%" },
            { tag: "below 1 % keeps name and size", size: 1000, offset: 5, ring: false },
            { tag: "half of 3 GiB", mib: 3072, offset: 1.5 * Math.pow(1024, 3), ring: true, text: "50%" },
            { tag: "size 0 never shows the ring", size: 0, offset: 0, ring: false }
        ]
    }

    function test_progress(data) {
        const content = data.mib ? local("sparse", "ring-big.bin", data.mib)
                                 : local("bytes", "ring-" + data.size + ".bin", data.size)
        const item = tile(content)
        tryVerify(() => look(item) === "defaultSquareView", 5000)
        content.core.fileOffset = data.offset
        item.isTransferring = true
        const card = findChild(item, "thumbnailProvider").item
        const ring = findChild(card, "progressBar")
        compare(ring.visible, data.ring)
        compare(findChild(card, "fileName").visible, !data.ring)
        compare(findChild(card, "fileSizeText").visible, !data.ring)
        if (data.ring)
            compare(ring.text, data.text)
    }

    function test_openOnPress_data() {
        return [{ tag: "square card", kind: "pdf", name: "open.pdf" },
                { tag: "thumbnail", kind: "jpeg", name: "open.jpg", width: 80, height: 60 }]
    }

    function test_openOnPress(data) {
        const path = ChatTest.writeSample(data.kind, data.name, data.width || 0, data.height || 0, 1)
        const item = tile(ChatTest.localFileContent(path))
        tryVerify(() => look(item) !== "", 5000)
        mousePress(item, 40, 40)
        tryCompare(catcher, "opened", ["file://" + path], 5000)
        mouseRelease(item, 40, 40)
        // The click the press composed goes on to the area beneath; the tile acted once.
        compare(beneath.leftClicks, 1)
        compare(catcher.opened.length, 1)
    }

    function test_rightPressReachesTheBubble() {
        const item = tile(local("pdf", "right.pdf"))
        tryVerify(() => look(item) !== "", 5000)
        mouseClick(item, 40, 40, Qt.RightButton)
        compare(beneath.rightPresses, 1)
        compare(catcher.opened.length, 0)
    }

    function test_cursorFollowsTheMouse() {
        const item = tile(local("pdf", "cursor.pdf"))
        tryVerify(() => look(item) !== "", 5000)
        compare(ChatTextTest.overrideCursorShape(), -1)
        mouseMove(item, 40, 40)
        tryCompare(findChild(item, "pressArea"), "containsMouse", true, 5000)
        compare(ChatTextTest.overrideCursorShape(), Qt.PointingHandCursor)
        // Downloaded: no veil.
        verify(!findChild(findChild(item, "thumbnailProvider").item, "downloadVeil").visible)
        mouseMove(testCase, 790, 590)
        tryCompare(findChild(item, "pressArea"), "containsMouse", false, 5000)
        compare(ChatTextTest.overrideCursorShape(), -1)

        // Gone while the mouse is over it: its cursor goes too.
        mouseMove(item, 40, 40)
        tryVerify(() => ChatTextTest.overrideCursorShape() === Qt.PointingHandCursor, 5000)
        item.destroy()
        tryVerify(() => ChatTextTest.overrideCursorShape() === -1, 5000)
    }

    function test_receivedFileDownloadsOnPress() {
        const content = received("erin", "jpeg", "holiday.jpg", false, 640, 480)
        const item = tile(content)
        // Not fetched yet: no local copy, so the generic card.
        tryVerify(() => look(item) === "defaultSquareView", 5000)
        compare(item.filePath, "")
        compare(String(item.imageSource), String(AppIcons.file))
        const card = findChild(item, "thumbnailProvider").item
        verify(!findChild(card, "downloadVeil").visible)
        mouseMove(item, 40, 40)
        tryVerify(() => findChild(card, "downloadVeil").visible, 5000)
        // The download icon takes the type icon's place in the band, off the name.
        compare(String(findChild(card, "typeIcon").imageSource), String(AppIcons.download))
        compare(findChild(card, "downloadVeil").children.length, 1)
        // A name breaks between words and after hyphens, not at any character.
        compare(findChild(card, "fileName").wrapMode, Text.Wrap)
        mousePress(item, 40, 40)
        mouseRelease(item, 40, 40)
        tryVerify(() => item.wasDownloaded, 20000)
        tryCompare(item, "isTransferring", false, 20000)
        tryVerify(() => look(item) === "thumbnailImage", 5000)
        compare(catcher.opened.length, 0)
    }

    // Without a download folder of the user's choice, files fetched on arrival land in the default one.
    function test_fetchedOnArrival() {
        const content = received("erin", "jpeg", "arrived.jpg", true, 320, 240)
        const item = tile(content)
        verify(item.wasDownloaded)
        verify(item.filePath.endsWith("/arrived.jpg"))
        tryVerify(() => look(item) === "thumbnailImage", 5000)
    }

    function test_pressDuringATransferOnlyCancels() {
        // Eight MiB move a chunk per core turn: the transfer lasts long enough to be pressed.
        const content = received("erin", "bytes", "archive.bin", false, 8 * 1024 * 1024)
        const item = tile(content)
        tryVerify(() => look(item) === "defaultSquareView", 5000)
        mousePress(item, 40, 40)
        mouseRelease(item, 40, 40)
        tryVerify(() => item.isTransferring, 20000)

        // A tile made now starts from the message's state and its offset: its press cancels.
        const late = tile(fileOf("erin", "archive.bin"), { x: 100 })
        verify(late.isTransferring)
        tryVerify(() => findChild(findChild(item, "thumbnailProvider").item, "progressBar").visible, 20000)
        mousePress(late, 40, 40)
        mouseRelease(late, 40, 40)
        tryCompare(item, "isTransferring", false, 20000)
        tryCompare(late, "isTransferring", false, 5000)
        verify(content.core.messageState !== VorlaneEnums.ChatMessageState.StateFileTransferInProgress)
        verify(!item.wasDownloaded)
        compare(catcher.opened.length, 0)
        // Back to the card with its veil: a press downloads again.
        tryVerify(() => look(item) === "defaultSquareView", 5000)
    }
}
