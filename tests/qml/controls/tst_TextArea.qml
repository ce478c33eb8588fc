import QtQuick
import QtTest
import Vorlane 1.0

// The text area: placeholder, hover, background, and the rich-text display while encodings are pending and when
// they arrive. Without a started core no encoding arrives by itself: the tests hand the area its value objects.
TestCase {
    id: testCase
    name: "TextArea"
    width: 500
    height: 300
    visible: true
    when: windowShown

    Component {
        id: areaComponent
        TextArea {
            x: 20
            y: 20
            width: 300
            height: 80
            color: "black"
            placeholderText: "Write a message"
            background: Rectangle {
                objectName: "fill"
                anchors.fill: parent
                color: "lightgrey"
            }
        }
    }

    // An encoding's value object: its value arrives later.
    Component {
        id: encodingComponent
        QtObject {
            property var value
        }
    }

    Rectangle {
        id: elsewhere
        width: 10
        height: 10
        activeFocusOnTab: true
    }

    function make(properties) {
        return createTemporaryObject(areaComponent, testCase, properties || {})
    }

    function init() {
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
    }

    function test_placeholderHidesOnFocus() {
        const area = make()
        const placeholder = findChild(area, "placeholder")
        verify(placeholder.visible)
        compare(placeholder.x, area.leftPadding)
        compare(placeholder.y + placeholder.height / 2, area.height / 2)
        area.forceActiveFocus()
        compare(placeholder.visible, false)
        compare(area.text, "")
        elsewhere.forceActiveFocus()
        compare(placeholder.visible, true)
        area.text = "hello"
        compare(placeholder.visible, false)
    }

    function test_plainAreaKeepsItsColourAndNeverShowsTheOverlay() {
        const area = make({ text: "hello" })
        verify(Qt.colorEqual(area.color, "black"))
        verify(Qt.colorEqual(area.textAreaColor, "black"))
        // Without a started core the helper gives no value object.
        compare(area.encodeTextObj, null)
        compare(area.richFormatText, "")
        area.encodeTextObj = createTemporaryObject(encodingComponent, testCase, { value: "<b>hello</b>" })
        compare(area.richFormatText, "<b>hello</b>")
        compare(findChild(area, "formattedText").visible, false)
        mouseMove(area, area.width / 2, area.height / 2)
        tryCompare(area, "hovered", true)
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
        tryCompare(area, "hovered", false)
    }

    function test_hoverDisabled() {
        const area = make({ hoverEnabled: false, text: "hello" })
        mouseMove(area, area.width / 2, area.height / 2)
        compare(area.hovered, false)
        // Presses still reach the edit.
        mouseClick(area, area.width - 5, area.height / 2)
        tryCompare(area, "activeFocus", true)
        compare(area.cursorPosition, 5)
    }

    function test_tabLeavesTheArea() {
        const area = make({ text: "hi" })
        area.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        compare(area.text, "hi")
        compare(area.activeFocus, false)
        const bound = make({ text: "hi" })
        bound.KeyNavigation.tab = elsewhere
        bound.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        compare(bound.text, "hi")
        verify(elsewhere.activeFocus)
    }

    function test_backgroundFillsTheAreaBehindTheText() {
        const area = make()
        const fill = findChild(area, "fill")
        compare(fill.width, area.width)
        compare(fill.height, area.height)
        verify(fill.parent.z < 0)
        area.width = 420
        area.height = 150
        compare(fill.width, 420)
        compare(fill.height, 150)
    }

    function test_pendingEncodingKeepsCursorAndSelection() {
        const area = make({ displayAsRichText: true })
        const overlay = findChild(area, "formattedText")
        // The glyphs turn transparent; the overlay draws in the colour of completion.
        verify(Qt.colorEqual(area.color, "transparent"))
        verify(Qt.colorEqual(area.textAreaColor, "black"))
        verify(Qt.colorEqual(overlay.color, "black"))
        area.forceActiveFocus()
        keyClick(Qt.Key_H)
        keyClick(Qt.Key_I)
        compare(area.text, "hi")
        compare(overlay.visible, false)
        compare(area.cursorPosition, 2)
        keyClick(Qt.Key_Left)
        compare(area.cursorPosition, 1)
        keyClick(Qt.Key_Right, Qt.ShiftModifier)
        compare(area.selectedText, "i")
        area.selectAll()
        compare(area.selectedText, "hi")
    }

    function test_encodingShowsOnceItArrivesAndALateOneNever() {
        const area = make({ displayAsRichText: true, text: "first" })
        const overlay = findChild(area, "formattedText")
        const older = createTemporaryObject(encodingComponent, testCase)
        const newer = createTemporaryObject(encodingComponent, testCase)
        area.encodeTextObj = older
        compare(overlay.visible, false)
        older.value = "<p>first</p>"
        compare(overlay.visible, true)
        compare(overlay.text, "<p>first</p>")
        area.encodeTextObj = newer
        compare(overlay.visible, false)
        older.value = "<p>late</p>"
        compare(overlay.visible, false)
        newer.value = "<p>second</p>"
        compare(overlay.text, "<p>second</p>")
        compare(overlay.visible, true)
    }

    function test_placeholderColourFollowsTheTransparentText() {
        const area = make({ displayAsRichText: true })
        verify(Qt.colorEqual(findChild(area, "placeholder").color, "transparent"))
        const coloured = make({ displayAsRichText: true, placeholderTextColor: "grey" })
        verify(Qt.colorEqual(findChild(coloured, "placeholder").color, "grey"))
    }

    function test_settingRichTextLaterKeepsTheGlyphs() {
        const area = make({ text: "hello" })
        area.displayAsRichText = true
        verify(Qt.colorEqual(area.color, "black"))
        area.encodeTextObj = createTemporaryObject(encodingComponent, testCase, { value: "<p>hello</p>" })
        compare(findChild(area, "formattedText").visible, true)
    }
}
