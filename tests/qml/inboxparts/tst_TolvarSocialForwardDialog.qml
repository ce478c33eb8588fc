import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// The social page's forward dialog: the destinations asked for on opening, nothing chosen for the operator, and
// the draft prepared for the destination picked.
TestCase {
    id: testCase
    name: "TolvarSocialForwardDialog"
    width: 800
    height: 600
    visible: true
    when: windowShown

    InboxServiceStub {
        id: stub
    }

    Component {
        id: dialogComponent
        TolvarSocialForwardDialog {
            service: stub
            messageIds: ["m1", "m2"]
        }
    }

    function test_pickAndPrepare() {
        stub.calls = []
        const dialog = createTemporaryObject(dialogComponent, testCase)
        dialog.open()
        tryCompare(dialog, "opened", true)
        compare(stub.named("loadForwardTargets"), ["loadForwardTargets:,false"])
        const prepare = findChild(dialog.contentItem, "socialPrepareForward")
        verify(!prepare.enabled, "nothing chosen yet")
        verify(findChild(dialog.contentItem, "socialNoDestinations").visible)
        dialog.entries = [{title: "Dana · Facebook", value: "t9", platform: "facebook"}]
        const choice = findChild(dialog.contentItem, "socialForwardChoice")
        tryCompare(choice, "currentIndex", -1)
        compare(choice.displayText, "Choose a conversation")
        choice.activated(0)
        verify(prepare.enabled)
        mouseClick(prepare)
        compare(stub.named("forwardTo"), ["forwardTo:t9,m1+m2"])
        tryCompare(dialog, "visible", false)
    }
}
