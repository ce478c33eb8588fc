import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The message list of the social and live-chat pages: the keys of the rows in view, in list order, and the call to
// follow the newest message when rows come.
FrameTestCase {
    id: testCase
    name: "TolvarInboxMessages"
    width: 300
    height: 300
    visible: true
    when: windowShown

    Component {
        id: listComponent
        TolvarInboxMessages {
            width: 200
            height: 200
            spacing: 0
            delegate: Rectangle {
                required property var modelData
                required property int index
                readonly property string mid: "m" + modelData
                width: 200
                height: 50
            }
        }
    }

    SignalSpy {
        id: followSpy
        signalName: "followWanted"
    }

    function test_keysInView() {
        const list = createTemporaryObject(listComponent, testCase, {model: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9]})
        rendered(list)
        compare(list.keysInView(), ["m0", "m1", "m2", "m3"])
        list.contentY = 125
        // Rows whose bottom edge is in view: 3 (ends at 200) through 6 (ends at 350, within 325 + 1? no).
        compare(list.keysInView(), ["m2", "m3", "m4", "m5"])
        list.positionViewAtEnd()
        compare(list.keysInView(), ["m6", "m7", "m8", "m9"])
    }

    function test_anotherKeyProperty() {
        const list = createTemporaryObject(listComponent, testCase, {model: [0, 1], keyProperty: "index"})
        rendered(list)
        compare(list.keysInView(), ["0", "1"])
        compare(list.rowsInView().length, 2)
    }

    function test_newRowsAskToFollow() {
        const list = createTemporaryObject(listComponent, testCase, {model: [0]})
        followSpy.target = list
        followSpy.clear()
        list.model = [0, 1, 2]
        verify(followSpy.count > 0)
    }
}
