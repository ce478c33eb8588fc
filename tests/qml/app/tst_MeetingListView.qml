import QtQuick
import QtTest
import SettingsCpp
import SettingsTest 1.0
import UtilsCpp
import Vorlane 1.0

// The meeting list under the application object over meetings stored for the registered default account: today's
// place, month and week headers, keys, the delete popup with its cancel right, the search and a reload.
FrameTestCase {
    id: testCase
    name: "MeetingListView"
    width: 500
    height: 900
    visible: true
    when: windowShown

    SignalSpy { id: deletionSpy; signalName: "meetingDeletionRequested" }

    // qmllint disable unqualified
    Component {
        id: listComponent
        MeetingListView {
            width: 420
            height: 880
        }
    }
    // qmllint enable unqualified

    // The list is looked at on Monday 27 December 2027: its week runs over the end of the month and of the year.
    function at(year, month, day, hour, min) {
        return new Date(year, month - 1, day, hour, min || 0, 0, 0)
    }

    function monthAbbreviation(date) {
        return Qt.formatDate(date, "MMM")
    }

    function initTestCase() {
        ClockTest.setLocal(2027, 12, 27, 9, 0)
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(MeetingTest.signIn())
        MeetingTest.addMeetings([
            { "id": "mine", "subject": "Planning", "start": at(2027, 12, 31, 9), "duration": 60,
              "participants": ["ann"] },
            { "id": "peers", "subject": "Review by Ann", "start": at(2028, 1, 1, 10), "duration": 30,
              "organizer": "ann", "participants": ["me"] },
            { "id": "cancelled", "subject": "Dropped", "start": at(2028, 1, 1, 15), "duration": 30,
              "cancelled": true },
            { "id": "later", "subject": "Next year's kick-off", "start": at(2029, 1, 31, 11), "duration": 45 }
        ])
    }

    function openList() {
        const list = createTemporaryObject(listComponent, testCase)
        tryVerify(() => !list.loading && list.count >= 5, 15000)
        rendered(list)
        return list
    }

    function rowOf(list, index) {
        list.positionViewAtIndex(index, ListView.Contain)
        const item = list.itemAtIndex(index)
        verify(item, "row " + index)
        return item
    }

    function visibleTexts(list, name) {
        const texts = []
        for (let i = 0; i < list.count; ++i) {
            const row = rowOf(list, i)
            const text = findChild(row, name)
            texts.push(text && text.visible ? text.text : "")
        }
        return texts
    }

    // Without a meeting today the placeholder stands first, is selected and carries the filled circle.
    function test_todaysPlace() {
        const list = openList()
        const placeholder = rowOf(list, 0)
        compare(placeholder.objectName, "meetingPlaceholder")
        compare(list.currentIndex, 0)
        verify(list.selectedConference !== null)
        compare(list.selectedConference.core, null)
        compare(list.haveCurrentDate, false)
        compare(findChild(placeholder, "meetingPlaceholderText").text, "No meeting for today")
        verify(findChild(placeholder, "meetingCard").visible)
        verify(Qt.colorEqual(findChild(placeholder, "meetingCard").color, DefaultStyle.main2_200))
        verify(Qt.colorEqual(findChild(placeholder, "meetingDayCircle").color, DefaultStyle.main1_500_main))
        compare(findChild(placeholder, "meetingDayNumber").text, UtilsCpp.toDateDayString(ClockTest.now()))
        compare(findChild(placeholder, "meetingDayNumber").text, "27")

        // A search hides it.
        list.searchBarText = "plan"
        tryCompare(list, "count", 1, 5000)
        compare(rowOf(list, 0).objectName, "meetingItem0")
        list.searchBarText = ""
        tryVerify(() => list.count >= 5, 5000)
    }

    // Today's week, clipped to December, is named once above today's place; the same week in January has a header
    // of its own; next year's month carries its year, this year's not; a day is named once.
    function test_headers() {
        const list = openList()
        const weeks = visibleTexts(list, "meetingWeekHeader")
        compare(weeks[0], "27-31 " + monthAbbreviation(at(2027, 12, 31, 9)))
        compare(weeks[1], "")
        compare(weeks[2], "1-2 " + monthAbbreviation(at(2028, 1, 1, 9)))
        compare(weeks[3], "")
        compare(weeks[4], "29-31 " + monthAbbreviation(at(2029, 1, 31, 9)))
        const month = index => list.model.data(list.model.index(index, 0), Qt.DisplayRole + 1)
        compare(month(0), Qt.formatDate(at(2027, 12, 27, 9), "MMMM"))
        compare(month(1), month(0))
        compare(month(2), Qt.formatDate(at(2028, 1, 1, 9), "MMMM yyyy"))
        compare(month(4), Qt.formatDate(at(2029, 1, 31, 11), "MMMM yyyy"))
        // The second meeting of a day has no date column.
        verify(findChild(rowOf(list, 2), "meetingDateColumn").visible)
        verify(!findChild(rowOf(list, 3), "meetingDateColumn").visible)
        compare(findChild(rowOf(list, 3), "meetingTimeLine").text, "Meeting canceled")
        compare(findChild(rowOf(list, 1), "meetingTimeLine").text, "09:00 - 10:00")
    }

    function test_keys() {
        const list = openList()
        list.forceActiveFocus()
        list.currentIndex = 0
        keyClick(Qt.Key_Up)
        compare(list.currentIndex, 4)
        compare(list.selectedConference.core.subject, "Next year's kick-off")
        keyClick(Qt.Key_Down)
        compare(list.currentIndex, 0)
        list.currentIndex = -1
        compare(list.selectedConference, null)
        keyClick(Qt.Key_Down)
        compare(list.currentIndex, 0)
    }

    function test_deletion_data() {
        return [
            { "tag": "my future meeting", "row": 1, "canCancel": true },
            { "tag": "the peer's meeting", "row": 2, "canCancel": false },
            { "tag": "a cancelled meeting", "row": 3, "canCancel": false }
        ]
    }

    // A left click on a cancelled meeting does nothing; a right click offers deletion with the cancel right.
    function test_deletion(data) {
        const list = openList()
        deletionSpy.target = list
        deletionSpy.clear()
        const row = rowOf(list, data.row)
        const area = findChild(row, "meetingCardArea")
        const before = list.currentIndex
        mouseClick(area)
        compare(list.currentIndex, data.row === 3 ? before : data.row)
        // The organizer check answers later.
        if (data.canCancel)
            tryVerify(() => row.canCancel, 5000)
        mouseClick(area, 20, 20, Qt.RightButton)
        const popup = findChild(list, "meetingDeletePopup")
        tryVerify(() => popup.opened, 5000)
        compare(popup.parent, area)
        mouseClick(findChild(popup.contentItem, "meetingDeleteButton") || popup.contentItem)
        compare(deletionSpy.count, 1)
        compare(deletionSpy.signalArguments[0][0].core, row.core)
        compare(deletionSpy.signalArguments[0][1], data.canCancel)
        tryVerify(() => !popup.visible, 5000)
    }

    // A reload keeps the selected meeting.
    function test_reloadKeepsTheSelection() {
        const list = openList()
        list.selectIndex(2)
        compare(list.selectedConference.core.subject, "Review by Ann")
        MeetingTest.addMeetings([{ "id": "extra", "subject": "Extra", "start": at(2027, 12, 30, 16), "duration": 30 }])
        tryCompare(list, "count", 6, 15000)
        tryVerify(() => !list.loading && list.selectedConference && list.selectedConference.core
                  && list.selectedConference.core.subject === "Review by Ann", 15000)
    }

    // A meeting the user saved becomes the selection, which a reload then keeps.
    function test_savedMeetingIsSelected() {
        const list = openList()
        const rowWith = subject => {
            for (let i = 0; i < list.count; ++i) {
                const gui = list.model.getAt(i)
                if (gui && gui.core && gui.core.subject === subject)
                    return i
            }
            return -1
        }
        list.selectIndex(rowWith("Planning"))
        compare(list.selectedConference.core.subject, "Planning")
        const saved = rowWith("Next year's kick-off")
        list.model.conferenceInfoUpdated(list.model.getAt(saved))
        compare(list.currentIndex, saved)
        compare(list.selectedConference.core.subject, "Next year's kick-off")
        MeetingTest.addMeetings([{ "id": "saved", "subject": "After saving", "start": at(2027, 12, 29, 8),
                                   "duration": 30 }])
        tryVerify(() => !list.loading && rowWith("After saving") >= 0, 15000)
        tryVerify(() => list.selectedConference && list.selectedConference.core
                  && list.selectedConference.core.subject === "Next year's kick-off", 15000)
    }
}
