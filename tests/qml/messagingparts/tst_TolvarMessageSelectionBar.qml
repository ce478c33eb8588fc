import QtQuick
import QtTest
import Vorlane

// The bar over the selected messages: the count and its three requests.
TestCase {
    id: testCase
    name: "TolvarMessageSelectionBar"
    width: 600
    height: 100
    visible: true
    when: windowShown

    Component {
        id: barComponent
        TolvarMessageSelectionBar {
            width: 500
            count: 3
        }
    }

    SignalSpy {
        id: spy
    }

    function test_requests_data() {
        return [
            {tag: "forward", index: 1, signal: "forwardRequested"},
            {tag: "delete", index: 2, signal: "deleteRequested"},
            {tag: "cancel", index: 3, signal: "cancelled"}
        ]
    }

    function test_requests(data) {
        const bar = createTemporaryObject(barComponent, testCase)
        compare(bar.children[0].text, "3 selected")
        spy.target = bar
        spy.signalName = data.signal
        spy.clear()
        mouseClick(bar.children[data.index])
        compare(spy.count, 1)
    }
}
