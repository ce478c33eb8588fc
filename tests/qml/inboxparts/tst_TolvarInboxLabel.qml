import QtQuick
import QtTest
import Vorlane

// The text of the social and live-chat pages shows what it is given, markup included, as plain text.
TestCase {
    id: testCase
    name: "TolvarInboxLabel"
    width: 300
    height: 100
    visible: true
    when: windowShown

    Component {
        id: labelComponent
        TolvarInboxLabel {}
    }

    function test_plainText() {
        const label = createTemporaryObject(labelComponent, testCase, {text: "<b>Carla</b> &amp; co"})
        compare(label.textFormat, Text.PlainText)
        compare(label.text, "<b>Carla</b> &amp; co")
        verify(label.implicitWidth > 0)
    }

    // The text keeps to the start of its line: the right in a mirrored layout.
    function test_startOfTheLine() {
        const label = createTemporaryObject(labelComponent, testCase, {text: "Harbour Bakery", width: 250})
        compare(label.effectiveHorizontalAlignment, Text.AlignLeft)
        label.LayoutMirroring.enabled = true
        compare(label.effectiveHorizontalAlignment, Text.AlignRight)
        const centred = createTemporaryObject(labelComponent, testCase, {text: "Yesterday", width: 250,
                                                                         horizontalAlignment: Text.AlignHCenter})
        centred.LayoutMirroring.enabled = true
        compare(centred.effectiveHorizontalAlignment, Text.AlignHCenter)
    }
}
