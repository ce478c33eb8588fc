import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

// The strip above the composer on its own: shown only for a reply, an edit or files, the banner's title and quote, the
// separator between banner and files, removing a file, and the close button's request.
ChatTestCase {
    id: testCase
    name: "ComposerStrip"
    width: 900
    height: 400
    visible: true
    when: windowShown

    property var message: null

    Component {
        id: stripComponent
        ComposerStrip {
            width: 800
        }
    }
    Component {
        id: contentsComponent
        ChatMessageContentProxy {
            filterType: ChatMessageContentProxy.File
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(ChatTest.signIn())
        verify(ChatTest.peerSends("frank", "a line from <b>frank</b>"))
        tryVerify(() => (message = ChatTest.lastMessage("frank", false)) !== null, 15000)
    }

    function stripOf(properties) {
        const props = properties || {}
        props.contents = createTemporaryObject(contentsComponent, testCase)
        const strip = createTemporaryObject(stripComponent, testCase, props)
        verify(strip)
        return strip
    }

    function shown(strip, name) {
        return findChild(strip, name).visible
    }

    function test_shownFor_data() {
        return [
            { tag: "nothing", properties: {}, files: 0, shown: false, banner: false },
            { tag: "reply", properties: { replying: true }, files: 0, shown: true, banner: true },
            { tag: "edit", properties: { editing: true }, files: 0, shown: true, banner: true },
            { tag: "files", properties: {}, files: 1, shown: true, banner: false },
            { tag: "reply with files", properties: { replying: true }, files: 2, shown: true, banner: true }
        ]
    }

    function test_shownFor(data) {
        const props = data.properties
        props.composedMessage = message
        const strip = stripOf(props)
        for (let i = 0; i < data.files; ++i)
            strip.contents.addFiles([ChatTest.writeSample("text", "strip" + i + ".txt")])
        tryCompare(strip.contents, "count", data.files, 5000)
        // The file row takes its rows in at its next layout.
        tryCompare(findChild(strip, "selectedFiles"), "visible", data.files > 0 && data.shown, 5000)
        compare(strip.visible, data.shown)
        if (!data.shown)
            return
        compare(shown(strip, "composingBanner"), data.banner)
        compare(shown(strip, "selectedFiles"), data.files > 0)
        compare(shown(strip, "stripSeparator"), data.banner && data.files > 0)
        if (data.banner) {
            // The quoted text stays text.
            compare(findChild(strip, "bannerQuote").text, message.core.text)
            compare(findChild(strip, "bannerQuote").textFormat, Text.PlainText)
        }
    }

    function test_removeAFile() {
        const strip = stripOf({})
        strip.contents.addFiles([ChatTest.writeSample("text", "keep.txt"), ChatTest.writeSample("text", "drop.txt")])
        tryCompare(strip.contents, "count", 2, 5000)
        rendered(strip)
        const list = findChild(strip, "selectedFiles")
        tryVerify(() => list.itemAtIndex(1) !== null, 5000)
        mouseClick(findChild(list.itemAtIndex(1), "removeFileButton"))
        tryCompare(strip.contents, "count", 1, 5000)
        compare(strip.contents.getAll()[0].core.name, "keep.txt")
    }

    function test_close() {
        const strip = stripOf({ replying: true, composedMessage: message })
        const spy = createTemporaryObject(spyComponent, testCase, { target: strip, signalName: "closeRequested" })
        rendered(strip)
        mouseClick(findChild(strip, "stripCloseButton"))
        compare(spy.count, 1)
    }
}
