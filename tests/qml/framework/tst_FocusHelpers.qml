import QtQuick
import QtTest
import CustomControls 1.0
import AccessibilityHelperCpp 1.0
import DesktopToolsCpp 1.0

TestCase {
    id: testCase
    name: "FocusHelpers"
    width: 400
    height: 300
    visible: true
    when: windowShown

    // A root-context property of the engine.
    readonly property var navigator: FocusNavigator // qmllint disable unqualified

    Column {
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
        Rectangle {
            id: plain
            width: 20
            height: 20
        }
    }

    SignalSpy { id: focusChangedSpy; target: testCase.navigator; signalName: "focusChanged" }
    SignalSpy { id: lastItemSpy; target: testCase.navigator; signalName: "lastFocusItemChanged" }
    SignalSpy { id: keyboardSpy; target: second.FocusHelper; signalName: "keyboardFocusChanged" }
    SignalSpy { id: otherSpy; target: second.FocusHelper; signalName: "otherFocusChanged" }

    // The window's teardown moves focus once more: the spies stop listening first.
    function cleanupTestCase() {
        focusChangedSpy.target = null
        lastItemSpy.target = null
        keyboardSpy.target = null
        otherSpy.target = null
    }

    function init() {
        first.forceActiveFocus()
        focusChangedSpy.clear()
        lastItemSpy.clear()
        keyboardSpy.clear()
        otherSpy.clear()
    }

    function test_tabIsKeyboardFocusAndClickIsNot() {
        keyClick(Qt.Key_Tab)
        verify(second.activeFocus)
        verify(navigator.doesLastFocusWasKeyboard())
        compare(navigator.lastFocusItem, second)
        compare(navigator.getLastFocusItem(), second)
        compare(focusChangedSpy.count, 1)
        compare(focusChangedSpy.signalArguments[0][0], second)
        compare(focusChangedSpy.signalArguments[0][1], true)
        compare(lastItemSpy.count, 1)

        mouseClick(first, 10, 10)
        verify(first.activeFocus)
        verify(!navigator.doesLastFocusWasKeyboard())
        compare(focusChangedSpy.count, 2)
        compare(focusChangedSpy.signalArguments[1][0], first)
        compare(focusChangedSpy.signalArguments[1][1], false)
    }

    function test_backtabIsKeyboardFocus() {
        second.forceActiveFocus()
        verify(!navigator.doesLastFocusWasKeyboard())
        keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
        verify(first.activeFocus)
        verify(navigator.doesLastFocusWasKeyboard())
    }

    function test_attachedHelperFollowsTheReason_data() {
        return [
            { tag: "tab", reason: -1, keyboard: true, other: false },
            { tag: "other reason", reason: Qt.OtherFocusReason, keyboard: false, other: true },
            { tag: "mouse reason", reason: Qt.MouseFocusReason, keyboard: false, other: false },
        ]
    }

    function test_attachedHelperFollowsTheReason(data) {
        compare(second.FocusHelper.keyboardFocus, false)
        compare(second.FocusHelper.otherFocus, false)
        if (data.reason < 0)
            keyClick(Qt.Key_Tab)
        else
            second.forceActiveFocus(data.reason)
        verify(second.activeFocus)
        compare(second.FocusHelper.keyboardFocus, data.keyboard)
        compare(second.FocusHelper.otherFocus, data.other)
        // Both signals on every focus in, changed or not.
        compare(keyboardSpy.count, 1)
        compare(otherSpy.count, 1)

        first.forceActiveFocus()
        compare(second.FocusHelper.keyboardFocus, false)
        compare(second.FocusHelper.otherFocus, false)
        compare(keyboardSpy.count, 2)
        compare(otherSpy.count, 2)
    }

    function test_helperOnAnItemThatNeverTakesFocus() {
        compare(plain.FocusHelper.keyboardFocus, false)
        compare(plain.FocusHelper.otherFocus, false)
    }

    function test_singletons() {
        verify(DesktopToolsCpp.screenSaverStatus)
        verify(Array.isArray(DesktopToolsCpp.getWindowList()))
        AccessibilityHelperCpp.announceMessage("Signed in", first)
    }
}
