import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp
import SettingsCpp
import SettingsTest 1.0

// The meeting-invitation card over calendar contents as the stand-in's scheduler sends them: state lines, the
// UTC offset, participants, the lower panel, Join, the calendar export and a description that stays text.
TestCase {
    id: testCase
    name: "ChatMessageInvitationBubble"
    width: 800
    height: 600
    visible: true
    when: windowShown

    UrlCatcher {
        id: catcher
        schemes: ["http", "https", "file"]
    }

    SignalSpy {
        id: eventSpy
        signalName: "mouseEvent"
    }

    Component {
        id: bubbleComponent
        ChatMessageInvitationBubble {}
    }

    property bool meetingsWereDisabled: false

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        meetingsWereDisabled = SettingsCpp.disableMeetingsFeature
    }

    function cleanupTestCase() {
        SettingsCpp.disableMeetingsFeature = meetingsWereDisabled
    }

    // The test account has no meeting server: meetings are turned on for the card's Join.
    function init() {
        catcher.clear()
        SettingsCpp.disableMeetingsFeature = false
    }

    function card(meeting) {
        const content = ChatTextTest.invitationContent("Planning", meeting || {})
        verify(content.core.isCalendar)
        const item = createTemporaryObject(bubbleComponent, testCase, { conferenceInfoGui: content.core.conferenceInfo })
        verify(item && item.conferenceInfo)
        return item
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    function test_utcOffset_data() {
        return [
            { tag: "five and a half hours east", zone: "Asia/Kolkata", offset: "UTC+5.5" },
            { tag: "UTC", zone: "UTC", offset: "UTC0" },
            { tag: "three hours west", zone: "America/Sao_Paulo", offset: "UTC-3" }
        ]
    }

    function test_utcOffset(data) {
        const item = card()
        ChatTextTest.setTimeZone(item.conferenceInfoGui, data.zone)
        const line = part(item, "timeLine").text
        verify(line.endsWith("(" + data.offset + ")"), line)
        const start = item.conferenceInfo.dateTime
        verify(line.indexOf(Qt.formatTime(start, "hh:mm")) >= 0, line)
    }

    function test_states_data() {
        return [
            { tag: "new", state: "new", line: "", join: true },
            { tag: "updated", state: "updated", line: "Meeting has been updated :", color: "warning_600", join: true },
            { tag: "cancelled", state: "cancelled", line: "Meeting has been cancelled :", color: "danger_500_main",
              join: false }
        ]
    }

    function test_states(data) {
        const item = card({ state: data.state, participants: ["sip:erik@quickcalls.test"] })
        const stateLine = part(item, "stateLine")
        compare(stateLine.visible, data.line !== "")
        if (data.line !== "") {
            compare(stateLine.text, data.line)
            verify(Qt.colorEqual(stateLine.color, DefaultStyle[data.color]), String(stateLine.color))
        }
        compare(part(item, "joinButton").visible, data.join)
    }

    function test_joinHiddenWhenMeetingsAreDisabled() {
        const item = card({ participants: ["sip:erik@quickcalls.test"] })
        verify(part(item, "joinButton").visible)
        SettingsCpp.disableMeetingsFeature = true
        compare(part(item, "joinButton").visible, false)
        verify(part(item, "participantsRow").visible)
        SettingsCpp.disableMeetingsFeature = false
        verify(part(item, "joinButton").visible)
    }

    function test_participants_data() {
        return [
            { tag: "one", addresses: ["sip:erik@quickcalls.test"], text: "1 participant" },
            { tag: "three", addresses: ["sip:erik@quickcalls.test", "sip:fay@quickcalls.test",
                                        "sip:gina@quickcalls.test"], text: "3 participants" }
        ]
    }

    function test_participants(data) {
        const item = card({ participants: data.addresses })
        compare(part(item, "participantCount").text, data.text)
    }

    function test_lowerPanel_data() {
        return [
            { tag: "neither description nor participants", description: "", participants: [], details: false },
            { tag: "description only", description: "Agenda", participants: [], details: true },
            { tag: "participants only", description: "", participants: ["sip:erik@quickcalls.test"], details: true }
        ]
    }

    function test_lowerPanel(data) {
        const item = card({ description: data.description, participants: data.participants })
        compare(part(item, "detailsControl").visible, data.details)
        compare(part(item, "participantsRow").visible, data.participants.length > 0)
        compare(part(item, "joinButton").visible && part(item, "participantsRow").visible, data.participants.length > 0)
    }

    function test_descriptionStaysText() {
        const item = card({ description: "<img src=http://example.org/x.png> see https://example.org/agenda" })
        const description = part(item, "description")
        tryVerify(() => description.text.length > 0, 15000)
        verify(description.text.indexOf("<img") < 0, description.text)
        verify(description.text.indexOf("&lt;img") >= 0, description.text)
        verify(description.text.indexOf("href=\"https://example.org/agenda\"") >= 0, description.text)
    }

    function test_descriptionLinksFollowTheAllowList() {
        const item = card({ description: "https://example.org/agenda" })
        const description = part(item, "description")
        tryVerify(() => description.linkAt(4, description.font.pixelSize / 2) === "https://example.org/agenda", 15000)
        mouseClick(description, 4, description.font.pixelSize / 2)
        tryCompare(catcher, "opened", ["https://example.org/agenda"], 15000)
    }

    function test_clicksOnTheDetailsReachTheHost() {
        const item = card({ description: "Agenda", participants: ["sip:erik@quickcalls.test"] })
        eventSpy.target = item
        eventSpy.clear()
        const details = part(item, "detailsControl")
        mouseClick(details, details.width / 2, details.height - 4, Qt.RightButton)
        tryCompare(eventSpy, "count", 1, 15000)
        compare(eventSpy.signalArguments[0][0].button, Qt.RightButton)
    }

    function test_dayBoxAndDate() {
        const start = new Date(2027, 2, 9, 14, 30)
        const item = card({ start: start, minutes: 45 })
        compare(part(item, "dayOfMonth").text, "9")
        compare(part(item, "longDate").text, start.toLocaleString(Qt.locale(), "dddd d MMMM yyyy"))
        compare(part(item, "weekday").text, "Tue")
        verify(part(item, "timeLine").text.startsWith("from 14:30 to 15:15 (UTC"), part(item, "timeLine").text)
    }

    function test_exportWritesTheCalendarFile() {
        const item = card({ participants: ["sip:erik@quickcalls.test"] })
        catcher.schemes = ["file"]
        mouseClick(part(item, "calendarPlusButton"))
        tryVerify(() => catcher.opened.length === 1, 15000)
        verify(String(catcher.opened[0]).endsWith("/conference.ics"), catcher.opened[0])
    }

    // The subject of the meeting the call window shows: in its waiting room, or handed to the window.
    function meetingIn(window) {
        const room = findChild(window.contentItem, "waitingRoom")
        const meeting = room && room.conferenceInfo ? room.conferenceInfo : window.conferenceInfo
        return meeting && meeting.core ? meeting.core.subject : ""
    }

    function test_joinOpensTheWaitingRoom() {
        const item = card({ participants: ["sip:erik@quickcalls.test"] })
        const join = part(item, "joinButton")
        mouseClick(join)
        const window = UtilsCpp.getOrCreateCallsWindow()
        verify(window)
        tryCompare(window, "visible", true, 15000)
        tryVerify(() => meetingIn(window) === "Planning", 15000)
        UtilsCpp.closeCallsWindow()
    }
}
