import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts

TestCase {
    id: testCase
    name: "ComboBox"
    width: 500
    height: 400
    visible: true
    when: windowShown

    readonly property var strings: ["UDP", "TCP", "TLS"]
    readonly property var objects: [
        { text: "Speaker", img: AppIcons.speaker },
        { text: "Headset", img: AppIcons.microphone },
    ]
    readonly property var flagged: [
        { name: "Deutschland", flag: "🇩🇪" },
        { name: "France", flag: "🇫🇷" },
    ]

    readonly property VariantList listModel: VariantList {
        model: ["Europe/Berlin", "Europe/Paris", "America/Montreal"]
    }

    Component {
        id: comboComponent
        ComboBox {
            x: 20
            y: 20
            width: 260
            height: 49
            accessibleLabel: "Transport"
        }
    }
    Component {
        id: declaredComboComponent
        ComboBox {
            width: 260
            height: 49
            currentIndex: 2
            model: ["UDP", "TCP", "TLS"]
        }
    }
    Component {
        id: bigComboComponent
        ComboBox {
            x: 20
            y: 20
            width: 260
            height: 40
            maximumPopupHeight: 300
        }
    }
    TextInput {
        id: before
        x: 300
        y: 20
        width: 100
        height: 30
        activeFocusOnTab: true
    }
    SignalSpy { id: activatedSpy; signalName: "activated" }

    function findNamed(item, name) {
        if (item.objectName === name)
            return item
        const objects = item.data !== undefined ? item.data : []
        for (let i = 0; i < objects.length; ++i) {
            const found = findNamed(objects[i], name)
            if (found)
                return found
        }
        return null
    }

    function rows(combo) {
        const list = combo.listView
        const found = []
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            const child = list.contentItem.children[i]
            if (child.displayValueText !== undefined)
                found.push(child)
        }
        return found.sort((a, b) => a.index - b.index)
    }

    function make(properties) {
        // Models reach the control as the test's own objects, not as copies of a table row.
        const model = properties.model
        delete properties.model
        const combo = createTemporaryObject(comboComponent, testCase, properties)
        combo.model = model
        return combo
    }

    function modelOf(kind) {
        return kind === "strings" ? strings : kind === "objects" ? objects : kind === "flagged" ? flagged : listModel
    }

    // Opens the list and waits for its rows: every row of a short list, some of a long one.
    function open(combo) {
        combo.forceActiveFocus()
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        tryVerify(() => rows(combo).length >= Math.min(combo.count, 3))
    }

    function test_modelKinds_data() {
        return [
            { tag: "strings", kind: "strings", textRole: "", flagRole: "", index: 1, text: "TCP", image: false,
              flag: "" },
            { tag: "objects with text and image", kind: "objects", textRole: "", flagRole: "", index: 1,
              text: "Headset", image: true, flag: "" },
            { tag: "objects with a text role and flags", kind: "flagged", textRole: "name", flagRole: "flag",
              index: 1, text: "France", image: false, flag: "🇫🇷" },
            { tag: "list model", kind: "list", textRole: "", flagRole: "", index: 2, text: "America/Montreal",
              image: false, flag: "" },
        ]
    }

    function test_modelKinds(data) {
        const combo = make({ model: modelOf(data.kind), textRole: data.textRole, flagRole: data.flagRole })
        combo.currentIndex = data.index
        compare(combo.selectedValueText, data.text)
        compare(findNamed(combo, "selectedItemText").text, data.text)
        compare(findNamed(combo, "selectedItemFlag").text, data.flag)
        const image = findNamed(combo, "selectedItemImg")
        compare(image.visible, data.image)
        if (data.image)
            compare(String(image.imageSource), AppIcons.microphone)

        open(combo)
        const shown = rows(combo)
        compare(shown.length, data.kind === "list" ? 3 : modelOf(data.kind).length)
        const row = shown[data.index]
        compare(row.valueText, data.text)
        compare(findNamed(row, "delegateImg").visible, data.image)
        compare(findNamed(row, "flagItem").visible, data.flagRole.length > 0)
        if (data.flagRole.length > 0)
            compare(findNamed(row, "flagItem").text, data.flag)
        compare(row.Accessible.role, Accessible.MenuItem)
        compare(row.Accessible.name, data.text)
    }

    function test_indexDeclaredWithTheModel() {
        const combo = createTemporaryObject(declaredComboComponent, testCase)
        compare(combo.currentIndex, 2)
        compare(combo.selectedValueText, "TLS")
    }

    function test_clickChoosesBeforeActivated() {
        const combo = make({ model: strings })
        activatedSpy.target = combo
        activatedSpy.clear()
        let indexWhenActivated = -1
        combo.activated.connect(index => { indexWhenActivated = combo.currentIndex })
        open(combo)
        mouseClick(rows(combo)[2])
        compare(activatedSpy.count, 1)
        compare(activatedSpy.signalArguments[0][0], 2)
        compare(indexWhenActivated, 2)
        tryCompare(combo.popup, "visible", false)
        compare(combo.currentText, "TLS")
        // Closed, the list holds no rows.
        compare(combo.listView.count, 0)
    }

    function test_keys_data() {
        return [ { tag: "Space", key: Qt.Key_Space }, { tag: "Enter", key: Qt.Key_Enter },
                 { tag: "Return", key: Qt.Key_Return } ]
    }

    function test_keys(data) {
        const combo = make({ model: strings })
        activatedSpy.target = combo
        activatedSpy.clear()
        combo.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryCompare(combo.popup, "opened", true)
        tryCompare(combo.listView, "activeFocus", true)
        keyClick(Qt.Key_Down)
        compare(combo.listView.currentIndex, 1)
        keyClick(data.key)
        tryCompare(combo.popup, "visible", false)
        compare(combo.currentIndex, 1)
        compare(activatedSpy.count, 1)
        // The release after the choice does not open the list again, and the field has the focus back.
        wait(0)
        compare(combo.popup.visible, false)
        compare(combo.activeFocus, true)
    }

    function test_formatterChangesOnlyWhatIsShown() {
        const combo = make({ model: strings, textFormatter: value => "[" + value + "]" })
        combo.currentIndex = 2
        compare(findNamed(combo, "selectedItemText").text, "[TLS]")
        compare(combo.currentText, "TLS")
        compare(combo.selectedValueText, "TLS")
        compare(combo.Accessible.name, combo.generateAccessibleName())
        open(combo)
        compare(rows(combo)[0].displayValueText, "[UDP]")
        compare(rows(combo)[0].valueText, "UDP")
        compare(strings[2], "TLS")
    }

    // The catalogue's wording is checked with the catalogue loaded, beside the long-list benchmark.
    function test_accessibleName() {
        const combo = make({ model: strings })
        compare(combo.Accessible.name, combo.generateAccessibleName())
        combo.currentIndex = 1
        compare(combo.Accessible.name, combo.generateAccessibleName())
        // Set at each change of the current text, not bound: a new label alone leaves the name.
        const named = combo.Accessible.name
        combo.accessibleLabel = "Protocol"
        compare(combo.Accessible.name, named)
        const empty = make({ model: [] })
        compare(empty.Accessible.name, "Transport")
    }

    function test_selectedCheck_data() {
        return [ { tag: "without check", check: false }, { tag: "with check", check: true } ]
    }

    function test_selectedCheck(data) {
        const combo = make({ model: strings, showSelectedCheck: data.check })
        combo.currentIndex = 1
        open(combo)
        const shown = rows(combo)
        for (let i = 0; i < shown.length; ++i) {
            const check = findNamed(shown[i], "checkImage")
            compare(check.visible, data.check)
            compare(check.opacity, i === 1 ? 1 : 0)
            compare(shown[i].Accessible.name, strings[i] + (data.check && i === 1 ? ", selected" : ""))
        }
    }

    function test_noSelectionKeepsImageAndFlag() {
        const combo = make({ model: flagged, textRole: "name", flagRole: "flag" })
        combo.currentIndex = 0
        combo.currentIndex = -1
        compare(combo.selectedValueText, "")
        compare(findNamed(combo, "selectedItemFlag").text, "🇩🇪")
        // A new model with the same index keeps the shown text.
        combo.currentIndex = 0
        combo.model = [{ name: "Belgique (+32)", flag: "🇧🇪" }]
        compare(combo.currentIndex, 0)
        compare(combo.selectedValueText, "Deutschland")
    }

    function test_constantImage() {
        const combo = make({ model: objects, constantImageSource: AppIcons.globe })
        combo.currentIndex = 1
        const image = findNamed(combo, "selectedItemImg")
        compare(String(image.imageSource), AppIcons.globe)
        combo.constantImageSource = ""
        compare(String(image.imageSource), AppIcons.globe)
        combo.currentIndex = 0
        compare(String(image.imageSource), AppIcons.speaker)
    }

    function test_borders_data() {
        const S = DefaultStyle
        return [
            { tag: "rest", how: "none", colour: S.grey_200, width: Utils.getSizeWithScreenRatio(1) },
            { tag: "Tab", how: "tab", colour: S.main2_900, width: Utils.getSizeWithScreenRatio(3) },
            { tag: "mouse", how: "mouse", colour: S.main1_500_main, width: Utils.getSizeWithScreenRatio(1) },
            { tag: "disabled", how: "disabled", colour: S.grey_400, width: Utils.getSizeWithScreenRatio(1) },
        ]
    }

    function test_borders(data) {
        const combo = make({ model: strings })
        const field = findNamed(combo, "buttonBackground")
        if (data.how === "tab") {
            before.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            tryCompare(combo, "keyboardFocus", true)
        } else if (data.how === "mouse") {
            combo.forceActiveFocus(Qt.MouseFocusReason)
            tryCompare(combo, "activeFocus", true)
        } else if (data.how === "disabled") {
            combo.enabled = false
            verify(Qt.colorEqual(field.color, DefaultStyle.grey_200))
            verify(Qt.colorEqual(findNamed(combo, "selectedItemText").color, DefaultStyle.grey_400))
            verify(Qt.colorEqual(findNamed(combo, "indicImage").colorizationColor, DefaultStyle.main2_600))
        }
        verify(Qt.colorEqual(field.border.color, data.colour), "border " + field.border.color)
        compare(field.border.width, data.width)
    }

    function test_longListBuildsOnlyVisibleRows() {
        const many = []
        for (let i = 0; i < 10000; ++i)
            many.push("Entry " + i)
        const combo = createTemporaryObject(bigComboComponent, testCase)
        combo.model = many
        combo.currentIndex = 5000
        compare(combo.listView.count, 0)
        compare(rows(combo).length, 0)
        open(combo)
        compare(combo.popup.height, 300)
        const built = rows(combo)
        verify(built.length > 0 && built.length < 30, built.length + " rows built")
        // The current row sits at the centre of the list.
        const list = combo.listView
        const current = list.itemAtIndex(5000)
        verify(current !== null)
        const middle = current.y + current.height / 2 - list.contentY
        verify(Math.abs(middle - list.height / 2) <= current.height, "current row at " + middle)
    }

    function test_longTextInTheField_data() {
        return [
            { tag: "two lines", oneLine: false, lines: 2, text: "Lautsprecher (Integriertes Audiogerät)" },
            { tag: "one line elides", oneLine: true, lines: 1, text: "Lautsprecher (Integriertes Audiogerät)" },
        ]
    }

    // A long entry in a narrow field takes the allowed lines.
    function test_longTextInTheField(data) {
        const combo = make({ model: [data.text], oneLine: data.oneLine, width: 220 })
        combo.currentIndex = 0
        const label = findNamed(combo, "selectedItemText")
        tryCompare(label, "lineCount", data.lines)
    }
}
