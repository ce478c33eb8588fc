import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The messages of the open conversation: the ids of those in view, and the list kept where it is while a search
// is typed.
FrameTestCase {
    id: testCase
    name: "TolvarMessagingMessages"
    width: 600
    height: 400
    visible: true
    when: windowShown

    Component {
        id: listComponent
        TolvarMessagingMessages {
            width: 500
            height: 300
            spacing: 0
            delegate: Rectangle {
                required property int index
                readonly property var message: ({id: "m" + index})
                width: 500
                height: 100
            }
        }
    }

    function test_idsInViewAndFollowing() {
        const list = createTemporaryObject(listComponent, testCase, {model: 10})
        rendered(list)
        list.positionViewAtBeginning()
        compare(list.idsInView(), ["m0", "m1", "m2"])
        verify(list.following())
        list.searching = true
        verify(!list.following(), "a typed search keeps the list where it is")
        compare(list.dateAt("", 0), Tolvar.messageDate(""))
    }
}
