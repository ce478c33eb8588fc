import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts
import SettingsCpp 1.0
import SettingsTest 1.0

TestCase {
    id: testCase
    name: "TextField"
    width: 600
    height: 400
    visible: true
    when: windowShown

    TextInput {
        id: before
        x: 400
        y: 350
        width: 100
        height: 30
        activeFocusOnTab: true
    }

    Item {
        id: mirroredHost
        x: 20
        y: 200
        width: 300
        height: 60
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
    }

    Component {
        id: fieldComponent
        TextField {
            x: 20
            y: 20
            width: 300
        }
    }

    Component {
        id: ownerComponent
        QtObject {
            property var value
            property int writes: 0
            onValueChanged: ++writes
        }
    }

    Component {
        id: guiComponent
        QtObject {
            property QtObject core
        }
    }

    SignalSpy {
        id: settledSpy
        target: SettingsTest
        signalName: "settled"
    }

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

    function make(properties, parent) {
        return createTemporaryObject(fieldComponent, parent || testCase, properties || {})
    }

    Component {
        id: checkSpyComponent
        SignalSpy {
            signalName: "validationChecked"
        }
    }

    function checksOf(field) {
        return createTemporaryObject(checkSpyComponent, testCase, { target: field })
    }

    function px(size) {
        return Utils.getSizeWithScreenRatio(size)
    }

    function test_check_data() {
        return [
            { tag: "a changed text goes to the owner", owner: "plain", value: "x", text: "y", valid: true, stored: "y", writes: 1 },
            { tag: "a changed text goes to the handle's core", owner: "gui", value: "x", text: "y", valid: true, stored: "y", writes: 1 },
            { tag: "the handle wins over the owner", owner: "both", value: "x", text: "y", valid: true, stored: "y", writes: 1 },
            { tag: "an unchanged text writes nothing", owner: "plain", value: "x", text: "x", valid: true, stored: "x", writes: 0 },
            { tag: "a number the text spells is not written again", owner: "plain", value: 5, text: "5", valid: true, stored: 5, writes: 0 },
            { tag: "a missing value takes even the empty text", owner: "plain", value: undefined, text: "", valid: true, stored: "", writes: 1 },
            { tag: "a rejected format writes nothing", owner: "plain", value: "x", text: "bad", accept: false, valid: false, stored: "x", writes: 0 },
            { tag: "an empty text where none is allowed", owner: "plain", value: "x", text: "", canBeEmpty: false, valid: false, stored: "x", writes: 0, tests: 0 },
            { tag: "an empty text where it is allowed", owner: "plain", value: "x", text: "", valid: true, stored: "", writes: 1 },
            { tag: "no property name checks nothing", owner: "plain", value: "x", text: "y", name: "", valid: false, stored: "x", writes: 0, tests: 0 },
        ]
    }

    function test_check(data) {
        const owner = createTemporaryObject(ownerComponent, testCase, { value: data.value })
        const other = createTemporaryObject(ownerComponent, testCase, { value: data.value })
        const gui = createTemporaryObject(guiComponent, testCase, { core: owner })
        const field = make({
            initialText: data.text,
            propertyName: data.name === undefined ? "value" : data.name,
            canBeEmpty: data.canBeEmpty === undefined ? true : data.canBeEmpty
        })
        if (data.owner === "plain")
            field.propertyOwner = owner
        else if (data.owner === "gui")
            field.propertyOwnerGui = gui
        else {
            field.propertyOwner = other
            field.propertyOwnerGui = gui
        }
        let tests = 0
        field.isValid = text => {
            ++tests
            return data.accept === undefined ? true : data.accept
        }
        owner.writes = 0
        const checks = checksOf(field)
        field.updateText()
        compare(checks.count, 1)
        compare(checks.signalArguments[0][0], data.valid)
        compare(owner.value, data.stored)
        compare(owner.writes, data.writes)
        compare(tests, data.tests === undefined ? 1 : data.tests)
        compare(other.value, data.value, "the plain owner is left alone")
        compare(field.empty, data.text.length === 0)
    }

    function test_emptyFollowsTheOwnerUntilTheFirstCheck() {
        const owner = createTemporaryObject(ownerComponent, testCase, { value: "" })
        const field = make({ propertyName: "value", propertyOwner: owner, initialText: "abc" })
        compare(field.empty, true)
        owner.value = "abc"
        compare(field.empty, false)
        owner.value = 7
        compare(field.empty, false, "a value without a length")
        field.text = ""
        field.updateText()
        compare(field.empty, true)
        owner.value = "later"
        compare(field.empty, true, "a plain value after the first check")
        compare(make({ propertyName: "value" }).empty, false, "no owner")
    }

    function test_typingChecksOnceAfterTheLastLetter() {
        const owner = createTemporaryObject(ownerComponent, testCase, { value: "abc" })
        const field = make({ propertyName: "value", propertyOwner: owner, initialText: "abc", toValidate: true })
        const checks = checksOf(field)
        // The start-up step's two text changes run one check of the unchanged text.
        tryCompare(checks, "count", 1)
        compare(checks.signalArguments[0][0], true)
        owner.writes = 0
        checks.clear()
        let checkedAt = 0
        field.validationChecked.connect(() => checkedAt = Date.now())
        field.forceActiveFocus()
        field.selectAll()
        keyClick("a")
        keyClick("b")
        keyClick("d")
        const typedAt = Date.now()
        compare(field.text, "abd")
        tryCompare(checks, "count", 1)
        compare(owner.value, "abd")
        compare(owner.writes, 1)
        verify(checkedAt - typedAt >= 180, "checked " + (checkedAt - typedAt) + " ms after the last letter")
        compare(findNamed(field, "idleTimer").running, false, "no check is pending")
        compare(checks.count, 1)
    }

    function settle() {
        settledSpy.clear()
        SettingsTest.settle()
        settledSpy.wait()
    }

    function test_boundToTheSettings() {
        settle()
        SettingsCpp.callForwardToAddress = "abc"
        SettingsCpp.isSaved = true
        const field = make({ propertyName: "callForwardToAddress", propertyOwner: SettingsCpp, initialText: "abc",
                             toValidate: true })
        const checks = checksOf(field)
        tryCompare(checks, "count", 1)
        compare(SettingsCpp.isSaved, true, "the unchanged text writes nothing")
        checks.clear()
        field.forceActiveFocus()
        field.selectAll()
        keyClick("a")
        keyClick("b")
        keyClick("d")
        tryCompare(SettingsCpp, "callForwardToAddress", "abd")
        compare(SettingsCpp.isSaved, false)
        compare(checks.count, 1)
        SettingsCpp.undo()
        settle()
        SettingsCpp.isSaved = true
    }

    // The settings store a folder with its final separator: the same folder typed without it is no edit.
    function test_boundToANormalisedSetting() {
        settle()
        SettingsCpp.downloadFolder = "/tmp/abc/"
        SettingsCpp.isSaved = true
        const field = make({ propertyName: "downloadFolder", propertyOwner: SettingsCpp, initialText: "/tmp/abc" })
        field.updateText()
        compare(SettingsCpp.downloadFolder, "/tmp/abc/")
        compare(SettingsCpp.isSaved, true)
        field.text = "/tmp/abd"
        field.updateText()
        compare(SettingsCpp.downloadFolder, "/tmp/abd/")
        compare(SettingsCpp.isSaved, false)
        SettingsCpp.undo()
        settle()
        SettingsCpp.isSaved = true
    }

    function test_returnEmitsEnterThenAcceptedAndChecks() {
        const owner = createTemporaryObject(ownerComponent, testCase, { value: "" })
        const field = make({ propertyName: "value", propertyOwner: owner, initialText: "typed" })
        const events = []
        field.enterPressed.connect(() => events.push("enter"))
        field.accepted.connect(() => events.push("accepted"))
        field.validationChecked.connect(valid => events.push("checked"))
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        verify(events.indexOf("enter") === 0, events.join())
        verify(events.indexOf("accepted") > 0, events.join())
        verify(events.indexOf("checked") > 0, events.join())
        compare(owner.value, "typed")
        compare(findNamed(field, "idleTimer").running, false)
    }

    function test_initialTextOnlyAtStartAndOnReset() {
        const field = make({ initialText: "first" })
        compare(field.text, "first")
        field.initialText = "second"
        compare(field.text, "first")
        field.resetText()
        compare(field.text, "second")
    }

    function test_passwordEye() {
        const field = make({ hidden: true, initialText: "s3cret" })
        field.Accessible.name = "Password"
        const eye = findNamed(field, "eyeButton")
        compare(eye.visible, true)
        compare(field.echoMode, TextInput.Password)
        compare(field.rightPadding, px(5) + px(20) + px(15))
        compare(String(eye.icon.source), AppIcons.eyeHide)
        compare(eye.Accessible.name, "Show Password")
        mouseClick(eye)
        compare(eye.checked, true)
        compare(field.echoMode, TextInput.Normal)
        compare(String(eye.icon.source), AppIcons.eyeShow)
        compare(eye.Accessible.name, "Hide Password")
        mouseClick(eye)
        compare(field.echoMode, TextInput.Password)
        verify(eye.Accessible.name.indexOf("s3cret") < 0)
        verify(field.Accessible.name.indexOf("s3cret") < 0)

        field.hidden = false
        compare(eye.visible, false)
        compare(field.echoMode, TextInput.Normal)
        compare(field.rightPadding, px(15))
    }

    function test_customButton() {
        let calls = 0
        const field = make({ customButtonIcon: AppIcons.arrowSquareOut, customButtonAccessibleName: "Choose %2 $&" })
        field.Accessible.name = "Download folder"
        field.customCallback = () => ++calls
        const button = findNamed(field, "customButton")
        compare(button.visible, true)
        compare(button.width, px(20))
        // A long text stops before the button.
        compare(field.rightPadding, px(5) + px(20) + px(15))
        mouseClick(button)
        compare(calls, 1)
        // The caption is taken as it stands, placeholders and replacement patterns included.
        compare(button.Accessible.name, "Choose %2 $& button on Download folder")
        field.customButtonIcon = undefined
        compare(button.visible, false)
        compare(button.width, 0)
        compare(field.rightPadding, px(15))
    }

    function test_borders_data() {
        return [
            { tag: "at rest", focus: "none", border: DefaultStyle.grey_200, width: 1 },
            { tag: "focus by Tab", focus: "tab", border: DefaultStyle.main2_900, width: 3 },
            { tag: "focus by click", focus: "click", border: DefaultStyle.main1_500_main, width: 1 },
            { tag: "error with keyboard focus", focus: "tab", error: true, border: DefaultStyle.danger_500_main, width: 3 },
            { tag: "error with click focus", focus: "click", error: true, border: DefaultStyle.danger_500_main, width: 1 },
            { tag: "error at rest", focus: "none", error: true, border: DefaultStyle.danger_500_main, width: 1 },
        ]
    }

    function test_borders(data) {
        const field = make({ isError: data.error === true, initialText: "text" })
        const background = findNamed(field, "inputBackground")
        // The field's own frame, not the one of the eye button it holds.
        const frame = findNamed(background, "keyboardFocusFrame")
        if (data.focus === "tab") {
            before.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            tryCompare(field, "keyboardFocus", true)
        } else if (data.focus === "click") {
            mouseClick(field)
            tryCompare(field, "activeFocus", true)
            compare(field.keyboardFocus, false)
        }
        verify(Qt.colorEqual(background.border.color, data.border), String(background.border.color))
        compare(background.border.width, px(data.width))
        compare(frame.visible, data.width === 3)
        verify(Qt.colorEqual(background.color, DefaultStyle.grey_100))
        verify(Qt.colorEqual(field.color, data.error ? DefaultStyle.danger_500_main : DefaultStyle.main2_600))
    }

    function test_disabledFill() {
        const field = make({ enabled: false })
        verify(Qt.colorEqual(findNamed(field, "inputBackground").color, DefaultStyle.grey_200))
        field.disabledBackgroundColor = "red"
        verify(Qt.colorEqual(findNamed(field, "inputBackground").color, "red"))
    }

    function test_rightAndLeftBetweenFieldAndEye() {
        const field = make({ hidden: true, initialText: "abc" })
        const eye = findNamed(field, "eyeButton")
        field.forceActiveFocus()
        field.cursorPosition = 1
        keyClick(Qt.Key_Right)
        compare(field.cursorPosition, 2)
        compare(field.activeFocus, true)
        keyClick(Qt.Key_Right)
        compare(field.cursorPosition, 3)
        field.select(1, 3)
        keyClick(Qt.Key_Right)
        compare(field.activeFocus, true, "a selection takes the key")
        compare(field.selectedText, "")
        keyClick(Qt.Key_Right)
        tryCompare(eye, "activeFocus", true)
        compare(eye.keyboardFocus, true)
        compare(eye.background.item.children[0].border.width, px(3))
        keyClick(Qt.Key_Left)
        tryCompare(field, "activeFocus", true)
        compare(field.cursorPosition, 3)

        // Tab visits the eye right after the field.
        before.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        tryCompare(field, "activeFocus", true)
        keyClick(Qt.Key_Tab)
        tryCompare(eye, "activeFocus", true)

        eye.enabled = false
        field.forceActiveFocus()
        field.cursorPosition = 3
        keyClick(Qt.Key_Right)
        compare(field.activeFocus, true, "a disabled eye is no neighbour")
    }

    function test_mirrored() {
        const field = make({ hidden: true, initialText: "שלום עולם", x: 0, y: 0 }, mirroredHost)
        const eye = findNamed(field, "eyeButton")
        compare(field.effectiveHorizontalAlignment, TextInput.AlignRight)
        verify(eye.x + eye.width <= field.width / 2, "the eye sits at the trailing (left) edge: " + eye.x)
        compare(eye.x, px(15))
        compare(field.leftPadding, px(5) + px(20) + px(15))
        compare(field.rightPadding, px(15))
        const withButton = make({ customButtonIcon: AppIcons.arrowSquareOut, initialText: "/tmp", y: 60 }, mirroredHost)
        compare(findNamed(withButton, "customButton").x, px(15))
        compare(withButton.leftPadding, px(5) + px(20) + px(15), "the text keeps clear of the button")
        field.forceActiveFocus()
        field.cursorPosition = field.length
        keyClick(Qt.Key_Left)
        tryCompare(eye, "activeFocus", true)
        compare(eye.keyboardFocus, true)
        keyClick(Qt.Key_Right)
        tryCompare(field, "activeFocus", true)
    }

    function test_rightToLeftTextShowsFromTheRight() {
        const field = make({ initialText: "שלום" })
        compare(field.effectiveHorizontalAlignment, TextInput.AlignRight)
        field.text = "hello"
        compare(field.effectiveHorizontalAlignment, TextInput.AlignLeft)
    }

    function test_cursorBlinks() {
        const field = make({ initialText: "abc" })
        // 600 ms shown, 600 ms hidden; 100 ms each here.
        compare(field.cursorBlinkPeriod, 600)
        field.cursorBlinkPeriod = 100
        field.forceActiveFocus()
        const cursor = findNamed(field, "cursor")
        verify(cursor)
        tryCompare(cursor, "visible", true)
        tryCompare(cursor, "visible", false)
        tryCompare(cursor, "visible", true)
        verify(Qt.colorEqual(cursor.color, DefaultStyle.main1_500_main))
        before.forceActiveFocus()
        tryCompare(cursor, "visible", false)
        wait(0)
        compare(cursor.visible, false)
    }
}
