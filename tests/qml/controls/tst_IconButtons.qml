import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts

TestCase {
    id: testCase
    name: "IconButtons"
    width: 400
    height: 300
    visible: true
    when: windowShown

    TextInput {
        id: before
        x: 300
        width: 80
        height: 30
        activeFocusOnTab: true
    }

    Component {
        id: iconButtonComponent
        IconButton {
            x: 20
            y: 20
            width: 45
            height: 45
            icon.source: AppIcons.phone
        }
    }

    // The call window's controls: the call-control style with the fills of the checked state.
    Component {
        id: callControlComponent
        CheckableButton {
            x: 20
            y: 100
            width: 55
            height: 55
            style: ButtonStyle.callControl
            pressedColor: DefaultStyle.main1_500_main
            hoveredColor: checked ? DefaultStyle.main1_600 : DefaultStyle.main1_200
            iconUrl: AppIcons.phone
        }
    }

    Component {
        id: checkableComponent
        CheckableButton {
            x: 20
            y: 100
            width: 55
            height: 55
        }
    }

    function same(actual, expected) {
        return Qt.colorEqual(actual, expected)
    }

    function hover(button) {
        mouseMove(button, button.width / 2, button.height / 2)
        tryCompare(button, "hovered", true)
    }

    function test_iconButtonFocusFill() {
        const button = createTemporaryObject(iconButtonComponent, testCase, { text: "never drawn" })
        compare(button.contentItem.objectName, "buttonIcon")
        verify(same(button.background.color, "#00000000"))
        before.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        tryCompare(button, "keyboardFocus", true)
        verify(same(button.background.color, DefaultStyle.main2_100))
        compare(button.background.border.width, Utils.getSizeWithScreenRatio(3))
        button.forceActiveFocus()
        before.forceActiveFocus()
        button.forceActiveFocus()
        tryCompare(button, "keyboardFocus", false)
        verify(same(button.background.color, DefaultStyle.main2_100))
        compare(button.background.border.width, Utils.getSizeWithScreenRatio(1))
    }

    Component {
        id: otherWindowComponent
        Window {
            width: 100
            height: 100
            visible: true
        }
    }

    // Without a window manager a window just shown may not take the activation yet: asked again until it has.
    function activate(window, from) {
        tryVerify(() => {
            window.requestActivate()
            return window.active && !from.active
        }, 5000)
    }

    // The window going inactive and active again gives the button back its keyboard mark.
    function test_keyboardMarkComesBackWithTheWindow() {
        const button = createTemporaryObject(iconButtonComponent, testCase)
        const window = button.Window.window
        window.requestActivate()
        tryCompare(window, "active", true)
        before.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        tryCompare(button, "keyboardFocus", true)
        const other = createTemporaryObject(otherWindowComponent, null)
        activate(other, window)
        tryCompare(button, "keyboardFocus", false)
        activate(window, other)
        tryCompare(button, "activeFocus", true)
        tryCompare(button, "keyboardFocus", true)

        // Focus the program gave comes back without the mark.
        before.forceActiveFocus()
        button.forceActiveFocus()
        compare(button.keyboardFocus, false)
        activate(other, window)
        activate(window, other)
        tryCompare(button, "activeFocus", true)
        compare(button.keyboardFocus, false)
    }

    function test_iconButtonHasNoCheckedLookAndNoDisabledVeil() {
        const button = createTemporaryObject(iconButtonComponent, testCase, { checkable: true })
        mouseClick(button)
        compare(button.checked, true)
        before.forceActiveFocus()
        mouseMove(testCase, 390, 290)
        tryCompare(button, "hovered", false)
        verify(same(button.background.color, "#00000000"))
        button.enabled = false
        mouseMove(button, 10, 10)
        compare(button.hovered, false)
        verify(same(button.background.color, "#00000000"))
    }

    function test_callControlColours_data() {
        const S = DefaultStyle
        return [
            { tag: "rest", checked: false, hovered: false, background: S.main1_100, icon: S.main1_700 },
            { tag: "hovered", checked: false, hovered: true, background: S.main1_200, icon: S.main1_700 },
            { tag: "checked", checked: true, hovered: false, background: S.main1_500_main, icon: S.grey_0 },
            { tag: "checked and hovered", checked: true, hovered: true, background: S.main1_600, icon: S.grey_0 },
        ]
    }

    function test_callControlColours(data) {
        const button = createTemporaryObject(callControlComponent, testCase, { checked: data.checked })
        if (data.hovered)
            hover(button)
        verify(same(button.backgroundColor, data.background), "fill " + button.backgroundColor)
        verify(same(button.colorizationColor, data.icon), "icon " + button.colorizationColor)
        verify(same(button.borderColor, DefaultStyle.main1_200))
        verify(same(button.keyboardFocusedBorderColor, DefaultStyle.main1_600))
    }

    function test_pressShowsTheHoverFillAndWhiteIcon() {
        const button = createTemporaryObject(callControlComponent, testCase)
        hover(button)
        mousePress(button)
        tryCompare(button, "pressed", true)
        verify(same(button.backgroundColor, DefaultStyle.main1_200))
        verify(same(button.colorizationColor, DefaultStyle.grey_0))
        mouseRelease(button)
        compare(button.checked, true)
        verify(same(button.backgroundColor, DefaultStyle.main1_600))
    }

    function test_checkedIcon_data() {
        const S = DefaultStyle
        return [
            { tag: "only the rest icon", iconUrl: AppIcons.phone, checkedIconUrl: "",
              rest: AppIcons.phone, checked: AppIcons.phone, checkedFill: S.main2_400 },
            { tag: "both icons", iconUrl: AppIcons.phone, checkedIconUrl: AppIcons.endCall,
              rest: AppIcons.phone, checked: AppIcons.endCall, checkedFill: S.grey_500 },
            { tag: "only the checked icon", iconUrl: "", checkedIconUrl: AppIcons.endCall,
              rest: "", checked: AppIcons.endCall, checkedFill: S.grey_500 },
        ]
    }

    function test_checkedIcon(data) {
        const button = createTemporaryObject(checkableComponent, testCase,
                                             { iconUrl: data.iconUrl, checkedIconUrl: data.checkedIconUrl })
        compare(String(button.icon.source), String(data.rest))
        verify(same(button.backgroundColor, DefaultStyle.grey_500))
        button.checked = true
        compare(String(button.icon.source), String(data.checked))
        verify(same(button.backgroundColor, data.checkedFill), "checked fill " + button.backgroundColor)
    }

    function test_iconSizeFollowsTheWidth_data() {
        return [ { tag: "55", width: 55, icon: 32 }, { tag: "45", width: 45, icon: 26 }, { tag: "0", width: 0, icon: 0 } ]
    }

    function test_iconSizeFollowsTheWidth(data) {
        const button = createTemporaryObject(checkableComponent, testCase, { width: data.width })
        compare(button.icon.width, data.icon)
        compare(button.icon.height, data.icon)
    }

    function test_toggleOrderAndRole() {
        const button = createTemporaryObject(checkableComponent, testCase, { iconUrl: AppIcons.phone })
        const order = []
        button.toggled.connect(() => order.push("toggled"))
        button.clicked.connect(() => order.push("clicked"))
        mouseClick(button)
        compare(order, ["toggled", "clicked"])
        compare(button.checked, true)
        compare(button.Accessible.role, Accessible.Button)
    }
}
