import QtQuick
import QtTest
import Vorlane 1.0

TestCase {
    id: testCase
    name: "ConferenceInfoGui"

    Component {
        id: meetingComponent
        ConferenceInfoGui {}
    }

    Component {
        id: zonesComponent
        TimeZoneProxy {}
    }

    function test_newMeetingFromQml() {
        const meeting = createTemporaryObject(meetingComponent, testCase).core
        compare(meeting.duration, 60)
        compare(meeting.haveModel, false)
        compare(meeting.inviteEnabled, true)
        compare(meeting.participantCount, 0)
        meeting.addParticipant("sip:a@meet.test")
        meeting.addParticipants(["sip:a@meet.test", "sip:b@meet.test"])
        compare(meeting.participantCount, 2)
        meeting.removeParticipant(0)
        compare(meeting.getParticipantAddressAt(0), "sip:b@meet.test")
        compare(meeting.participants[0].role, 1)
        meeting.duration = 90
        compare(meeting.endDateTime.getTime() - meeting.dateTime.getTime(), 90 * 60000)
        meeting.endDateTime = new Date(meeting.dateTime.getTime() + 30 * 60000)
        compare(meeting.duration, 30)
    }

    function test_timeZonesFromQml() {
        const zones = createTemporaryObject(zonesComponent, testCase)
        tryVerify(() => zones.count > 0, 30000)
        const meeting = createTemporaryObject(meetingComponent, testCase).core
        const index = zones.getIndex(meeting.timeZoneModel)
        verify(index >= 0)
        compare(zones.defaultIndex, index)
        verify(String(zones.getAt(index)).startsWith("(GMT"))
    }
}
