import QtQuick
import QtTest
import Vorlane

// The SMS conversation's "Send from" line: its drop-down's choice and a replaced list of numbers reported.
TestCase {
    id: testCase
    name: "TolvarSmsSenderRow"
    width: 600
    height: 200
    visible: true
    when: windowShown

    Component {
        id: rowComponent
        TolvarSmsSenderRow {
            width: 500
        }
    }

    SignalSpy {
        id: spy
    }

    function test_reports() {
        const row = createTemporaryObject(rowComponent, testCase)
        compare(row.children[0].text, "Send from")
        spy.target = row
        spy.signalName = "sendersReplaced"
        spy.clear()
        row.choice.model = [{senderId: "15551234567"}]
        verify(spy.count >= 1)
        spy.signalName = "chosen"
        spy.clear()
        row.choice.activated(0)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "15551234567")
    }
}
