import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

// The contents of a message as a bubble lays them out, over messages a peer sends through the stand-in: the single
// picture above the text, the file grid and its columns, emoji-only texts, and an animation within the message.
PromptTestCase {
    id: testCase
    name: "ChatMessageContent"
    width: 800
    height: 800
    visible: true
    when: windowShown

    property int sent: 0

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: contentComponent
        ChatMessageContent {
            width: 400
            maxWidth: 400
        }
    }
    Component {
        id: mirroredBubbleComponent
        ChatMessage {
            width: 700
            maxWidth: 500
            backgroundColor: DefaultStyle.main2_100
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
        }
    }
    Component {
        id: attachmentsComponent
        ChatMessageContentProxy {
            filterType: ChatMessageContentProxy.File
        }
    }
    Component {
        id: gridComponent
        ChatFilesGridLayout {}
    }
    Component {
        id: animationComponent
        AnimatedImageFileView {
            width: 300
            cache: false
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(ChatTest.signIn())
    }

    // The peer "frank" sends the files (sample descriptions) and the text; the content of bob's copy.
    function message(files, text, fetched) {
        const marker = text !== "" ? text : "files " + (++sent)
        const paths = files.map(file => ChatTest.writeSample(file.kind, marker.length + "-" + file.name,
                                                             file.width || 0, file.height || 0, file.extra || 0))
        verify(ChatTest.peerSendsFiles("frank", paths, text, fetched !== false))
        let gui = null
        if (text !== "")
            tryVerify(() => (gui = ChatTest.lastMessage("frank", false)) !== null && gui.core.utf8Text === text,
                      20000)
        else
            tryVerify(() => (gui = ChatTest.fileMessage("frank", marker.length + "-" + files[0].name)) !== null,
                      20000)
        const content = createTemporaryObject(contentComponent, testCase, { chatMessageGui: gui })
        verify(content)
        return content
    }

    function shown(content, name) {
        return findChild(content, name).visible
    }

    function test_pictureAboveItsText() {
        const content = message([{ kind: "jpeg", name: "above.jpg", width: 900, height: 600, extra: 1 }],
                                "the beach at noon")
        tryVerify(() => shown(content, "singleImageFile"), 10000)
        verify(!shown(content, "messageFilesList"))
        verify(!content.isOnlyEmojis)
        const picture = findChild(content, "singleImageFile")
        tryCompare(picture, "status", Image.Ready, 10000)
        const text = findChild(content, "messagesTextsList").itemAt(0)
        tryVerify(() => text.y >= picture.y + picture.height, 5000)
        verify(picture.width > 0 && picture.height > 0)
    }

    function test_fileGrids_data() {
        return [
            { tag: "two pictures", files: [{ kind: "jpeg", name: "a.jpg", width: 60, height: 40, extra: 1 },
                                          { kind: "jpeg", name: "b.jpg", width: 60, height: 40, extra: 1 }],
              tiles: 2, columns: 2 },
            { tag: "one document", files: [{ kind: "pdf", name: "terms.pdf" }], tiles: 1, columns: 1 },
            { tag: "one picture without a path", files: [{ kind: "jpeg", name: "later.jpg", width: 60, height: 40,
                                                          extra: 1 }], fetched: false, tiles: 1, columns: 1 }
        ]
    }

    function test_fileGrids(data) {
        const content = message(data.files, "", data.fetched)
        const grid = findChild(content, "messageFilesList")
        tryVerify(() => grid.visible && grid.itemCount === data.tiles, 10000)
        compare(grid.columns, data.columns)
        compare(content.filescontentProxy.count, data.tiles)
        for (const name of ["singleImageFile", "singleAnimatedImageFile", "singleVideoFile"])
            verify(!shown(content, name), name)
    }

    // Right to left, a one-line text under a grid of files starts at the bubble's start edge, inside its paddings,
    // with the grid above it.
    function test_oneLineTextUnderFilesRightToLeft() {
        const content = message([{ kind: "pdf", name: "Angebot.pdf" }, { kind: "pdf", name: "Lageplan.pdf" }],
                                "Bis morgen")
        const bubble = createTemporaryObject(mirroredBubbleComponent, testCase, { chatMessage: content.chatMessageGui })
        const inner = findChild(bubble, "chatBubble")
        const grid = findChild(bubble, "messageFilesList")
        tryVerify(() => grid.visible && grid.itemCount === 2 && grid.width > 0, 10000)
        const body = findChild(bubble, "textBody")
        tryVerify(() => body.visible && body.contentWidth > 0, 5000)
        waitForItemPolished(bubble)
        const box = item => ({ left: item.mapToItem(inner, 0, 0).x, right: item.mapToItem(inner, item.width, 0).x,
                               top: item.mapToItem(inner, 0, 0).y, bottom: item.mapToItem(inner, 0, item.height).y })
        const text = box(body)
        const files = box(grid)
        const inside = { left: inner.leftPadding, right: inner.width - inner.rightPadding }
        // The line itself: the body may be wider than its line.
        const lineRight = text.right
        const lineLeft = text.right - body.contentWidth
        verify(lineLeft >= inside.left - 1 && lineRight <= inside.right + 1,
               "the line lies from " + lineLeft + " to " + lineRight + " inside " + inside.left + " to " + inside.right)
        // At the start edge, the right one, as the grid is.
        verify(Math.abs(lineRight - inside.right) <= 1 && Math.abs(files.right - inside.right) <= 1,
               "the line ends at " + lineRight + ", the files at " + files.right + ", the start edge at " + inside.right)
        verify(text.top >= files.bottom - 1, "the text starts at " + text.top + ", above the files' end " + files.bottom)
    }

    function test_emojiOnly_data() {
        return [{ tag: "emoji", text: "😀 🎉", only: true }, { tag: "emoji and words", text: "😀 yes", only: false }]
    }

    function test_emojiOnly(data) {
        const content = message([], data.text)
        tryVerify(() => findChild(content, "messagesTextsList").count === 1, 10000)
        tryCompare(content, "isOnlyEmojis", data.only, 5000)
        // A message without files, voice or invitation makes none of their lists.
        compare(content.filescontentProxy, null)
        for (const name of ["filesLoader", "voicesLoader", "conferencesLoader"])
            verify(!findChild(content, name).active, name)
    }

    function test_columns_data() {
        return [
            { tag: "1", count: 1, columns: 1 }, { tag: "2", count: 2, columns: 2 }, { tag: "3", count: 3, columns: 3 },
            { tag: "4", count: 4, columns: 2 }, { tag: "5", count: 5, columns: 3 }, { tag: "7", count: 7, columns: 3 }
        ]
    }

    // The composer's attachments stand for a message's files here: the grid lays out any list of file contents.
    function test_columns(data) {
        const files = createTemporaryObject(attachmentsComponent, testCase)
        const paths = []
        for (let index = 0; index < data.count; ++index)
            paths.push(ChatTest.writeSample("pdf", "grid-" + index + ".pdf"))
        files.addFiles(paths)
        tryCompare(files, "count", data.count, 10000)
        const grid = createTemporaryObject(gridComponent, testCase, { maxWidth: 345, itemWidth: 95, proxyModel: files })
        tryCompare(grid, "itemCount", data.count, 5000)
        compare(grid.optimalColumns, data.columns)
    }

    function test_noTileFits() {
        const grid = createTemporaryObject(gridComponent, testCase, { maxWidth: 50, itemWidth: 95 })
        compare(grid.optimalColumns, 1)
    }

    function test_animationAtMostTheMessageWidth() {
        const content = message([{ kind: "gif", name: "moving-wide.gif", width: 1000, height: 600, extra: 2 }], "",
                                true)
        content.width = 300
        content.maxWidth = 300
        const view = findChild(content, "singleAnimatedImageFile")
        tryVerify(() => view.visible && view.status === Image.Ready, 10000)
        compare(view.frameCount, 2)
        tryVerify(() => view.paintedWidth > 0 && view.paintedWidth <= 300, 5000)
        fuzzyCompare(view.paintedHeight / view.paintedWidth, 0.6, 0.01)
        verify(!shown(content, "messageFilesList"))
    }
}
