import QtQuick
import QtTest
import SettingsTest 1.0
import UtilsCpp
import Vorlane 1.0

TestCase {
    id: testCase
    name: "Calendar"
    width: 400
    height: 400
    visible: true
    when: windowShown

    readonly property var helper: scriptsTestHelper // qmllint disable unqualified

    Component {
        id: calendarComponent
        Calendar {
            width: 281
            height: 221
        }
    }

    // The calendar is looked at on Wednesday 16 June 2027 at 10:00, unless a row names another day.
    function initTestCase() {
        ClockTest.setLocal(2027, 6, 16, 10, 0)
    }
    function cleanup() {
        helper.setDefaultLocale("")
        helper.loadLanguage("en")
        ClockTest.setZone("")
        Date.timeZoneUpdated()
        ClockTest.setLocal(2027, 6, 16, 10, 0)
    }

    function collect(item, name, out) {
        if (item.objectName === name)
            out.push(item)
        const children = item.children !== undefined ? item.children : []
        for (let i = 0; i < children.length; ++i)
            collect(children[i], name, out)
        return out
    }
    function findNamed(item, name) {
        return collect(item, name, [])[0] ?? null
    }
    function dayOffset(days) {
        const date = ClockTest.now()
        date.setDate(date.getDate() + days)
        return date
    }
    function sameDay(a, b) {
        return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
    }
    // The cell of `date` on the current page, or null.
    function cellOf(calendar, date) {
        return collect(calendar.currentItem, "focusDay", []).find(cell => sameDay(cell.date, date)) ?? null
    }
    function makeCalendar(properties) {
        const calendar = createTemporaryObject(calendarComponent, testCase, properties || {})
        verify(calendar)
        tryVerify(() => calendar.currentItem !== null && calendar.count > 0, 15000)
        // The month grid places its cells once polished.
        tryVerify(() => collect(calendar.currentItem, "focusDay", []).some(cell => cell.y > 0), 15000)
        return calendar
    }

    function test_pages_data() {
        return [
            { tag: "five years", maxYears: 5, pages: 61 },
            { tag: "one year", maxYears: 1, pages: 13 },
        ]
    }
    function test_pages(data) {
        const calendar = makeCalendar({ maxYears: data.maxYears })
        compare(calendar.count, data.pages)
        const today = ClockTest.now()
        compare(calendar.currentMonth, today.getMonth() + 1)
        compare(calendar.currentYear, today.getFullYear())
        findNamed(calendar.currentItem, "previousButton").clicked()
        compare(calendar.currentIndex, 0)
        calendar.currentIndex = data.pages - 1
        tryVerify(() => calendar.currentItem && calendar.currentItem.index === data.pages - 1, 15000)
        findNamed(calendar.currentItem, "nextButton").clicked()
        compare(calendar.currentIndex, data.pages - 1)
    }

    function test_choice_data() {
        return [
            { tag: "today by mouse", days: 0, key: 0, chosen: true },
            { tag: "today by Space", days: 0, key: Qt.Key_Space, chosen: true },
            { tag: "today by Return", days: 0, key: Qt.Key_Return, chosen: true },
            { tag: "yesterday by mouse", days: -1, key: 0, chosen: false },
            { tag: "yesterday by Space", days: -1, key: Qt.Key_Space, chosen: false },
        ]
    }
    function test_choice(data) {
        const calendar = makeCalendar()
        const date = dayOffset(data.days)
        const cell = cellOf(calendar, date)
        if (!cell)
            skip("the day is not on the first page")
        compare(cell.isPast, data.days < 0)
        if (data.key === 0) {
            mouseClick(cell)
        } else {
            cell.forceActiveFocus()
            keyClick(data.key)
        }
        if (data.chosen) {
            verify(calendar.selectedDate !== undefined)
            verify(sameDay(calendar.selectedDate, date))
            verify(cell.isSelectedDay)
        } else {
            compare(calendar.selectedDate, undefined)
        }
    }

    function test_tabSkipsPastDays() {
        const calendar = makeCalendar()
        const cells = collect(calendar.currentItem, "focusDay", [])
        const past = cells.filter(cell => cell.isPast)
        past.forEach(cell => verify(!cell.activeFocusOnTab))
        findNamed(calendar.currentItem, "previousButton").forceActiveFocus(Qt.TabFocusReason)
        const reached = []
        for (let i = 0; i < cells.length + 2; ++i) {
            keyClick(Qt.Key_Tab)
            const cell = cells.find(c => c.activeFocus)
            if (cell)
                reached.push(cell)
        }
        verify(reached.length > 0)
        reached.forEach(cell => verify(!cell.isPast))
        verify(sameDay(reached.find(cell => !cell.isPast).date, ClockTest.now()))
    }

    function test_leftAndRightTurnPages() {
        const calendar = makeCalendar()
        // On the first page the first focusable day is today: Left changes nothing.
        const today = cellOf(calendar, ClockTest.now())
        verify(today)
        tryVerify(() => today.activeFocus, 15000)
        keyClick(Qt.Key_Left)
        compare(calendar.currentIndex, 0)
        verify(today.activeFocus)
        // Right moves to the next day of the page.
        if (today.nextItemInFocusChain(true).objectName === "focusDay") {
            keyClick(Qt.Key_Right)
            verify(!today.activeFocus)
            compare(calendar.currentIndex, 0)
        }
        // Left on the first focusable day of a later page turns back, and the focus goes to today.
        calendar.currentIndex = 2
        tryVerify(() => calendar.currentItem && calendar.currentItem.index === 2, 15000)
        const first = collect(calendar.currentItem, "focusDay", []).find(cell => !cell.isPast)
        first.forceActiveFocus()
        keyClick(Qt.Key_Left)
        compare(calendar.currentIndex, 1)
        tryVerify(() => collect(calendar.currentItem, "focusDay", []).some(cell => cell.activeFocus), 15000)
        // Right on the last day of the last page changes nothing.
        calendar.currentIndex = calendar.count - 1
        tryVerify(() => calendar.currentItem && calendar.currentItem.index === calendar.count - 1, 15000)
        const cells = collect(calendar.currentItem, "focusDay", [])
        cells[cells.length - 1].forceActiveFocus()
        keyClick(Qt.Key_Right)
        compare(calendar.currentIndex, calendar.count - 1)
    }

    function test_presetDateMarksItsDay() {
        const calendar = makeCalendar()
        const later = dayOffset(1)
        later.setHours(17, 45)
        calendar.selectedDate = later
        const cell = cellOf(calendar, later)
        if (!cell)
            skip("tomorrow is not on the first page")
        verify(cell.isSelectedDay)
        compare(calendar.currentIndex, 0)
    }

    function test_frenchTitleEnglishWeekdays() {
        helper.setDefaultLocale("fr")
        verify(helper.loadLanguage("fr"))
        const calendar = makeCalendar()
        const title = findNamed(calendar.currentItem, "calendarTitle")
        const today = ClockTest.now()
        compare(title.text, new Date(today.getFullYear(), today.getMonth(), 15).toLocaleDateString(Qt.locale("fr"),
                                                                                           "MMMM yyyy"))
        compare(title.font.capitalization, Font.Capitalize)
        const grid = findNamed(calendar.currentItem, "monthGrid")
        compare(grid.locale.firstDayOfWeek, 0) // Sunday
        compare(grid.locale.dayName(1, 1), "Mon") // the short form
    }

    function test_hardDays_data() {
        const rows = ClockTest.hardDays()
        return Array.from(rows, row => Object.assign({ tag: row.name }, row))
    }
    // Today's mark, the past days and a chosen day on the days the date changes oddly and in the zones furthest
    // from UTC: the grid's own dates are midnight UTC, a day east or west of the local one.
    function test_hardDays(data) {
        ClockTest.setZone(data.zone)
        Date.timeZoneUpdated()
        ClockTest.set(new Date(data.msecs))
        const calendar = makeCalendar()
        compare(calendar.currentMonth, data.month)
        compare(calendar.currentYear, data.year)
        const cells = collect(calendar.currentItem, "focusDay", [])
        const todays = cells.filter(cell => cell.isToday)
        compare(todays.length, 1)
        const today = todays[0]
        compare(UtilsCpp.toDateDayString(today.date), String(data.day))
        compare(today.date.getDate(), data.day)
        compare(today.date.getMonth() + 1, data.month)
        verify(!today.isPast)
        cells.filter(cell => cell.date < today.date).forEach(cell => verify(cell.isPast, cell.date))
        cells.filter(cell => cell.date > today.date).forEach(cell => verify(!cell.isPast, cell.date))
        mouseClick(today)
        verify(calendar.selectedDate !== undefined)
        compare(calendar.selectedDate.getDate(), data.day)
        compare(calendar.selectedDate.getMonth() + 1, data.month)
        // Tomorrow late in the day, preset, marks tomorrow's cell.
        const later = new Date(data.year, data.month - 1, data.day + 1, 23, 45)
        calendar.selectedDate = later
        const selected = cells.filter(cell => cell.isSelectedDay)
        if (later.getMonth() + 1 === data.month) {
            compare(selected.length, 1)
            compare(UtilsCpp.toDateDayString(selected[0].date), String(later.getDate()))
        }
    }
}
