import QtQuick
import QtTest
import SettingsTest 1.0
import Vorlane 1.0

TestCase {
    id: testCase
    name: "CalendarComboBox"
    width: 600
    height: 500
    visible: true
    when: windowShown

    readonly property var helper: scriptsTestHelper // qmllint disable unqualified

    // The day names come from the English catalogue, as in the application.
    function initTestCase() {
        helper.setDefaultLocale("")
        verify(helper.loadLanguage("en"))
        // Used on Wednesday 16 June 2027.
        ClockTest.setLocal(2027, 6, 16, 10, 0)
    }

    Component {
        id: boxComponent
        CalendarComboBox {
            x: 10
            y: 10
            width: 321
            height: 49
            accessibleLabel: "Day"
        }
    }

    function collect(item, name, out) {
        if (item.objectName === name)
            out.push(item)
        const children = item.children !== undefined ? item.children : []
        for (let i = 0; i < children.length; ++i)
            collect(children[i], name, out)
        return out
    }
    function dayOffset(days) {
        const date = ClockTest.now()
        date.setDate(date.getDate() + days)
        return date
    }
    function makeBox() {
        const box = createTemporaryObject(boxComponent, testCase)
        verify(box)
        return box
    }

    function test_dateText_data() {
        return [
            { tag: "no date", date: undefined, expected: "" },
            { tag: "today", date: dayOffset(0), expected: "Today" },
            { tag: "yesterday", date: dayOffset(-1), expected: "Yesterday" },
            // No year, whatever the year.
            { tag: "another year", date: new Date(2030, 2, 5, 9, 0), expected: "Tue 5, March" },
        ]
    }
    function test_dateText(data) {
        const box = makeBox()
        box.calendar.selectedDate = data.date
        compare(box.contentText.text, data.expected)
    }

    function test_presetLeavesTheClosedPopupClosed() {
        const box = makeBox()
        box.calendar.selectedDate = dayOffset(3)
        verify(!box.popup.visible)
    }

    // Before the popup first opens and sizes it, the calendar makes the pages around the current month only, not
    // one per month of its five years.
    function test_closedBoxMakesFewMonthPages() {
        const box = makeBox()
        const calendar = box.calendar
        verify(calendar.count > 12, "months " + calendar.count)
        verify(calendar.width > 0 && calendar.height > 0)
        verify(calendar.itemAtIndex(0) !== null)
        verify(calendar.itemAtIndex(calendar.count - 1) === null)
        const pages = collect(calendar, "calendarPage", []).length
        verify(pages <= 3, pages + " pages")
    }

    function test_pickingADayCloses() {
        const box = makeBox()
        mouseClick(box)
        tryVerify(() => box.popup.opened, 15000)
        tryVerify(() => box.calendar.activeFocus, 15000)
        // A press outside does not close it.
        mouseClick(testCase, 590, 490)
        verify(box.popup.visible)
        keyClick(Qt.Key_Escape)
        verify(box.popup.visible)
        const today = collect(box.calendar.currentItem, "focusDay", []).find(cell => cell.date.getDate()
                                                                                     === ClockTest.now().getDate()
                                                                                     && !cell.isPast)
        verify(today)
        mouseClick(today)
        tryVerify(() => !box.popup.visible, 15000)
        compare(box.contentText.text, "Today")
    }
}
