import QtQuick
import QtTest
import Vorlane 1.0
import SettingsCpp 1.0

// The meeting's waiting room on its own: buttons, pages and the requests it sends its host.
TestCase {
    id: testCase
    name: "WaitingRoom"
    visible: true
    when: windowShown
    width: 1100
    height: 640

    property bool videoSetting: true

    Component {
        id: roomComponent
        WaitingRoom {
            width: 1080
            height: 620
        }
    }
    Component {
        id: meetingComponent
        ConferenceInfoGui {}
    }
    SignalSpy { id: joinSpy; signalName: "joinConfRequested" }
    SignalSpy { id: cancelSpy; signalName: "cancelJoiningRequested" }
    SignalSpy { id: cancelAfterSpy; signalName: "cancelAfterJoinRequested" }

    function initTestCase() {
        videoSetting = SettingsCpp.videoEnabled
    }
    function cleanup() {
        SettingsCpp.videoEnabled = videoSetting
        joinSpy.clear()
        cancelSpy.clear()
        cancelAfterSpy.clear()
    }

    function room(properties) {
        const r = createTemporaryObject(roomComponent, testCase, properties || {})
        joinSpy.target = r
        cancelSpy.target = r
        cancelAfterSpy.target = r
        return r
    }
    function button(r, name) {
        return findChild(r, name)
    }

    function test_withoutMeetingTheSubjectIsEmpty() {
        const r = room()
        compare(findChild(r, "subject").text, "")
        const meeting = createTemporaryObject(meetingComponent, testCase)
        meeting.core.subject = "Quartalsplanung"
        r.conferenceInfo = meeting
        compare(findChild(r, "subject").text, "Quartalsplanung")
    }

    // The camera starts as the video setting says; without video the button is gone and nothing is sent.
    function test_cameraFollowsTheVideoSetting_data() {
        return [ { tag: "video on", video: true }, { tag: "video off", video: false } ]
    }
    function test_cameraFollowsTheVideoSetting(data) {
        SettingsCpp.videoEnabled = data.video
        const r = room()
        compare(r.localVideoEnabled, data.video)
        compare(button(r, "cameraButton").visible, data.video)
        if (data.video) {
            compare(button(r, "cameraButton").checked, false)
            mouseClick(button(r, "cameraButton"))
            compare(r.localVideoEnabled, false)
            compare(button(r, "cameraButton").checked, true)
        }
    }

    function test_microphoneTwiceRestoresIt() {
        const r = room()
        const micro = button(r, "microphoneButton")
        const preview = findChild(r, "preview")
        verify(r.microEnabled)
        mouseClick(micro)
        compare(r.microEnabled, false)
        verify(preview.mutedStatus)
        mouseClick(micro)
        verify(r.microEnabled)
        verify(!preview.mutedStatus)
    }

    function test_joinWithTheSettingsChecked() {
        const r = room()
        mouseClick(button(r, "settingsButton"))
        verify(r.settingsButtonChecked)
        mouseClick(button(r, "joinButton"))
        compare(r.settingsButtonChecked, false)
        compare(r.pageIndex, 1)
        compare(joinSpy.count, 1)
        // Never assigned: the address is empty and the host reports it.
        compare(joinSpy.signalArguments[0][0], "")
        verify(!button(r, "settingsButton").visible)
        verify(button(r, "speakerButton").visible)
        compare(findChild(r, "joiningIndicator").visible, true)

        mouseClick(button(r, "cancelJoiningButton"))
        compare(cancelAfterSpy.count, 1)
        compare(cancelSpy.count, 0)
        compare(r.pageIndex, 1)
    }

    function test_cancelBeforeJoining() {
        const r = room()
        mouseClick(button(r, "cancelButton"))
        compare(cancelSpy.count, 1)
        compare(joinSpy.count, 0)
        compare(r.pageIndex, 0)
    }
}
