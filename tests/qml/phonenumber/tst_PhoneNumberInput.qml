import QtQuick
import SettingsTest 1.0
import Vorlane 1.0

FrameTestCase {
    id: testCase
    name: "PhoneNumberInput"
    width: 600
    height: 400
    visible: true
    when: windowShown

    Component {
        id: inputComponent
        PhoneNumberInput {
            x: 20
            y: 20
            width: 400
            defaultCallingCode: "33"
            Accessible.name: "Phone"
        }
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

    function makeInput(properties) {
        const input = createTemporaryObject(inputComponent, testCase, properties || {})
        verify(input)
        return input
    }

    function test_countryCodeFollowsTheBox() {
        const input = makeInput()
        compare(input.countryCode, "")
        tryCompare(input, "countryCode", "33", 15000)
        compare(findNamed(input, "countryCombobox").Accessible.name, "Phone prefix")
        compare(findNamed(input, "numberField").Accessible.name, "Phone number")
    }

    function test_digitsOnly_data() {
        return [
            { tag: "digits", keys: "0612", expected: "0612" },
            { tag: "letter", keys: "06a1", expected: "061" },
            { tag: "blank", keys: "06 1", expected: "061" },
            { tag: "plus", keys: "+33", expected: "33" },
            { tag: "minus", keys: "06-1", expected: "061" },
        ]
    }
    function test_digitsOnly(data) {
        const input = makeInput()
        const field = findNamed(input, "numberField")
        field.forceActiveFocus()
        for (const key of data.keys)
            keyClick(key)
        compare(input.phoneNumber, data.expected)
    }

    function test_pasteIsRefusedWhole_data() {
        return [
            { tag: "with a blank", pasted: "06 12", expected: "" },
            { tag: "digits", pasted: "0612", expected: "0612" },
        ]
    }
    function test_pasteIsRefusedWhole(data) {
        const input = makeInput()
        const field = findNamed(input, "numberField")
        field.forceActiveFocus()
        // A paste inserts the clipboard's text at once; insert() goes through the same validator.
        field.insert(field.cursorPosition, data.pasted)
        compare(input.phoneNumber, data.expected)
    }

    function test_initialNumberAndCaption() {
        const input = makeInput({ initialPhoneNumber: "0612", label: "", mandatory: true })
        compare(input.phoneNumber, "0612")
        const caption = findNamed(input, "phoneNumberCaption")
        verify(!caption.visible)
        // Without a caption the frame is the first row.
        compare(findNamed(input, "phoneNumberFrame").y, 0)
        input.label = "Number"
        compare(caption.text, "Number*")
        verify(caption.visible)
    }

    function test_errorClearsItselfAfterFiveSeconds() {
        const input = makeInput()
        const frame = findNamed(input, "contentBackground")
        const field = findNamed(input, "numberField")
        field.forceActiveFocus()
        verify(Qt.colorEqual(frame.border.color, DefaultStyle.main1_500_main))
        // Five seconds by default; the test's line lasts a fifth of that, the times below scaled alike.
        const error = findNamed(input, "errorText")
        compare(error.autoHideInterval, 5000)
        error.autoHideInterval = 1000
        const shownAt = Date.now()
        input.errorMessage = "Wrong number"
        verify(Qt.colorEqual(frame.border.color, DefaultStyle.danger_500_main))
        // The same text again, 600 ms later, does not prolong the line: it would last until 1.6 s otherwise.
        tryVerify(() => Date.now() - shownAt >= 600, 15000)
        input.errorMessage = "Wrong number"
        tryCompare(input, "errorMessage", "", 15000)
        const shownFor = Date.now() - shownAt
        verify(shownFor >= 980 && shownFor < 1500, "shown for " + shownFor + " ms")
        verify(Qt.colorEqual(frame.border.color, DefaultStyle.main1_500_main))
        input.errorMessage = "Again"
        input.errorMessage = ""
        compare(input.errorMessage, "")
        verify(Qt.colorEqual(frame.border.color, DefaultStyle.main1_500_main))
    }

    function test_ringOnlyAroundTheKeyboardFocusedPart() {
        const input = makeInput()
        const field = findNamed(input, "numberField")
        const ring = field.background
        mouseClick(field)
        verify(field.activeFocus)
        verify(!field.keyboardFocus)
        verify(Qt.colorEqual(ring.border.color, "transparent"))
        findNamed(input, "countryCombobox").forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(field.activeFocus)
        tryVerify(() => field.keyboardFocus, 15000)
        compare(ring.border.width, input.keyboardFocusedBorderWidth)
        verify(Qt.colorEqual(ring.border.color, input.keyboardFocusedBorderColor))
        compare(findNamed(input, "contentBackground").border.width, input.borderWidth)
        verify(!findNamed(input, "countryCombobox").keyboardFocus)
        verify(input.keyboardFocus)
    }
}
