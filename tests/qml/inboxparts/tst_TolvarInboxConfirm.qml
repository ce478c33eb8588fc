import QtQuick
import QtTest
import Vorlane

// The question dialog of the social page: the confirming button reports and closes, Cancel only closes.
TestCase {
    id: testCase
    name: "TolvarInboxConfirm"
    width: 800
    height: 600
    visible: true
    when: windowShown

    Component {
        id: confirmComponent
        TolvarInboxConfirm {
            title: "Delete this conversation for you?"
            text: "Nothing is unsent."
            confirmName: "probeConfirm"
        }
    }

    SignalSpy {
        id: confirmedSpy
        signalName: "confirmed"
    }

    function test_confirmAndCancel() {
        const confirm = createTemporaryObject(confirmComponent, testCase)
        confirmedSpy.target = confirm
        confirmedSpy.clear()
        confirm.open()
        tryCompare(confirm, "opened", true)
        const yes = findChild(confirm.contentItem, "probeConfirm")
        verify(yes)
        compare(yes.text, "Delete for me")
        mouseClick(yes)
        compare(confirmedSpy.count, 1)
        tryCompare(confirm, "visible", false)

        confirm.open()
        tryCompare(confirm, "opened", true)
        const buttons = findChild(confirm.contentItem, "probeConfirm").parent.children
        const cancel = Array.from(buttons).find(item => item.text === "Cancel")
        mouseClick(cancel)
        tryCompare(confirm, "visible", false)
        compare(confirmedSpy.count, 1, "Cancel confirms nothing")
    }
}
