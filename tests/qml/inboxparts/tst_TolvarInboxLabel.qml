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
}
