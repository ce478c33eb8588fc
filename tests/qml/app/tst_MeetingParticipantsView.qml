import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import Vorlane 1.0

// The meeting views' participant picker on a stack: back pops it, Apply waits for a choice and hands it on.
TestCase {
    id: testCase
    name: "MeetingParticipantsView"
    width: 600
    height: 900
    visible: true
    when: windowShown

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
    }

    Component {
        id: meetingComponent
        ConferenceInfoGui {}
    }
    Component {
        id: stackComponent
        Control.StackView {
            width: 500
            height: 800
            initialItem: Item { objectName: "below" }
        }
    }
    Component {
        id: pickerComponent
        MeetingParticipantsView {}
    }
    SignalSpy { id: appliedSpy; signalName: "applied" }

    function setUp() {
        const stack = createTemporaryObject(stackComponent, testCase)
        const meeting = createTemporaryObject(meetingComponent, testCase)
        const picker = stack.push(pickerComponent, {"conferenceInfoGui": meeting, "container": stack,
                                                    "overridenWidth": 400}, Control.StackView.Immediate)
        appliedSpy.clear()
        appliedSpy.target = picker
        return {stack: stack, picker: picker}
    }

    function test_backPops() {
        const s = setUp()
        mouseClick(findChild(s.picker, "pickerBackButton"))
        tryCompare(s.stack, "depth", 1)
        compare(appliedSpy.count, 0)
    }

    function test_applyHandsTheChoiceOn_data() {
        return [{tag: "none", addresses: [], enabled: false},
                {tag: "two", addresses: ["sip:anna@tolvar.test", "sip:ben@tolvar.test"], enabled: true}]
    }
    function test_applyHandsTheChoiceOn(data) {
        const s = setUp()
        const apply = findChild(s.picker, "applyParticipantsButton")
        s.picker.picker.selectedParticipants = data.addresses
        compare(s.picker.picker.selectedParticipantsCount, data.addresses.length)
        compare(apply.enabled, data.enabled)
        verify(findChild(s.picker, "pickerCountLine").text.indexOf(String(data.addresses.length)) >= 0)
        if (!data.enabled)
            return
        mouseClick(apply)
        compare(appliedSpy.count, 1)
        compare(appliedSpy.signalArguments[0][0].length, 2)
        // The view below pops the picker once it has taken the choice.
        compare(s.stack.depth, 2)
    }
}
