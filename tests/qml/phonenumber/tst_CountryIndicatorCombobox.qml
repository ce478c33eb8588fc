import QtQuick
import QtTest
import Vorlane 1.0

TestCase {
    id: testCase
    name: "CountryIndicatorCombobox"
    width: 500
    height: 500
    visible: true
    when: windowShown

    Component {
        id: boxComponent
        CountryIndicatorCombobox {
            x: 20
            y: 20
            width: 130
            height: 49
        }
    }
    Component {
        id: namesComponent
        PhoneNumberProxy {}
    }

    function findNamed(item, name) {
        if (item.objectName === name)
            return item
        const children = item.children !== undefined ? item.children : []
        for (let i = 0; i < children.length; ++i) {
            const found = findNamed(children[i], name)
            if (found)
                return found
        }
        return null
    }

    function makeBox(properties) {
        const box = createTemporaryObject(boxComponent, testCase, properties)
        verify(box)
        return box
    }

    // The countries by name, as the box lists them.
    function countriesByName() {
        const names = createTemporaryObject(namesComponent, testCase)
        tryVerify(() => names.count > 0, 15000)
        const rows = []
        for (let i = 0; i < names.count; ++i)
            rows.push(names.getAt(i))
        return rows
    }

    function test_emptyUntilRowsArrive() {
        const box = makeBox({ defaultCallingCode: "33" })
        // The rows come from the library thread, later than the box.
        compare(box.currentIndex, -1)
        compare(box.text, "")
        compare(findNamed(box, "selectedCode").text, "")
        verify(!findNamed(box, "selectedFlag").visible)
        tryCompare(box, "text", "33", 15000)
        compare(box.model.getAt(box.currentIndex).country, "France")
        compare(findNamed(box, "selectedCode").text, "+33")
        verify(findNamed(box, "selectedFlag").visible)
        compare(findNamed(box, "selectedFlag").text, "🇫🇷")
    }

    function test_choice_data() {
        return [
            { tag: "known code", code: "49", country: "Germany" },
            { tag: "empty code", code: "", country: "" },
            { tag: "unknown code", code: "999", country: "" },
            // Canada comes first by name, the United States first in the library's order.
            { tag: "shared code", code: "1", country: "United States" },
        ]
    }
    function test_choice(data) {
        const first = countriesByName()[0].country
        const box = makeBox({ defaultCallingCode: data.code })
        tryVerify(() => box.count > 0, 15000)
        compare(box.model.getAt(box.currentIndex).country, data.country || first)
        if (data.code === "1")
            verify(countriesByName().findIndex(entry => entry.country === "Canada") < box.currentIndex)
    }

    function test_rowClickEndsTheDefault() {
        const box = makeBox({ defaultCallingCode: "33" })
        tryCompare(box, "text", "33", 15000)
        box.popup.open()
        tryVerify(() => box.popup.opened, 15000)
        const list = findNamed(box.popup.contentItem, "countryList") || box.popup.contentItem
        // Opening centres the current row.
        const current = list.itemAtIndex(box.currentIndex)
        verify(current)
        const middle = list.contentY + list.height / 2
        verify(current.y <= middle && current.y + current.height >= middle - list.spacing,
               "row " + current.y + " middle " + middle)
        // Clicks the row of Germany.
        const germany = box.model.findIndexByCountryCallingCode("49")
        list.positionViewAtIndex(germany, ListView.Center)
        const row = list.itemAtIndex(germany)
        verify(row)
        mouseClick(row)
        tryVerify(() => !box.popup.visible, 15000)
        compare(box.text, "49")
        box.defaultCallingCode = "44"
        compare(box.text, "49")
    }

    function test_keyboardRingOnlyByTab() {
        const box = makeBox({ defaultCallingCode: "33" })
        tryCompare(box, "text", "33", 15000)
        const background = findNamed(box, "countryBackground")
        mouseClick(box)
        tryVerify(() => box.popup.opened, 15000)
        box.popup.close()
        verify(!box.keyboardFocus)
        verify(Qt.colorEqual(background.border.color, Qt.color("transparent")))
        box.focus = false
        box.forceActiveFocus(Qt.TabFocusReason)
        verify(box.keyboardFocus)
        verify(Qt.colorEqual(background.border.color, DefaultStyle.main2_900))
        compare(background.border.width, box.keyboardFocusedBorderWidth)
    }
}
