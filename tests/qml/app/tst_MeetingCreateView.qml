import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import Vorlane 1.0

// The meeting creation view on a stack of its own, over a page that records what the view asks of it: back
// pops, Create saves only what the page lets through, and the picker it pushes hands the participants back.
TestCase {
    id: testCase
    name: "MeetingCreateView"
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
        id: pageComponent
        Item {
            id: page
            property bool accepts: false
            property int checks: 0
            property ConferenceInfoGui createdConference: null
            signal addParticipantsValidated(var selectedParticipants)
            function validate(meeting) {
                ++checks
                return accepts
            }
            function abandonCreation(view) {}
            anchors.fill: parent
            Control.StackView {
                id: stack
                objectName: "stack"
                anchors.fill: parent
                initialItem: Item { objectName: "below" }
            }
        }
    }
    Component {
        id: viewComponent
        MeetingCreateView {}
    }

    function setUp(subject) {
        const page = createTemporaryObject(pageComponent, testCase)
        const stack = findChild(page, "stack")
        const meeting = createTemporaryObject(meetingComponent, testCase)
        meeting.core.subject = subject
        const view = stack.push(viewComponent, {"page": page, "stack": stack, "conferenceInfoGui": meeting},
                                Control.StackView.Immediate)
        return {page: page, stack: stack, meeting: meeting, view: view}
    }

    function test_backPops() {
        const s = setUp("Planung")
        compare(s.stack.depth, 2)
        mouseClick(findChild(s.view, "createBackButton"))
        tryCompare(s.stack, "depth", 1)
    }

    function test_createAsksThePageFirst_data() {
        return [{tag: "refused", accepts: false}, {tag: "accepted", accepts: true}]
    }
    function test_createAsksThePageFirst(data) {
        const s = setUp("Planung")
        s.page.accepts = data.accepts
        findChild(s.view, "createButton").clicked()
        compare(s.page.checks, 1)
        // A refused meeting stays in the view; an accepted one goes to the scheduler, which this one has none of.
        compare(s.stack.currentItem, s.view)
    }

    function test_thePickedParticipantsReachTheMeeting() {
        const s = setUp("Planung")
        findChild(s.view, "createMeetingForm").addParticipantsRequested()
        tryCompare(s.stack, "depth", 3)
        const picker = s.stack.currentItem
        compare(picker.objectName, "addParticipants")
        compare(picker.conferenceInfoGui, s.meeting)
        compare(picker.container, s.stack)
        picker.applied(["sip:anna@tolvar.test", "sip:ben@tolvar.test"])
        tryCompare(s.stack, "depth", 2)
        compare(s.stack.currentItem, s.view)
        compare(s.meeting.core.participantCount, 2)
    }
}
