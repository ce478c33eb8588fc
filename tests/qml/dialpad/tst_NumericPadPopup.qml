import QtQuick
import QtTest
import SettingsTest 1.0
import Vorlane 1.0
import VorlaneScripts

FrameTestCase {
    id: testCase
    name: "NumericPadPopup"
    width: 600
    height: 600
    visible: true
    when: windowShown

    // Focus comes to the popup from these, by Tab or by a click.
    Column {
        x: 20
        y: 20
        spacing: 10
        TextInput {
            id: first
            width: 200
            height: 30
            activeFocusOnTab: true
            text: "first"
        }
        TextInput {
            id: second
            width: 200
            height: 30
            activeFocusOnTab: true
            text: "second"
        }
    }

    NumericPadPopup {
        id: popup
        x: 20
        y: 120
        width: 320
    }

    SignalSpy { id: pressedSpy; target: popup; signalName: "buttonPressed" }
    SignalSpy { id: launchSpy; target: popup; signalName: "launchCall" }
    SignalSpy { id: wipeSpy; target: popup; signalName: "wipe" }

    function init() {
        // Focus and keys reach items only in the active window, which the window becomes some time after it shows.
        const window = testCase.Window.window
        window.requestActivate()
        tryVerify(() => window.active, 5000, "the test window is active")
        popup.close()
        tryCompare(popup, "visible", false, 5000)
        popup.closeButtonVisible = true
        popup.roundedBottom = false
        popup.lastRowVisible = true
        pressedSpy.clear()
        launchSpy.clear()
        wipeSpy.clear()
    }

    function openPopup() {
        popup.open()
        tryCompare(popup, "opened", true, 5000)
    }

    function key(position) {
        return findChild(popup.numPad, "numPadGrid").getButtonAt(position)
    }

    function test_openedAfterTabGivesThePadKeyboardFocus() {
        // A key focused during an earlier opening does not take the focus from the pad.
        openPopup()
        mouseClick(key(4))
        popup.close()
        tryCompare(popup, "visible", false, 5000)
        first.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(second.activeFocus)
        openPopup()
        verify(popup.numPad.activeFocus)
        verify(popup.numPad.keyboardFocus)
        verify(findChild(popup.numPad, "keyboardFocusFrame").visible)
    }

    function test_openedAfterClickGivesPlainFocus() {
        mouseClick(first)
        openPopup()
        verify(popup.numPad.activeFocus)
        verify(!popup.numPad.keyboardFocus)
        verify(!findChild(popup.numPad, "keyboardFocusFrame").visible)
    }

    function test_keysReachThePadRightAfterOpening() {
        openPopup()
        keyClick(Qt.Key_8, Qt.KeypadModifier)
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Enter, Qt.KeypadModifier)
        compare(pressedSpy.count, 1)
        compare(pressedSpy.signalArguments[0][0], "8")
        compare(wipeSpy.count, 1)
        compare(launchSpy.count, 1)
    }

    function test_clickOnTheCardFocusesThePad() {
        openPopup()
        first.forceActiveFocus()
        mouseClick(popup.background, 4, 4)
        verify(popup.numPad.activeFocus)
        keyClick(Qt.Key_3, Qt.KeypadModifier)
        compare(pressedSpy.count, 1)
    }

    function test_pressOutsideKeepsItOpenEscapeCloses() {
        openPopup()
        mouseClick(testCase, testCase.width - 10, testCase.height - 10)
        verify(popup.opened)
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false, 5000)
    }

    function test_closeButtonClosesIt() {
        openPopup()
        const close = findChild(popup, "closeNumericPadButton")
        compare(close.Accessible.name, "Close numeric pad")
        compare(popup.contentItem.Accessible.role, Accessible.Dialog)
        compare(popup.contentItem.Accessible.name, "Numeric Pad")
        mouseClick(close)
        tryCompare(popup, "visible", false, 5000)
    }

    function test_roundedBottom_data() {
        return [
            { tag: "square lower corners", rounded: false },
            { tag: "all corners rounded", rounded: true },
        ]
    }

    function test_roundedBottom(data) {
        popup.roundedBottom = data.rounded
        openPopup()
        const card = findChild(popup.background, "numPadBackground")
        const radius = Utils.getSizeWithScreenRatio(20)
        compare(card.tl, radius)
        compare(card.tr, radius)
        compare(card.bl, data.rounded ? radius : 0)
        compare(card.br, data.rounded ? radius : 0)
    }

    function test_forwardedKeysWithoutTheLastRow() {
        popup.lastRowVisible = false
        openPopup()
        verify(!key(12).visible)
        const event = { key: Qt.Key_Return, modifiers: Qt.NoModifier, accepted: false }
        popup.keyPadKeyPressed(event)
        verify(event.accepted)
        compare(launchSpy.count, 1)
        const other = { key: Qt.Key_A, modifiers: Qt.KeypadModifier, accepted: false }
        popup.keyPadKeyPressed(other)
        verify(!other.accepted)
    }

    function test_withoutCloseButtonThePadMovesUp() {
        openPopup()
        const withButton = popup.numPad.y
        popup.closeButtonVisible = false
        tryVerify(() => popup.numPad.y < withButton, 5000)
    }

    function test_keyReEmittedOnce() {
        openPopup()
        mouseClick(key(6))
        mouseClick(key(12))
        mouseClick(key(14))
        compare(pressedSpy.count, 1)
        compare(pressedSpy.signalArguments[0][0], "7")
        compare(launchSpy.count, 1)
        compare(wipeSpy.count, 1)
    }
}
