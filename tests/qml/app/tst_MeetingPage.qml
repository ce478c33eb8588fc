import QtQuick
import QtTest
import SettingsTest 1.0
import UtilsCpp
import Vorlane 1.0

// The meeting page under the application object, over the registered default account of a domain that serves
// meetings: the default pane, creation with its checks and scheduler, details, editing and deletion.
FrameTestCase {
    id: testCase
    name: "MeetingPage"
    width: 1300
    height: 900
    visible: true
    when: windowShown

    SignalSpy { id: noticeSpy; signalName: "informationShown" }
    SignalSpy { id: loadingSpy; target: Navigation; signalName: "loadingRequested" }

    // qmllint disable unqualified
    Component {
        id: pageComponent
        MeetingPage {
            width: 1280
            height: 880
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }
    Component {
        id: catcherComponent
        UrlCatcher {
            schemes: ["file"]
        }
    }
    // qmllint enable unqualified

    // Days counted from Monday 27 December 2027 at 10:00, the day the page is used on: its week ends a year.
    function at(dayOffset, hour, min) {
        const date = ClockTest.now()
        date.setDate(date.getDate() + dayOffset)
        date.setHours(hour, min || 0, 0, 0)
        return date
    }

    function initTestCase() {
        ClockTest.setLocal(2027, 12, 27, 10, 0)
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => UtilsCpp.getMainWindow() !== null, 15000)
        noticeSpy.target = UtilsCpp.getMainWindow()
        verify(MeetingTest.signIn())
    }

    function init() {
        noticeSpy.clear()
        loadingSpy.clear()
    }

    function openPage() {
        const page = createTemporaryObject(pageComponent, testCase)
        withoutSlides(page.leftPanelStackView)
        withoutSlides(page.rightPanelStackView)
        tryVerify(() => page.listView && !page.listView.conferenceList.loading, 15000)
        rendered(page)
        return page
    }

    function list(page) {
        return page.listView.conferenceList
    }

    function rowWith(page, subject) {
        const meetings = list(page)
        for (let i = 0; i < meetings.count; ++i) {
            const gui = meetings.model.getAt(i)
            if (gui && gui.core && gui.core.subject === subject)
                return i
        }
        return -1
    }

    function lastNotice() {
        const args = noticeSpy.signalArguments[noticeSpy.count - 1]
        return args[0] + " / " + args[1]
    }

    function creationView(page) {
        page.editConference()
        tryVerify(() => !page.leftPanelStackView.busy, 5000)
        const view = page.leftPanelStackView.currentItem
        compare(view.objectName, "createConf")
        rendered(view)
        return view
    }

    // Only today's place listed: no empty text, but the default pane; a search without result hides the pane.
    function test_1_defaultPane() {
        const page = openPage()
        // Today's place comes with the list's first rows, after its loading state.
        tryCompare(list(page), "count", 1, 5000)
        verify(page.listHasNoItem)
        verify(page.showDefaultItem)
        verify(!findChild(page, "meetingEmptyText").visible)
        page.listView.searchBar.forceActiveFocus()
        findChild(page.listView.searchBar, "searchTextField").text = "nothing like this"
        tryCompare(list(page), "count", 0, 5000)
        verify(!page.showDefaultItem)
        verify(findChild(page, "meetingSearchRow").visible)
        compare(findChild(page, "meetingEmptyText").text, "No result…")
    }

    function test_2_creationChecks_data() {
        return [
            { "tag": "no title", "subject": "", "participants": ["ann"], "end": 1,
              "notice": "Error / Please fill the title and select at least one participant" },
            { "tag": "no participant, and no duration", "subject": "Plan", "participants": [], "end": 0,
              "notice": "Error / Please fill the title and select at least one participant" },
            { "tag": "no duration", "subject": "Plan", "participants": ["ann"], "end": 0,
              "notice": "Error / The end of the conference must be more recent than its beginning" }
        ]
    }

    // Each refusal keeps the view and saves nothing.
    function test_2_creationChecks(data) {
        const page = openPage()
        const view = creationView(page)
        const meeting = view.conferenceInfoGui.core
        meeting.subject = data.subject
        meeting.resetParticipants(data.participants.map(user => MeetingTest.address(user)))
        if (!data.end)
            view.form.endPicker.selectedDateTime = view.form.startPicker.selectedDateTime
        mouseClick(findChild(view, "createButton"))
        compare(noticeSpy.count, 1)
        compare(lastNotice(), data.notice)
        compare(loadingSpy.count, 0)
        compare(page.leftPanelStackView.currentItem, view)
    }

    // The loading popup, then the success notice; the list selects the new meeting; its details offer editing.
    function test_3_createAndDetails() {
        const page = openPage()
        const view = creationView(page)
        const meeting = view.conferenceInfoGui.core
        view.form.titleField.forceActiveFocus()
        keyClick(Qt.Key_R)
        keyClick(Qt.Key_E)
        keyClick(Qt.Key_V)
        compare(meeting.subject, "rev")
        view.form.startPicker.selectedDateTime = at(2, 10)
        view.form.dateBox.calendar.selectedDate = at(2, 10)
        // The picker replaces the participants.
        mouseClick(findChild(view, "addParticipantsButton"))
        tryVerify(() => !page.leftPanelStackView.busy, 5000)
        const picker = page.leftPanelStackView.currentItem
        compare(picker.objectName, "addParticipants")
        compare(picker.width, page.leftPanelStackView.width)
        verify(!findChild(picker, "applyParticipantsButton").enabled)
        compare(findChild(picker, "pickerCountLine").text, "0 selected participants")
        page.addParticipantsValidated([MeetingTest.address("ann")])
        tryVerify(() => !page.leftPanelStackView.busy, 5000)
        compare(page.leftPanelStackView.currentItem, view)
        compare(meeting.participantCount, 1)

        mouseClick(findChild(view, "createButton"))
        compare(loadingSpy.count, 1)
        compare(loadingSpy.signalArguments[0][1], "Creation in progress…")
        tryVerify(() => noticeSpy.count > 0, 20000)
        compare(lastNotice(), "New meeting / Meeting successfully created")
        compare(page.leftPanelStackView.depth, 1)
        tryVerify(() => rowWith(page, "rev") >= 0, 15000)
        tryVerify(() => page.selectedConference && page.selectedConference.core
                  && page.selectedConference.core.subject === "rev", 15000)
        // The selection may replace the details again: the check reads the current ones.
        tryVerify(() => {
            const shown = page.rightPanelStackView.currentItem
            const edit = shown && shown.objectName === "meetingDetail" ? findChild(shown, "editMeetingButton") : null
            return edit !== null && edit.visible
        }, 5000)
        const detail = page.rightPanelStackView.currentItem
        verify(findChild(detail, "joinMeetingButton").visible)

        mouseClick(findChild(detail, "shareMeetingButton"))
        compare(lastNotice(), "Saved / Meeting URI copied")

        // Export writes the calendar file and hands it to the desktop.
        const catcher = createTemporaryObject(catcherComponent, testCase)
        mouseClick(findChild(detail, "exportIcsButton"))
        tryVerify(() => catcher.opened.length === 1, 5000)
        verify(catcher.opened[0].endsWith("/conference.ics"), catcher.opened[0])
    }

    // A title change shows at once and Back reverts it; Save reports the update and returns to the details.
    function test_4_edit() {
        const page = openPage()
        const row = rowWith(page, "rev")
        verify(row >= 0)
        list(page).selectIndex(row)
        tryCompare(page.rightPanelStackView.currentItem, "objectName", "meetingDetail", 5000)
        page.editConference(page.selectedConference)
        tryVerify(() => !page.rightPanelStackView.busy, 5000)
        const edit = page.rightPanelStackView.currentItem
        compare(edit.objectName, "editConf")
        verify(!page.listView.enabled)
        edit.titleField.forceActiveFocus()
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_X)
        compare(page.selectedConference.core.subject, "revx")
        mouseClick(findChild(edit, "editBackButton"))
        // The stored values come back from the library.
        tryCompare(page.selectedConference.core, "subject", "rev", 5000)
        tryVerify(() => !page.rightPanelStackView.busy, 5000)
        compare(page.rightPanelStackView.currentItem.objectName, "meetingDetail")

        page.editConference(page.selectedConference)
        tryVerify(() => !page.rightPanelStackView.busy, 5000)
        const again = page.rightPanelStackView.currentItem
        again.titleField.forceActiveFocus()
        keyClick(Qt.Key_End)
        keyClick(Qt.Key_S)
        mouseClick(findChild(again, "editSaveButton"))
        tryVerify(() => noticeSpy.count > 0, 20000)
        compare(lastNotice(), "Saved / Meeting updated")
        tryCompare(page.rightPanelStackView.currentItem, "objectName", "meetingDetail", 5000)
        tryVerify(() => rowWith(page, "revs") >= 0, 15000)

        // Join opens the calls window's waiting room for that meeting.
        tryVerify(() => !page.rightPanelStackView.busy, 5000)
        const detail = page.rightPanelStackView.currentItem
        const window = UtilsCpp.getOrCreateCallsWindow()
        const setUp = createTemporaryObject(spyComponent, testCase, { "target": window,
                                                                      "signalName": "setUpConferenceRequested" })
        mouseClick(findChild(detail, "joinMeetingButton"))
        compare(setUp.count, 1)
        compare(setUp.signalArguments[0][0].core.subject, "revs")
        tryVerify(() => window.visible, 5000)
        window.visible = false
    }

    // Cancel in the loading popup abandons the creation: the view closes, no notice follows, nothing is listed.
    function test_6_cancelCreation() {
        const page = openPage()
        const view = creationView(page)
        const meeting = view.conferenceInfoGui.core
        meeting.subject = "dropped"
        meeting.resetParticipants([MeetingTest.address("ann")])
        const saved = createTemporaryObject(spyComponent, testCase, { "target": meeting, "signalName": "dataSaved" })
        mouseClick(findChild(view, "createButton"))
        compare(loadingSpy.count, 1)
        loadingSpy.signalArguments[0][3]()
        tryVerify(() => !page.leftPanelStackView.busy && page.leftPanelStackView.depth === 1, 5000)
        saved.wait(15000)
        // A meeting received afterwards reloads the list: the abandoned one is not in it.
        MeetingTest.addMeetings([{ "id": "after", "subject": "After", "start": at(5, 9), "duration": 30 }])
        tryVerify(() => rowWith(page, "After") >= 0, 15000)
        compare(rowWith(page, "dropped"), -1)
        compare(noticeSpy.count, 0)
    }

    function test_5_deletion_data() {
        return [
            { "tag": "the peer's meeting", "subject": "Ann's review", "buttons": ["Delete", "Back"] },
            { "tag": "my future meeting", "subject": "revs", "buttons": ["Cancel and delete", "Delete only", "Back"] }
        ]
    }

    // The dialog offers cancelling for the user's own meeting only; its first button removes the row.
    function test_5_deletion(data) {
        if (data.subject === "Ann's review")
            MeetingTest.addMeetings([{ "id": "anns", "subject": data.subject, "start": at(4, 9), "duration": 30,
                                       "organizer": "ann", "participants": ["me"] }])
        const page = openPage()
        tryVerify(() => rowWith(page, data.subject) >= 0, 15000)
        list(page).selectIndex(rowWith(page, data.subject))
        // The page builds the detail again whenever the selected meeting's object changes (a reload of the list):
        // the detail is looked up each time.
        const shownDetail = () => {
            const item = page.rightPanelStackView.currentItem
            return item && item.objectName === "meetingDetail" ? item : null
        }
        const editButton = () => {
            const detail = shownDetail()
            return detail ? findChild(detail, "editMeetingButton") : null
        }
        tryVerify(() => editButton() !== null, 15000)
        // The organizer's answer comes later; the peer's meeting never shows the edit button.
        if (data.buttons.length === 3)
            tryVerify(() => editButton() !== null && editButton().visible, 15000)
        else
            verify(!editButton().visible)
        shownDetail().requestDeletion()
        const dialog = page.cancelAndDeleteConfDialog
        tryVerify(() => dialog.visible, 5000)
        const shown = []
        for (const name of ["cancelAndDeleteButton", "deleteOnlyButton", "dialogBackButton"]) {
            const button = findChild(dialog, name)
            if (button.visible)
                shown.push(button.text)
        }
        compare(shown, data.buttons)
        mouseClick(findChild(dialog, data.buttons.length === 3 ? "cancelAndDeleteButton" : "deleteOnlyButton"))
        tryVerify(() => rowWith(page, data.subject) < 0, 15000)
    }

    // The meeting the user looks at stays selected, its details shown, when the day changes (the application's
    // date check at midnight), also where a restore of an earlier load of the list was still queued.
    function test_6b_selectionKeptOverANewDay() {
        MeetingTest.addMeetings([{ "id": "kept", "subject": "Kept", "start": at(3, 11), "duration": 30 }])
        const page = openPage()
        tryVerify(() => rowWith(page, "Kept") >= 0, 15000)
        list(page).selectIndex(rowWith(page, "Kept"))
        tryCompare(page.rightPanelStackView.currentItem, "objectName", "meetingDetail", 5000)
        ClockTest.advance(24 * 3600 * 1000)
        try {
            AppCpp.currentDateChanged()
            // Every queued restore of the list has run by the next frames.
            rendered(page)
            compare(list(page).selectedConference.core.subject, "Kept")
            const detail = page.rightPanelStackView.currentItem
            compare(detail.objectName, "meetingDetail")
            compare(detail.meeting.subject, "Kept")
        } finally {
            ClockTest.advance(-24 * 3600 * 1000)
        }
    }

    // A domain without meetings: the scheduler fails, the notice says so, and the entries stay for another try.
    function test_7_schedulingError() {
        const page = openPage()
        const view = creationView(page)
        const meeting = view.conferenceInfoGui.core
        meeting.subject = "Not served"
        meeting.resetParticipants([MeetingTest.address("ann")])
        MeetingTest.setFactoryAvailable(false)
        try {
            mouseClick(findChild(view, "createButton"))
            tryVerify(() => noticeSpy.count > 0, 20000)
            compare(lastNotice(), "Error / Failed to create meeting!")
            compare(page.leftPanelStackView.currentItem, view)
            verify(view.enabled)
            compare(meeting.subject, "Not served")
            compare(meeting.participantCount, 1)
        } finally {
            MeetingTest.setFactoryAvailable(true)
        }
    }
}
