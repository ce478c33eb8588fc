import QtQuick
import QtTest
import UtilsCpp
import Vorlane 1.0
import VorlaneScripts
import SettingsTest

// The meeting form in both modes over meeting objects: the start, end and duration rules, the title and description,
// the time zone, the participants and the invitation switch.
PromptTestCase {
    id: testCase
    name: "MeetingForm"
    width: 600
    height: 900
    visible: true
    when: windowShown

    Component {
        id: meetingComponent
        ConferenceInfoGui {}
    }
    // qmllint disable unqualified
    Component {
        id: formComponent
        MeetingForm {
            width: 500
        }
    }
    // qmllint enable unqualified

    // The form is used on Wednesday 16 June 2027 at 08:00.
    function initTestCase() {
        ClockTest.setLocal(2027, 6, 16, 8, 0)
    }

    // Today (or `dayOffset` days later) at that time of day.
    function at(hour, min, sec, dayOffset) {
        const date = ClockTest.now()
        date.setDate(date.getDate() + (dayOffset || 0))
        date.setHours(hour, min, sec || 0, 0)
        return date
    }

    function clock(date) {
        return Qt.formatDateTime(date, "hh:mm:ss")
    }

    function meetingFrom(start, minutes) {
        const gui = createTemporaryObject(meetingComponent, testCase)
        gui.core.dateTime = start
        gui.core.duration = minutes
        return gui
    }

    function formOn(gui, creation) {
        const form = createTemporaryObject(formComponent, testCase, { "conferenceInfoGui": gui, "isCreation": creation })
        rendered(form)
        return form
    }

    function test_creationOpening_data() {
        return [
            { "tag": "afternoon", "start": [14, 37, 25], "end": "15:37:00", "label": "1h", "duration": 60 },
            { "tag": "half an hour before midnight", "start": [23, 30, 0], "end": "23:59:00", "label": "29mn",
              "duration": 29 },
            { "tag": "last minute of the day", "start": [23, 59, 30], "end": "23:59:00", "label": "", "duration": 0 }
        ]
    }

    // A new meeting holds whole minutes from its start, and an hour at most up to 23:59.
    function test_creationOpening(data) {
        const gui = meetingFrom(at(data.start[0], data.start[1], data.start[2]), 60)
        const form = formOn(gui, true)
        const meeting = gui.core
        compare(clock(meeting.dateTime), Qt.formatTime(new Date(0, 0, 0, data.start[0], data.start[1]), "hh:mm") + ":00")
        compare(clock(meeting.endDateTime), data.end)
        compare(meeting.duration, data.duration)
        compare(form.durationLabel.text, data.label)
        compare(form.dateBox.selectedDate.toDateString(), ClockTest.now().toDateString())
    }

    function test_creationRules_data() {
        return [
            { "tag": "a new start moves the end an hour later", "start": [10, 0], "end": "11:00:00", "days": 0 },
            { "tag": "a late start ends at 23:59", "start": [23, 10], "end": "23:59:00", "days": 0 },
            { "tag": "another day keeps the clock times", "start": null, "end": "15:00:00", "days": 3 }
        ]
    }

    function test_creationRules(data) {
        const gui = meetingFrom(at(14, 0), 60)
        const form = formOn(gui, true)
        const meeting = gui.core
        // A longer meeting chosen before is replaced by one hour.
        form.endPicker.selectedDateTime = at(16, 0)
        compare(meeting.duration, 120)
        if (data.start)
            form.startPicker.selectedDateTime = at(data.start[0], data.start[1])
        if (data.days) {
            form.endPicker.selectedDateTime = at(15, 0)
            form.dateBox.calendar.selectedDate = at(0, 0, 0, data.days)
        }
        compare(clock(meeting.endDateTime), data.end)
        compare(meeting.endDateTime.toDateString(), at(0, 0, 0, data.days).toDateString())
        compare(meeting.dateTime.toDateString(), at(0, 0, 0, data.days).toDateString())
    }

    function test_editRules_data() {
        return [
            { "tag": "a later start leaves the end", "start": [16, 0], "end": null, "endClock": "15:00:00",
              "duration": -60 },
            { "tag": "the end refuses times before the start", "start": [16, 0], "end": [15, 30],
              "endClock": "16:00:00", "duration": 0 },
            { "tag": "an earlier start leaves the end", "start": [13, 0], "end": null, "endClock": "15:00:00",
              "duration": 120 }
        ]
    }

    function test_editRules(data) {
        const gui = meetingFrom(at(14, 0), 60)
        const form = formOn(gui, false)
        const meeting = gui.core
        form.startPicker.selectedDateTime = at(data.start[0], data.start[1])
        if (data.end)
            form.endPicker.selectedDateTime = at(data.end[0], data.end[1])
        compare(clock(meeting.endDateTime), data.endClock)
        compare(meeting.duration, data.duration)
    }

    // Opening writes nothing: a meeting across midnight keeps its end and duration.
    function test_editOpeningKeepsTheMeeting() {
        const start = at(23, 0)
        const gui = meetingFrom(start, 90)
        const end = gui.core.endDateTime
        formOn(gui, false)
        compare(gui.core.dateTime.getTime(), start.getTime())
        compare(gui.core.endDateTime.getTime(), end.getTime())
        compare(gui.core.duration, 90)
    }

    // The hint is the field's own text, never the subject; typed text is written at each key.
    function test_title() {
        const gui = meetingFrom(at(10, 0), 60)
        const form = formOn(gui, true)
        const title = form.titleField
        compare(title.text, "Add a title")
        compare(gui.core.subject, "")
        title.forceActiveFocus()
        compare(title.text, "")
        keyClick(Qt.Key_P)
        keyClick(Qt.Key_L)
        compare(gui.core.subject, "pl")
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        compare(gui.core.subject, "")
        form.descriptionArea.forceActiveFocus()
        compare(title.text, "Add a title")
        compare(gui.core.subject, "")
        verify(!findChild(form, "titleSection").visible || form.isCreation)
        const editForm = formOn(meetingFrom(at(10, 0), 60), false)
        verify(!findChild(editForm, "titleSection").visible)
        verify(!findChild(editForm, "meetingKindRow").visible)
    }

    // Written when editing ends; Escape brings the stored text back.
    function test_description() {
        const gui = meetingFrom(at(10, 0), 60)
        gui.core.description = "Agenda"
        const form = formOn(gui, false)
        const area = form.descriptionArea
        compare(area.text, "Agenda")
        area.forceActiveFocus()
        area.text = "Changed"
        keyClick(Qt.Key_Escape)
        compare(area.text, "Agenda")
        verify(!area.activeFocus)
        compare(gui.core.description, "Agenda")
        area.forceActiveFocus()
        area.text = "Budget"
        keyClick(Qt.Key_Tab)
        verify(findChild(form, "addParticipantsButton").activeFocus)
        compare(area.text, "Budget")
        compare(gui.core.description, "Budget")
    }

    // Hidden until the zones are listed, then on the meeting's zone.
    function test_timeZone() {
        const gui = meetingFrom(at(10, 0), 60)
        const form = formOn(gui, true)
        const box = form.timeZoneBox
        tryVerify(() => box.visible, 30000)
        verify(box.currentIndex >= 0)
        compare(box.model.getIndex(gui.core.timeZoneModel), box.currentIndex)
    }

    // Removing the second row removes the second participant; the switch follows the meeting both ways.
    function test_participantsAndInvitations() {
        const gui = meetingFrom(at(10, 0), 60)
        gui.core.addParticipants(["sip:ann@meet.test", "sip:ben@meet.test", "sip:cid@meet.test",
                                  "sip:dan@meet.test", "sip:eve@meet.test"])
        const form = formOn(gui, true)
        const list = form.participantList
        tryCompare(list, "count", 5)
        fuzzyCompare(list.height, Utils.getSizeWithScreenRatio(250), 1)
        verify(findChild(form, "meetingParticipantScrollBar").visible)
        mouseClick(findChild(findChild(list, "meetingParticipant1"), "removeParticipantButton"))
        compare(gui.core.participantCount, 4)
        compare(gui.core.getParticipantAddressAt(0), "sip:ann@meet.test")
        compare(gui.core.getParticipantAddressAt(1), "sip:cid@meet.test")
        gui.core.clearParticipants()
        tryCompare(list, "height", 0)

        const invite = form.inviteSwitch
        verify(invite.checked)
        mouseClick(invite)
        compare(gui.core.inviteEnabled, false)
        gui.core.inviteEnabled = true
        verify(invite.checked)
    }

    function test_durationLabel_data() {
        return [
            { "tag": "an hour and a half", "end": [11, 30], "label": "1h30mn" },
            { "tag": "three quarters", "end": [10, 45], "label": "45mn" },
            { "tag": "none", "end": [10, 0], "label": "" }
        ]
    }

    function test_durationLabel(data) {
        const form = formOn(meetingFrom(at(10, 0), 60), false)
        form.endPicker.selectedDateTime = at(data.end[0], data.end[1])
        compare(form.durationLabel.text, data.label)
    }
}
