import QtQuick
import QtTest
import Vorlane

// The selectable text of the social and live-chat pages: markup stays text, the operator can select but not
// change it, and long text wraps within its width.
TestCase {
    id: testCase
    name: "TolvarInboxText"
    width: 300
    height: 200
    visible: true
    when: windowShown

    Component {
        id: textComponent
        TolvarInboxText {}
    }

    function test_plainAndReadOnly() {
        const text = createTemporaryObject(textComponent, testCase, {text: "<b>Carla</b> &amp; co"})
        compare(text.textFormat, TextEdit.PlainText)
        compare(text.text, "<b>Carla</b> &amp; co")
        verify(text.readOnly)
        verify(text.selectByMouse)
        compare(text.leftPadding, 0)
        compare(text.background, null)
        text.selectAll()
        compare(text.selectedText, "<b>Carla</b> &amp; co")
    }

    function test_wrapsAndKeepsToTheStart() {
        const text = createTemporaryObject(textComponent, testCase, {
                                               text: "A visitor from Lisbon asked about opening hours on Sunday",
                                               width: 120})
        verify(text.lineCount > 1)
        compare(text.effectiveHorizontalAlignment, TextEdit.AlignLeft)
        text.LayoutMirroring.enabled = true
        compare(text.effectiveHorizontalAlignment, TextEdit.AlignRight)
    }
}
