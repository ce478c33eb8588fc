import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

// The single picture, animated picture and video of a message, laid out as the message content lays them out:
// what they show, what a press opens, and the cursor.
PromptTestCase {
    id: testCase
    name: "SingleFileViews"
    width: 800
    height: 800
    visible: true
    when: windowShown

    // The width of the message's content column.
    readonly property int messageWidth: 400
    // The file of the view made last.
    property string lastPath

    UrlCatcher {
        id: catcher
        schemes: ["file"]
    }

    MouseArea {
        id: bubble
        property int rightPresses: 0
        width: testCase.messageWidth
        height: 700
        acceptedButtons: Qt.RightButton
        onPressed: ++rightPresses
    }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: imageComponent
        ImageFileView {
            width: testCase.messageWidth
            cache: false
        }
    }
    Component {
        id: animatedComponent
        AnimatedImageFileView {
            width: testCase.messageWidth
            cache: false
        }
    }
    Component {
        id: videoComponent
        VideoFileView {
            width: Math.min(285, testCase.messageWidth)
            height: width
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(ChatTest.signIn())
    }

    function init() {
        catcher.clear()
        bubble.rightPresses = 0
        mouseMove(testCase, 790, 790)
    }

    function make(component, kind, name, width, height, extra) {
        const path = ChatTest.writeSample(kind, name, width || 0, height || 0, extra || 0)
        verify(path !== "")
        const view = createTemporaryObject(component, bubble, { contentGui: ChatTest.localFileContent(path) })
        verify(view)
        lastPath = path
        return view
    }

    function test_pictureIsTheThumbnail_data() {
        return [
            { tag: "landscape photo", width: 1000, height: 800, orientation: 1, portrait: false },
            { tag: "portrait photo", width: 600, height: 1400, orientation: 1, portrait: true },
            // Taken turned: the tag turns it upright.
            { tag: "orientation 6 stands upright", width: 800, height: 400, orientation: 6, portrait: true }
        ]
    }

    function test_pictureIsTheThumbnail(data) {
        const view = make(imageComponent, "jpeg", "photo-" + data.width + "-" + data.orientation + ".jpg",
                          data.width, data.height, data.orientation)
        verify(String(view.source).startsWith("image://thumbnail/"))
        tryCompare(view, "status", Image.Ready, 10000)
        verify(view.implicitWidth <= 285 && view.implicitHeight <= 345,
               view.implicitWidth + "×" + view.implicitHeight)
        compare(view.implicitHeight > view.implicitWidth, data.portrait)
        // Fitted to the message's width.
        compare(view.width, messageWidth)
        verify(view.paintedWidth <= messageWidth)
    }

    function test_animationPlaysItsFrames_data() {
        return [{ tag: "several frames", frames: 3, shown: true }, { tag: "one frame", frames: 1, shown: false }]
    }

    function test_animationPlaysItsFrames(data) {
        const view = make(animatedComponent, "gif", "anim-" + data.frames + ".gif", 120, 60, data.frames)
        compare(String(view.source) !== "", data.shown)
        if (!data.shown)
            return
        tryCompare(view, "status", Image.Ready, 5000)
        compare(view.frameCount, data.frames)
        verify(view.playing)
        tryVerify(() => view.currentFrame > 0, 5000)
    }

    function test_pressOpens_data() {
        return [
            { tag: "picture", component: imageComponent, kind: "jpeg", name: "press.jpg", width: 80, height: 60,
              extra: 1 },
            { tag: "animation", component: animatedComponent, kind: "gif", name: "press.gif", width: 60, height: 40,
              extra: 2 },
            { tag: "video", component: videoComponent, kind: "video", name: "press.mp4" }
        ]
    }

    function test_pressOpens(data) {
        const view = make(data.component, data.kind, data.name, data.width, data.height, data.extra)
        tryVerify(() => view.height > 0 && (view.status === undefined || view.status === Image.Ready), 10000)
        mouseMove(view, 10, 10)
        tryCompare(findChild(view, "pressArea"), "containsMouse", true, 5000)
        compare(ChatTextTest.overrideCursorShape(), Qt.PointingHandCursor)
        if (data.component === animatedComponent)
            compare(view.state, "hovered")

        // The right button belongs to the bubble.
        mouseClick(view, 10, 10, Qt.RightButton)
        compare(bubble.rightPresses, 1)
        compare(catcher.opened.length, 0)

        mousePress(view, 10, 10)
        tryCompare(catcher, "opened", ["file://" + lastPath], 5000)
        mouseRelease(view, 10, 10)
        // Each press opens once; the double click itself adds nothing.
        mouseDoubleClickSequence(view, 10, 10)
        tryCompare(catcher.opened, "length", 3, 5000)

        mouseMove(testCase, 790, 790)
        tryCompare(findChild(view, "pressArea"), "containsMouse", false, 5000)
        compare(ChatTextTest.overrideCursorShape(), -1)
    }

    function test_videoIsABlackSquare() {
        const view = make(videoComponent, "video", "square.mp4")
        compare(view.width, 285)
        compare(view.height, 285)
        compare(view.color, Qt.color("#000000"))
    }
}
