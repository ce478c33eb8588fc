import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts

TestCase {
    id: testCase
    name: "SelectionControls"
    width: 700
    height: 400
    visible: true
    when: windowShown

    Component {
        id: checkBoxComponent
        CheckBox {
            x: 20
            y: 20
            width: 60
            height: 40
        }
    }
    Component {
        id: radioComponent
        RadioButton {
            x: 20
            y: 80
            text: "Grid"
        }
    }
    Component {
        id: cardsComponent
        Row {
            property alias first: firstCard
            property alias second: secondCard
            x: 20
            y: 20
            spacing: 10
            SecurityRadioButton {
                id: firstCard
                title: "End to end encryption"
                contentText: "Confidential"
                color: DefaultStyle.info_500_main
                checked: true
            }
            SecurityRadioButton {
                id: secondCard
                title: "Interoperable"
                contentText: "Any SIP service"
            }
        }
    }
    Component {
        id: switchComponent
        Switch {
            x: 20
            y: 20
            text: "Send an invitation"
        }
    }
    Component {
        id: sliderComponent
        Slider {
            x: 20
            y: 20
            width: 300
        }
    }
    TextInput {
        id: before
        x: 500
        y: 20
        width: 100
        height: 30
        activeFocusOnTab: true
    }
    SignalSpy { id: firstSpy; signalName: "checkedChanged" }
    SignalSpy { id: secondSpy; signalName: "checkedChanged" }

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

    function focusBy(control, how) {
        // The pointer leaves whatever an earlier test hovered.
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
        if (how === "tab") {
            before.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            tryCompare(control, "keyboardFocus", true)
        } else if (how === "mouse") {
            control.forceActiveFocus(Qt.MouseFocusReason)
            tryCompare(control, "activeFocus", true)
            compare(control.keyboardFocus, false)
        }
    }

    function hover(control) {
        mouseMove(control, control.width / 2, control.height / 2)
        tryCompare(control, "hovered", true)
    }

    function test_checkBoxBorders_data() {
        const S = DefaultStyle
        const thick = Utils.getSizeWithScreenRatio(3)
        return [
            { tag: "rest", focus: "none", hover: false, colour: S.main1_500_main, width: Utils.getSizeWithScreenRatio(2) },
            { tag: "hovered", focus: "none", hover: true, colour: S.main1_700, width: thick },
            { tag: "Tab", focus: "tab", hover: false, colour: S.main2_900, width: thick },
            { tag: "Tab and hovered", focus: "tab", hover: true, colour: S.main2_900, width: thick },
            { tag: "mouse focus", focus: "mouse", hover: false, colour: S.main1_700, width: thick },
        ]
    }

    function test_checkBoxBorders(data) {
        const box = createTemporaryObject(checkBoxComponent, testCase)
        const area = findNamed(box, "backgroundArea")
        focusBy(box, data.focus)
        if (data.hover)
            hover(box)
        verify(Qt.colorEqual(area.border.color, data.colour), "border " + area.border.color)
        compare(area.border.width, data.width)
        compare(area.color, Qt.rgba(0, 0, 0, 0))
        compare(findNamed(box, "checkMark").visible, false)
    }

    function test_checkBoxCheckedAndCentred() {
        const box = createTemporaryObject(checkBoxComponent, testCase)
        mouseClick(box)
        compare(box.checked, true)
        const area = findNamed(box, "backgroundArea")
        verify(Qt.colorEqual(area.color, DefaultStyle.main1_500_main))
        compare(findNamed(box, "checkMark").visible, true)
        compare(box.indicator.x, (box.width - box.indicator.width) / 2)
        compare(box.indicator.y, (box.height - box.indicator.height) / 2)
        box.enabled = false
        mouseMove(box, 5, 5)
        compare(box.hovered, false)
        compare(area.border.width, Utils.getSizeWithScreenRatio(2))
        compare(findNamed(box, "checkMark").visible, true)
    }

    function test_radioButton() {
        const radio = createTemporaryObject(radioComponent, testCase)
        const ring = findNamed(radio, "backgroundArea")
        verify(Qt.colorEqual(ring.border.color, DefaultStyle.main1_500_main), "unset colour")
        compare(findNamed(radio, "radioDot").visible, false)
        compare(radio.shadowEnabled, false)
        hover(radio)
        compare(radio.shadowEnabled, true)
        mouseClick(radio)
        compare(radio.checked, true)
        compare(findNamed(radio, "radioDot").visible, true)
        radio.indicatorSize = 24
        compare(ring.width, 24)
        compare(ring.radius, 12)
        const dot = findNamed(radio, "radioDot")
        compare(dot.width, 12)
        compare(dot.x, 6)
        // Not checkable: a click is reported but does not check.
        const fixed = createTemporaryObject(radioComponent, testCase, { checkable: false, y: 150 })
        let clicks = 0
        fixed.clicked.connect(() => ++clicks)
        mouseClick(fixed)
        compare(clicks, 1)
        compare(fixed.checked, false)
    }

    function test_securityCards() {
        const cards = createTemporaryObject(cardsComponent, testCase)
        firstSpy.target = cards.first
        secondSpy.target = cards.second
        firstSpy.clear()
        secondSpy.clear()
        verify(Qt.colorEqual(findNamed(cards.second, "backgroundArea").border.color, DefaultStyle.main1_500_main))
        verify(Qt.colorEqual(findNamed(cards.first, "cardBackground").border.color, DefaultStyle.info_500_main))
        mouseClick(cards.first)
        compare(cards.first.checked, true)
        compare(firstSpy.count, 0)
        mouseClick(cards.second)
        compare(cards.second.checked, true)
        compare(cards.first.checked, false)
        compare(firstSpy.count, 1)
        compare(secondSpy.count, 1)
        mouseClick(cards.second)
        compare(cards.second.checked, true)
        compare(secondSpy.count, 1)
        compare(findNamed(cards.first, "cardBackground").border.color, Qt.rgba(0, 0, 0, 0))
    }

    // The card's explanation, two sentences long, shows whole: the card is as tall as its indicator row and body.
    function test_securityCardTextWhole() {
        const cards = createTemporaryObject(cardsComponent, testCase)
        cards.first.contentText = "This mode guarantees the confidentiality of all your communications. Our "
                                  + "end-to-end encryption technology ensures maximum security for all your "
                                  + "communications."
        const text = findNamed(cards.first, "innerText")
        tryVerify(() => text.width > 0 && text.lineCount > 1, 5000, "the explanation takes several lines")
        verify(!text.truncated, "the explanation is not cut")
        const bottom = text.mapToItem(cards.first, 0, text.height).y
        verify(bottom <= cards.first.height, "the explanation stays inside the card")
    }

    function test_switchSlides() {
        const control = createTemporaryObject(switchComponent, testCase)
        const handle = findNamed(control, "handle")
        const track = findNamed(control, "indicatorBackground")
        const margin = handle.margin
        compare(handle.x, margin)
        const start = Date.now()
        control.toggle()
        verify(Qt.colorEqual(track.color, DefaultStyle.success_500_main))
        // Sliding: between its places right after the change, at the end within the animation's time.
        verify(handle.x < track.width - handle.width - margin)
        tryCompare(handle, "x", track.width - handle.width - margin)
        verify(Date.now() - start >= 90, "slid in " + (Date.now() - start) + " ms")
        if (Utils.getSizeWithScreenRatio(20) === 20) {
            compare(margin, 4)
            compare(handle.x, 16)
        }
    }

    function test_switchCreatedCheckedDoesNotSlide() {
        const control = createTemporaryObject(switchComponent, testCase, { checked: true })
        const handle = findNamed(control, "handle")
        compare(handle.x, findNamed(control, "indicatorBackground").width - handle.width - handle.margin)
    }

    function test_switchDragLeavesHandleWhereCheckedPutsIt() {
        const control = createTemporaryObject(switchComponent, testCase)
        const handle = findNamed(control, "handle")
        const indicator = control.indicator
        const y = indicator.y + indicator.height / 2
        mousePress(control, indicator.x + 2, y)
        mouseMove(control, indicator.x + indicator.width / 2, y)
        compare(handle.x, handle.margin)
        mouseRelease(control, indicator.x + indicator.width / 2, y)
        const expected = control.checked ? indicator.width - handle.width - handle.margin : handle.margin
        tryCompare(handle, "x", expected)
    }

    function test_switchFocus_data() {
        return [
            { tag: "Tab", focus: "tab", border: true, shadow: false },
            { tag: "mouse", focus: "mouse", border: false, shadow: true },
        ]
    }

    function test_switchFocus(data) {
        const control = createTemporaryObject(switchComponent, testCase)
        focusBy(control, data.focus)
        const track = findNamed(control, "indicatorBackground")
        compare(track.border.width, data.border ? Utils.getSizeWithScreenRatio(3) : 0)
        compare(control.shadowEnabled, data.shadow)
        hover(control)
        compare(control.shadowEnabled, true)
    }

    function test_sliderEnds() {
        const slider = createTemporaryObject(sliderComponent, testCase)
        slider.value = slider.to
        compare(slider.handle.x + slider.handle.width, slider.leftPadding + slider.availableWidth)
        compare(findNamed(slider, "filledPart").width, findNamed(slider, "sliderBackground").width)
        slider.value = slider.from
        compare(slider.handle.x, slider.leftPadding)
        compare(findNamed(slider, "filledPart").width, 0)
        compare(slider.background.height, Utils.getSizeWithScreenRatio(4))
    }

    function test_sliderFocus_data() {
        return [
            { tag: "Tab", focus: "tab", ring: true, shadow: false },
            { tag: "mouse press", focus: "press", ring: false, shadow: true },
        ]
    }

    function test_sliderFocus(data) {
        const slider = createTemporaryObject(sliderComponent, testCase)
        if (data.focus === "press") {
            mousePress(slider, slider.handle.x + slider.handle.width / 2, slider.height / 2)
            tryCompare(slider, "activeFocus", true)
            mouseMove(before, 5, 5)
            mouseRelease(before, 5, 5)
            tryCompare(slider, "hovered", false)
        } else {
            focusBy(slider, "tab")
        }
        const ring = findNamed(slider, "handleRect")
        compare(ring.border.width, data.ring ? Utils.getSizeWithScreenRatio(3) : 0)
        if (data.ring)
            verify(Qt.colorEqual(ring.border.color, DefaultStyle.main2_900))
        compare(slider.shadowEnabled, data.shadow)
        compare(findNamed(slider, "trackShadow").visible, data.shadow)
        before.forceActiveFocus()
        compare(ring.border.width, 0)
    }
}
