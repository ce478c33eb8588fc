import QtQuick
import QtTest
import Vorlane 1.0

TestCase {
    id: testCase
    name: "DecoratedTextField"
    width: 500
    height: 300
    visible: true
    when: windowShown

    Component {
        id: fieldComponent
        DecoratedTextField {
            x: 20
            y: 20
            width: 300
            title: "Server address"
            propertyName: "value"
        }
    }

    Component {
        id: ownerComponent
        QtObject {
            property var value
        }
    }

    Component {
        id: guiComponent
        QtObject {
            property QtObject core
        }
    }

    Component {
        id: checkSpyComponent
        SignalSpy {
            signalName: "validationChecked"
        }
    }

    function make(ownerValue, properties) {
        const owner = createTemporaryObject(ownerComponent, testCase, { value: ownerValue })
        const props = properties || {}
        props.propertyOwner = owner
        const field = createTemporaryObject(fieldComponent, testCase, props)
        // A text is checked once the field has been idle for 200 ms; 20 ms here, where keys come at once.
        compare(field.textField.idleTimeOut, 200)
        field.textField.idleTimeOut = 20
        return { owner: owner, field: field, checks: createTemporaryObject(checkSpyComponent, testCase,
                                                                           { target: field.textField }) }
    }

    function typeInto(field, keys) {
        field.textField.forceActiveFocus()
        field.textField.cursorPosition = field.text.length
        for (const key of keys)
            keyClick(key)
    }

    function test_writesTheEditedText() {
        const made = make("abc", { toValidate: true })
        compare(made.field.text, "abc")
        tryCompare(made.checks, "count", 1)
        compare(made.field.errorMessage, "")
        made.checks.clear()
        typeInto(made.field, [Qt.Key_Backspace, "d"])
        tryCompare(made.owner, "value", "abd")
        compare(made.checks.count, 1)
        compare(made.field.value, "abd")
        compare(made.field.errorMessage, "")
    }

    function test_emptyNotAllowed() {
        const made = make("abc", { toValidate: true, canBeEmpty: false })
        tryCompare(made.checks, "count", 1)
        const height = made.field.implicitHeight
        made.field.textField.forceActiveFocus()
        made.field.textField.selectAll()
        keyClick(Qt.Key_Backspace)
        tryCompare(made.field, "errorMessage", "can not be empty")
        compare(made.owner.value, "abc")
        compare(made.field.implicitHeight, height)
        keyClick("x")
        compare(made.field.errorMessage, "", "typing removes the message at once")
        compare(made.field.implicitHeight, height)
        tryCompare(made.owner, "value", "x")
    }

    function test_startsWithTheMessageForAnEmptyOwner() {
        const made = make("", { toValidate: true, canBeEmpty: false })
        tryCompare(made.field, "errorMessage", "can not be empty")
    }

    function test_rejectedFormat() {
        const made = make("3600", { toValidate: true, isValid: text => !isNaN(Number(text)) })
        tryCompare(made.checks, "count", 1)
        typeInto(made.field, ["s"])
        tryCompare(made.field, "errorMessage", "Unknown format")
        compare(made.owner.value, "3600")
    }

    function test_emptyAllowedIsWritten() {
        const made = make("abc", { toValidate: true })
        tryCompare(made.checks, "count", 1)
        made.field.empty()
        tryCompare(made.checks, "count", 2)
        compare(made.checks.signalArguments[1][0], true)
        compare(made.owner.value, "")
        compare(made.field.errorMessage, "")
    }

    // Five seconds by default; the test's line lasts 200 ms.
    function test_messageVanishesAfterFiveSeconds() {
        const made = make("abc", { canBeEmpty: false })
        compare(made.field.errorTextItem.autoHideInterval, 5000)
        made.field.errorTextItem.autoHideInterval = 200
        made.field.empty()
        made.field.textField.updateText()
        compare(made.field.errorMessage, "can not be empty")
        const shownAt = Date.now()
        tryCompare(made.field, "errorMessage", "", 8000)
        verify(Date.now() - shownAt >= 190, "shown for " + (Date.now() - shownAt) + " ms")
    }

    function test_falseOwnerValuesShowAnEmptyField_data() {
        return [
            { tag: "undefined", value: undefined },
            { tag: "null", value: null },
            { tag: "zero", value: 0 },
            { tag: "false", value: false },
            { tag: "empty text", value: "" },
        ]
    }

    function test_falseOwnerValuesShowAnEmptyField(data) {
        compare(make(data.value).field.text, "")
    }

    function test_placeholderLabelAndName() {
        const made = make("x")
        compare(made.field.textField.placeholderText, "Server address")
        made.field.placeHolder = "sip.example.org"
        made.field.useTitleAsPlaceHolder = false
        compare(made.field.textField.placeholderText, "sip.example.org")
        compare(made.field.label, "Server address")
        compare(made.field.textField.Accessible.name, "Server address")
    }

    function test_handleOwner() {
        const core = createTemporaryObject(ownerComponent, testCase, { value: "from core" })
        const gui = createTemporaryObject(guiComponent, testCase, { core: core })
        const field = createTemporaryObject(fieldComponent, testCase, { propertyOwnerGui: gui })
        compare(field.text, "from core")
        field.text = "edited"
        field.textField.updateText()
        compare(core.value, "edited")
        compare(field.value, "edited")
    }

    function test_defaultOwnerKeepsTheText() {
        const field = createTemporaryObject(fieldComponent, testCase)
        field.text = "https://provisioning.example.org"
        field.textField.updateText()
        compare(field.propertyOwner.value, "https://provisioning.example.org")
        compare(field.value, undefined)
        const other = createTemporaryObject(fieldComponent, testCase)
        verify(other.propertyOwner !== field.propertyOwner, "each field has an owner of its own")
    }
}
