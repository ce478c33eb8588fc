import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import QtTest
import Vorlane 1.0
import VorlaneScripts

TestCase {
    id: testCase
    name: "Button"
    width: 500
    height: 300
    visible: true
    when: windowShown

    Component {
        id: buttonComponent
        Button {
            x: 20
            y: 20
            width: 200
            height: 40
        }
    }
    Component { id: roundComponent; RoundButton { width: 48 } }
    Component { id: bigComponent; BigButton { text: "Big" } }
    Component { id: smallComponent; SmallButton { text: "Small" } }
    // Buttons without a width of their own, as views place them in rows.
    Component {
        id: rowComponent
        RowLayout {
            property alias button: loader.item
            property alias kind: loader.sourceComponent
            property alias slot: loader
            y: 100
            Loader { id: loader }
        }
    }
    Component { id: plainKind; Button { } }
    Component { id: smallKind; SmallButton { } }
    Component { id: bigKind; BigButton { } }
    TextMetrics { id: textMetrics }

    TextInput {
        id: before
        x: 300
        width: 100
        height: 30
        activeFocusOnTab: true
    }

    function findNamed(item, name) {
        if (item.objectName === name)
            return item
        // Popups are no child items: the list of all the item's objects holds them, or a loader's item.
        const objects = item.data !== undefined ? Array.from(item.data) : []
        if (item instanceof Loader && item.item)
            objects.push(item.item)
        for (let i = 0; i < objects.length; ++i) {
            const found = findNamed(objects[i], name)
            if (found)
                return found
        }
        return null
    }

    function sameColor(actual, expected) {
        return Qt.colorEqual(actual, expected)
    }

    // Rows of a data table and the initial properties of a created object reach their receiver as copies: styles
    // are named in the tables and assigned after creation, so the button holds the library's own objects.
    function make(properties) {
        const style = typeof properties.style === "string" ? ButtonStyle[properties.style] : properties.style
        delete properties.style
        const button = createTemporaryObject(buttonComponent, testCase, properties)
        button.style = style
        return button
    }

    function background(button) {
        return button.background.item.children[0]
    }

    // A state is one of: rest, hovered, pressed, checked.
    function setState(button, state) {
        if (state === "checked") {
            button.checkable = true
            button.checked = true
        } else if (state === "hovered" || state === "pressed") {
            mouseMove(button, button.width / 2, button.height / 2)
            tryCompare(button, "hovered", true)
            if (state === "pressed") {
                mousePress(button, button.width / 2, button.height / 2)
                tryCompare(button, "pressed", true)
            }
        }
    }

    function test_stateColours_data() {
        const S = DefaultStyle
        return [
            { tag: "no style at rest", style: undefined, state: "rest",
              background: S.main1_500_main, text: S.grey_0, image: S.main2_600 },
            { tag: "no style hovered", style: undefined, state: "hovered",
              background: Qt.darker(S.main1_500_main, 1.05), text: Qt.darker(S.grey_0, 1.05),
              image: Qt.darker(S.main2_600, 1.05) },
            { tag: "no style pressed", style: undefined, state: "pressed",
              background: Qt.darker(S.main1_500_main, 1.1), text: Qt.darker(S.grey_0, 1.1),
              image: Qt.darker(S.main2_600, 1.1) },
            { tag: "main hovered", style: "main", state: "hovered",
              background: S.main1_600, text: Qt.darker(S.grey_0, 1.05), image: Qt.darker(S.grey_0, 1.05) },
            { tag: "main pressed", style: "main", state: "pressed",
              background: S.main1_700, text: S.grey_0, image: S.grey_0 },
            { tag: "main checked takes the pressed colours", style: "main", state: "checked",
              background: S.main1_700, text: S.grey_0, image: Qt.darker(S.grey_0, 1.1) },
            { tag: "noBackground at rest", style: "noBackground", state: "rest",
              background: "#00000000", text: ButtonStyle.noBackground.text.normal,
              image: ButtonStyle.noBackground.image.normal },
            { tag: "player pressed shows its content", style: "player", state: "pressed",
              background: S.main1_500_main, text: S.grey_0, image: S.grey_0 },
            { tag: "secondary checked shows its icon", style: "secondary", state: "checked",
              background: S.main1_500_main, text: S.grey_0, image: S.grey_0 },
            { tag: "player checked shows its content", style: "player", state: "checked",
              background: S.main1_500_main, text: S.grey_0, image: S.grey_0 },
            { tag: "phoneGreen pressed", style: "phoneGreen", state: "pressed",
              background: S.success_900, text: S.grey_0, image: S.grey_0 },
            { tag: "checkable hovered", style: "checkable", state: "hovered",
              background: S.main2_400, text: Qt.darker(S.grey_0, 1.05),
              image: ButtonStyle.checkable.image ? ButtonStyle.checkable.image.hovered
                                                  || Qt.darker(ButtonStyle.checkable.image.normal, 1.05)
                                                 : Qt.darker(S.main2_600, 1.05) },
        ]
    }

    function test_stateColours(data) {
        const button = make({ style: data.style, text: "Call", "icon.source": AppIcons.phone })
        setState(button, data.state)
        verify(sameColor(background(button).color, data.background),
               "background " + background(button).color + " expected " + data.background)
        verify(sameColor(button.currentTextColor, data.text),
               "text " + button.currentTextColor + " expected " + data.text)
        verify(sameColor(button.colorizationColor, data.image),
               "icon " + button.colorizationColor + " expected " + data.image)
        // The border never follows hover, press or check.
        verify(sameColor(background(button).border.color, button.borderColor))
        if (data.state === "pressed")
            mouseRelease(button, button.width / 2, button.height / 2)
    }

    function test_boldOnlyForTheFlatTextStyles_data() {
        return [
            { tag: "noBackground", style: "noBackground", bold: true },
            { tag: "noBackgroundRed", style: "noBackgroundRed", bold: true },
            { tag: "noBackgroundLightBorder", style: "noBackgroundLightBorder", bold: false },
            { tag: "main", style: "main", bold: false },
        ]
    }

    function test_boldOnlyForTheFlatTextStyles(data) {
        const button = make({ style: data.style, text: "Later" })
        const label = findNamed(button, "buttonText")
        compare(label.font.weight, button.textWeight)
        setState(button, "hovered")
        compare(button.boldText, data.bold)
        compare(label.font.weight, data.bold ? Font.Bold : button.textWeight)
    }

    function test_lightBorderSharesTheColours() {
        verify(ButtonStyle.mainLightBorder.color === ButtonStyle.main.color)
        const button = make({ style: ButtonStyle.mainLightBorder })
        verify(sameColor(button.keyboardFocusedBorderColor, DefaultStyle.main2_0))
        verify(sameColor(button.color, DefaultStyle.main1_500_main))
    }

    function test_disabledVeil_data() {
        return [
            { tag: "main", style: "main", veil: true, colour: DefaultStyle.grey_0 },
            { tag: "phoneGreen", style: "phoneGreen", veil: true, colour: DefaultStyle.grey_400 },
            { tag: "no style", style: undefined, veil: true, colour: DefaultStyle.grey_0 },
            { tag: "noBackground", style: "noBackground", veil: false },
        ]
    }

    function test_disabledVeil(data) {
        const button = make({ style: data.style, text: "Off", enabled: false })
        const veil = findNamed(button, "disabledVeil")
        compare(veil.visible, data.veil)
        if (data.veil) {
            verify(sameColor(veil.color, data.colour), "veil " + veil.color)
            compare(veil.opacity, 0.5)
            compare(veil.radius, 20)
        }
    }

    function test_disabledButtonDoesNotHover() {
        const button = make({ style: ButtonStyle.main, text: "Off", enabled: false })
        button.Control.ToolTip.text = "hint"
        mouseMove(button, 10, 10)
        wait(0) // one pass of the event loop for the move
        compare(button.hovered, false)
        verify(sameColor(background(button).color, button.color))
        const hint = findNamed(button, "hintToolTip")
        verify(!hint || !hint.visible)
        compare(findNamed(button, "cursorArea").cursorShape, Qt.ArrowCursor)
    }

    function test_hoverShowsHintAndPointingHand() {
        const button = make({ text: "Go" })
        button.Control.ToolTip.text = "Starts the call"
        // The hint's half second is checked below; here it shows at once.
        compare(button.Control.ToolTip.delay, 500)
        button.Control.ToolTip.delay = 1
        // Made on the first hover, not with the button.
        compare(findNamed(button, "hintToolTip"), null)
        mouseMove(button, 10, 10)
        tryCompare(button, "hovered", true)
        const area = findNamed(button, "cursorArea")
        tryCompare(area, "cursorShape", Qt.PointingHandCursor)
        tryVerify(() => findNamed(button, "hintToolTip") !== null)
        const hint = findNamed(button, "hintToolTip")
        compare(hint.delay, 1)
        tryCompare(hint, "visible", true)
        compare(button.Control.ToolTip.visible, false)
    }

    function test_keyboardFocusFrame() {
        const button = make({ text: "Next" })
        const rect = background(button)
        before.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        tryCompare(button, "activeFocus", true)
        tryCompare(button, "keyboardFocus", true)
        compare(rect.border.width, Utils.getSizeWithScreenRatio(3))
        verify(sameColor(rect.border.color, DefaultStyle.main2_900))
        before.forceActiveFocus()
        tryCompare(button, "keyboardFocus", false)
        mouseClick(button)
        tryCompare(button, "activeFocus", true)
        compare(button.keyboardFocus, false)
        compare(rect.border.width, Utils.getSizeWithScreenRatio(1))
    }

    function test_contentKinds_data() {
        return [
            { tag: "icon and text", text: "Call", icon: AppIcons.phone, kind: "iconText" },
            { tag: "text", text: "Call", icon: "", kind: "text" },
            { tag: "icon", text: "", icon: AppIcons.phone, kind: "icon" },
            { tag: "empty", text: "", icon: "", kind: "empty" },
        ]
    }

    function test_contentKinds(data) {
        const button = make({ text: data.text, "icon.source": data.icon })
        compare(button.contentKind, data.kind)
        compare(button.contentItem.depth, 1)
    }

    function test_newTextKeepsTheItemAndIconSwitchesKind() {
        const button = make({ text: "One" })
        const shown = button.contentItem.currentItem
        button.text = "Two"
        verify(button.contentItem.currentItem === shown)
        compare(findNamed(button, "buttonText").text, "Two")
        button.icon.source = AppIcons.phone
        compare(button.contentKind, "iconText")
        verify(button.contentItem.currentItem !== shown)
        compare(button.contentItem.depth, 1)
    }

    function test_longTextElidesWithTooltip() {
        const longText = "Rückrufbenachrichtigungseinstellungen für alle Teilnehmer"
        const button = make({ text: longText, width: 120 })
        const label = findNamed(button, "buttonText")
        compare(label.lineCount, 1)
        verify(label.truncated)
        verify(label.implicitWidth > label.width)
        compare(findNamed(button, "elisionToolTip"), null)
        mouseMove(button, 10, 10)
        tryVerify(() => findNamed(button, "elisionToolTip") !== null)
        const tip = findNamed(button, "elisionToolTip")
        compare(tip.delay, 500)
        compare(tip.text, longText)
        tryCompare(tip, "visible", true)
        button.text = "Kurz"
        tryCompare(tip, "visible", false)
    }

    // Both hints wait half a second under the pointer; the timer may fire a little early (coarse timers).
    function test_hintsWaitHalfASecond_data() {
        return [
            { tag: "elided text", tip: "elisionToolTip", width: 120,
              text: "Rückrufbenachrichtigungseinstellungen für alle Teilnehmer", hint: "" },
            { tag: "hint", tip: "hintToolTip", width: 200, text: "Go", hint: "Starts the call" },
        ]
    }

    function test_hintsWaitHalfASecond(data) {
        const button = make({ text: data.text, width: data.width })
        button.Control.ToolTip.text = data.hint
        const before = Date.now()
        mouseMove(button, 10, 10)
        tryCompare(button, "hovered", true)
        tryVerify(() => findNamed(button, data.tip) !== null)
        const tip = findNamed(button, data.tip)
        compare(tip.visible, false)
        tryCompare(tip, "visible", true)
        const waited = Date.now() - before
        verify(waited >= 450, "shown after " + waited + " ms")
    }

    function test_presets() {
        const round = createTemporaryObject(roundComponent, testCase)
        compare(round.width, 48)
        compare(round.height, 48)
        const rect = background(round)
        compare(rect.width, 48)
        compare(rect.height, 48)
        compare(round.radius, 96)
        const big = createTemporaryObject(bigComponent, testCase)
        compare(big.textSize, Typography.b1.pixelSize)
        compare(big.leftPadding, Utils.getSizeWithScreenRatio(20))
        compare(big.icon.width, Utils.getSizeWithScreenRatio(24))
        const small = createTemporaryObject(smallComponent, testCase)
        compare(small.textSize, Typography.b3.pixelSize)
        compare(small.topPadding, Utils.getSizeWithScreenRatio(6))
        verify(small.implicitHeight < big.implicitHeight)
    }

    function test_missingStyleFallsBack() {
        const button = make({ style: "ButtonStyle", text: "x" })
        verify(sameColor(button.color, DefaultStyle.main1_500_main))
        verify(sameColor(button.borderColor, "transparent"))
        // An image channel without a rest entry leaves the icon untinted.
        const untinted = make({ style: { image: { hovered: "#FF0000" } }, "icon.source": AppIcons.phone })
        compare(untinted.contentImageColor, undefined)
        compare(untinted.pressedImageColor, undefined)
    }

    function test_naturalWidthInALayout_data() {
        return [
            { tag: "text", kind: plainKind, text: "Rückruf anfordern", icon: "" },
            { tag: "icon and text", kind: plainKind, text: "Rückruf anfordern", icon: AppIcons.phone },
            { tag: "small text", kind: smallKind, text: "Abbrechen", icon: "" },
            { tag: "big icon and text", kind: bigKind, text: "Anmelden", icon: AppIcons.phone },
        ]
    }

    // A row gives a button without a width its content's size: the whole text, uncut, and the icon beside it.
    function test_naturalWidthInALayout(data) {
        failOnWarning(/loop/)
        const row = createTemporaryObject(rowComponent, testCase, { kind: data.kind })
        const button = row.button
        button.text = data.text
        button.icon.source = data.icon
        const label = findNamed(button, "buttonText")
        textMetrics.font = label.font
        textMetrics.text = data.text
        const iconRoom = data.icon.length > 0 ? button.icon.width + button.spacing : 0
        const natural = button.leftPadding + textMetrics.advanceWidth + iconRoom + button.rightPadding
        tryVerify(() => button.width >= natural - 0.5, 1000, "button " + button.width + " for " + natural)
        compare(label.truncated, false)
        verify(label.width >= textMetrics.advanceWidth - 0.5, "text " + label.width)
        tryCompare(row, "implicitWidth", button.implicitWidth)

        // Narrowed by the layout, the text gives up the room and elides; the icon keeps its size.
        row.slot.Layout.maximumWidth = Math.round(natural / 2)
        tryCompare(button, "width", Math.round(natural / 2))
        tryCompare(label, "truncated", true)
        const icon = findNamed(button, "buttonIcon")
        if (icon)
            compare(icon.width, button.icon.width)
    }
}
