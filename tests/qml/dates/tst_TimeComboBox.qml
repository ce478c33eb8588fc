import QtQuick
import QtTest
import SettingsTest 1.0
import Vorlane 1.0

TestCase {
    id: testCase
    name: "TimeComboBox"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: boxComponent
        TimeComboBox {
            x: 10
            y: 10
            width: 120
            height: 49
            accessibleLabel: "Start"
        }
    }
    TextInput {
        id: elsewhere
        x: 300
        y: 10
        width: 50
        height: 30
    }

    // The box is used on Wednesday 16 June 2027, unless a row names another day.
    function initTestCase() {
        ClockTest.setLocal(2027, 6, 16, 9, 0)
    }
    function cleanup() {
        ClockTest.setZone("")
        Date.timeZoneUpdated()
        ClockTest.setLocal(2027, 6, 16, 9, 0)
    }
    function at(hour, min) {
        const date = ClockTest.now()
        date.setHours(hour, min, 0, 0)
        return date
    }
    function timeOf(date) {
        return Qt.formatDateTime(date, "hh:mm")
    }
    function makeBox(properties) {
        const box = createTemporaryObject(boxComponent, testCase, properties || {})
        verify(box)
        return box
    }
    function shownRows(box) {
        const rows = []
        for (let i = 0; i < box.listView.count; ++i) {
            box.listView.positionViewAtIndex(i, ListView.Contain)
            const row = box.listView.itemAtIndex(i)
            if (row && row.shown)
                rows.push(row.text)
        }
        return rows
    }

    function test_rows_data() {
        return [
            { tag: "no bounds", minTime: undefined, count: 48, first: "00:00", last: "23:30" },
            { tag: "from 10:00", minTime: at(10, 0), count: 27, first: "10:30", last: "23:30" },
            { tag: "from 23:30", minTime: at(23, 30), count: 0 },
        ]
    }
    function test_rows(data) {
        const box = makeBox({ selectedDateTime: at(12, 0), minTime: data.minTime })
        box.popup.open()
        tryVerify(() => box.popup.opened, 15000)
        box.listView.forceLayout()
        const rows = shownRows(box)
        compare(rows.length, data.count)
        if (data.count > 0) {
            compare(rows[0], data.first)
            compare(rows[rows.length - 1], data.last)
        } else {
            compare(box.popup.height, 0)
        }
    }

    function test_typedTimes_data() {
        return [
            { tag: "hour 7 and minutes 5", keys: ["7", Qt.Key_Right, "5"], minTime: undefined, expected: "07:05" },
            { tag: "four digits", keys: ["0", "7", "0", "5"], minTime: undefined, expected: "07:05" },
            { tag: "beyond the clock", keys: ["2", "5", "9", "9"], minTime: undefined, expected: "00:00" },
            { tag: "beyond the clock with a bound", keys: ["2", "5", "9", "9"], minTime: at(10, 0),
              expected: "10:00" },
            { tag: "before the bound", keys: ["0", "9", "1", "5"], minTime: at(10, 0), expected: "10:00" },
        ]
    }
    function test_typedTimes(data) {
        const box = makeBox({ selectedDateTime: at(12, 0), minTime: data.minTime })
        box.contentText.forceActiveFocus()
        for (const key of data.keys) {
            if (typeof key === "string")
                keyClick(key)
            else
                keyClick(key)
        }
        keyClick(Qt.Key_Return)
        verify(!box.popup.visible)
        compare(timeOf(box.selectedDateTime), data.expected)
        compare(box.contentText.text, data.expected)
    }

    function test_leavingTheInputTakesTheTime() {
        const box = makeBox({ selectedDateTime: at(12, 0) })
        box.contentText.forceActiveFocus()
        for (const key of ["0", "8", "4", "5"])
            keyClick(key)
        compare(box.selectedHour, 8)
        compare(box.selectedMin, 45)
        elsewhere.forceActiveFocus()
        compare(timeOf(box.selectedDateTime), "08:45")
    }

    function test_spaceTogglesThePopup() {
        const box = makeBox({ selectedDateTime: at(12, 0) })
        box.contentText.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryVerify(() => box.popup.opened, 15000)
        tryVerify(() => box.contentText.activeFocus, 15000)
        compare(box.contentText.text, "12:00")
        keyClick(Qt.Key_Space)
        tryVerify(() => !box.popup.visible, 15000)
        compare(box.contentText.text, "12:00")
    }

    function test_rowChoice_data() {
        return [
            { tag: "within bounds", row: 29, maxTime: undefined, expected: "14:30" },
            { tag: "after maxTime", row: 40, maxTime: at(18, 15), expected: "18:15" },
        ]
    }
    function test_rowChoice(data) {
        const box = makeBox({ selectedDateTime: at(12, 0), maxTime: data.maxTime })
        box.popup.open()
        tryVerify(() => box.popup.opened, 15000)
        box.listView.positionViewAtIndex(data.row, ListView.Center)
        const row = box.listView.itemAtIndex(data.row)
        verify(row)
        // The list places its rows once polished.
        tryVerify(() => row.y > 0 && row.y >= box.listView.contentY, 15000)
        mouseClick(row)
        tryVerify(() => !box.popup.visible, 15000)
        compare(timeOf(box.selectedDateTime), data.expected)
    }

    function test_bounds() {
        const box = makeBox({ selectedDateTime: at(12, 0) })
        // Raising the bound keeps the value until it next changes.
        box.minTime = at(13, 0)
        compare(timeOf(box.selectedDateTime), "12:00")
        box.selectedDateTime = at(12, 30)
        compare(timeOf(box.selectedDateTime), "13:00")
        // Crossed bounds: the value goes to minTime once and the upper bound is left aside.
        box.maxTime = at(10, 0)
        box.selectedDateTime = at(9, 0)
        compare(timeOf(box.selectedDateTime), "13:00")
        box.selectedDateTime = at(15, 0)
        compare(timeOf(box.selectedDateTime), "15:00")
    }

    function test_unsetShowsNoTime() {
        const box = makeBox()
        compare(box.selectedTimeString, "")
        box.popup.open()
        tryVerify(() => box.popup.opened, 15000)
        const row = box.listView.itemAtIndex(0)
        verify(row)
        compare(row.text, "")
    }

    function test_hardDays_data() {
        const rows = ClockTest.hardDays()
        return Array.from(rows, row => Object.assign({ tag: row.name }, row))
    }
    // The rows and a typed time stay on the value's own day in every zone: a JS Date's day taken in UTC moved them
    // to the day before or after.
    function test_hardDays(data) {
        ClockTest.setZone(data.zone)
        Date.timeZoneUpdated()
        ClockTest.set(new Date(data.msecs))
        const day = new Date(data.year, data.month - 1, data.day, 12, 0)
        const box = makeBox({ selectedDateTime: day, minTime: new Date(data.year, data.month - 1, data.day, 10, 0) })
        box.popup.open()
        tryVerify(() => box.popup.opened, 15000)
        box.listView.forceLayout()
        const rows = shownRows(box)
        compare(rows.length, 27)
        compare(rows[0], "10:30")
        box.popup.close()
        box.contentText.forceActiveFocus()
        for (const key of ["1", "7", "1", "5"])
            keyClick(key)
        keyClick(Qt.Key_Return)
        compare(timeOf(box.selectedDateTime), "17:15")
        compare(box.selectedDateTime.getDate(), data.day)
        compare(box.selectedDateTime.getMonth() + 1, data.month)
    }
}
