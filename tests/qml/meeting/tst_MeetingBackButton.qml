import QtQuick
import QtTest
import Vorlane 1.0

// The meeting views' back arrow: a 30-pixel icon button named for screen readers.
TestCase {
    id: testCase
    name: "MeetingBackButton"
    width: 200
    height: 200
    visible: true
    when: windowShown

    Component {
        id: buttonComponent
        MeetingBackButton {}
    }
    SignalSpy { id: clickSpy; signalName: "clicked" }

    function test_anIconButtonNamedForScreenReaders() {
        const button = createTemporaryObject(buttonComponent, testCase)
        clickSpy.target = button
        compare(button.text, "")
        verify(String(button.icon.source).length > 0)
        verify(button.Accessible.name.length > 0)
        mouseClick(button)
        compare(clickSpy.count, 1)
    }
}
