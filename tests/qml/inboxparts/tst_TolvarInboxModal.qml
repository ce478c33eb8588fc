import QtQuick
import QtTest
import Vorlane

// The dialog frame of the social and live-chat pages: the social page's wide, titled form and the live-chat
// page's sized one.
TestCase {
    id: testCase
    name: "TolvarInboxModal"
    width: 800
    height: 600
    visible: true
    when: windowShown

    Component {
        id: modalComponent
        TolvarInboxModal {
            title: "Delete for you?"
            contentItem: Item {
                implicitWidth: 200
                implicitHeight: 80
            }
        }
    }

    function test_prominent() {
        const modal = createTemporaryObject(modalComponent, testCase)
        modal.open()
        tryCompare(modal, "opened", true)
        compare(modal.width, 480)
        compare(modal.padding, 22)
        compare(modal.header.text, "Delete for you?")
        verify(modal.header.visible)
        modal.close()
    }

    function test_sizedByThePage() {
        const modal = createTemporaryObject(modalComponent, testCase, {prominent: false, width: 440})
        modal.open()
        tryCompare(modal, "opened", true)
        compare(modal.width, 440)
        compare(modal.padding, 12)
        modal.title = ""
        verify(!modal.header.visible, "no title, no heading")
        modal.close()
    }
}
