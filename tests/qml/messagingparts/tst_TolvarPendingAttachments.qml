import QtQuick
import QtTest
import Vorlane

// The draft's files in a row of cards: a card's preview and its remove button, by position.
TestCase {
    id: testCase
    name: "TolvarPendingAttachments"
    width: 600
    height: 200
    visible: true
    when: windowShown

    Component {
        id: rowComponent
        TolvarPendingAttachments {
            width: 500
            height: 112
            files: ["file:///tmp/a.png", "file:///tmp/b.pdf"]
        }
    }

    SignalSpy {
        id: spy
    }

    function test_previewAndRemove() {
        const row = createTemporaryObject(rowComponent, testCase)
        tryCompare(row, "count", 2)
        spy.target = row
        spy.signalName = "removeRequested"
        spy.clear()
        const remove = findChild(row, "tolvarRemoveAttachment-1")
        verify(remove)
        mouseClick(remove)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 1)
        spy.signalName = "previewRequested"
        spy.clear()
        mouseClick(findChild(row, "tolvarPendingAttachment-0"), 20, 60)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 0)
    }
}
