import QtQuick
import QtTest
import QtQuick.Controls.Basic as Control
import Vorlane 1.0

TestCase {
    id: testCase
    name: "PopupButton"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: buttonComponent
        PopupButton {
            id: dots
            width: 30
            height: 30
            popUpTitle: "call"
            popup.width: 120
            popup.height: 90
            popup.contentItem: Column {
                Item { width: 10; height: 10; activeFocusOnTab: true; visible: false }
                Rectangle { width: 100; height: 20; activeFocusOnTab: true }
                Column { Rectangle { width: 100; height: 20; activeFocusOnTab: true } }
                Rectangle { width: 100; height: 20; activeFocusOnTab: true }
                Item { width: 10; height: 10; activeFocusOnTab: true; visible: false }
            }
        }
    }

    function make(x, y, mirrored) {
        const button = createTemporaryObject(buttonComponent, testCase, { x: x, y: y })
        button.LayoutMirroring.enabled = mirrored === true
        return button
    }

    // The popup is 120 by 90, 130 by 100 with its padding. Mirrored, it keeps to the button's right edge and goes
    // beside the button on its left first: the left-to-right places seen in a mirror.
    function test_placement_data() {
        return [
            { tag: "fits below", x: 20, y: 20, px: 0, py: 30 },
            { tag: "bottom-right corner", x: 360, y: 260, px: -130, py: 300 - 100 - 260 },
            { tag: "bottom-left corner", x: 0, y: 270, px: 30, py: 300 - 100 - 270 },
            { tag: "mirrored, fits below", x: 250, y: 20, px: 30 - 120, py: 30, mirrored: true },
            { tag: "mirrored, no room on the left", x: 50, y: 20, px: 40, py: 30, mirrored: true },
            { tag: "mirrored, bottom-right corner", x: 370, y: 270, px: -120, py: 300 - 100 - 270, mirrored: true },
            { tag: "mirrored, bottom-left corner", x: 0, y: 270, px: 40, py: 300 - 100 - 270, mirrored: true },
        ]
    }

    function test_placement(data) {
        const button = make(data.x, data.y, data.mirrored)
        button.open()
        tryCompare(button.popup, "repositionCount", 1)
        compare(button.popup.x, data.px)
        compare(button.popup.y, data.py)
        const topLeft = button.mapToItem(testCase, button.popup.x, button.popup.y)
        verify(topLeft.x >= 0 && topLeft.x + button.popup.width <= testCase.width, "x " + topLeft.x)
        verify(topLeft.y >= 0 && topLeft.y + button.popup.height <= testCase.height, "y " + topLeft.y)
    }

    function test_pressToggles() {
        const button = make(20, 20)
        mousePress(button)
        tryCompare(button.popup, "opened", true)
        compare(button.checked, true)
        compare(button.Accessible.name, "Close call popup")
        mouseRelease(button)
        mousePress(button)
        tryCompare(button.popup, "visible", false)
        mouseRelease(button)
        compare(button.popup.visible, false)
        compare(button.Accessible.name, "Open call popup")
    }

    // The hover hint shows under the pointer while the popup is closed, and hides while the popup is open: it would
    // lie over the menu.
    function test_hintHidesWhileThePopupIsOpen() {
        const button = make(20, 20)
        button.Control.ToolTip.text = "More options"
        button.Control.ToolTip.delay = 1
        mouseMove(button, 10, 10)
        tryCompare(button, "hovered", true)
        tryVerify(() => findChild(button, "hintToolTip") !== null)
        const hint = findChild(button, "hintToolTip")
        tryCompare(hint, "visible", true)
        mousePress(button)
        tryCompare(button.popup, "opened", true)
        mouseRelease(button)
        verify(button.hovered)
        tryCompare(hint, "visible", false)
        button.close()
        tryCompare(button.popup, "visible", false)
        tryCompare(hint, "visible", true)
    }

    function test_keys() {
        const button = make(20, 20)
        const content = button.popup.contentItem
        button.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryCompare(button.popup, "opened", true)
        keyClick(Qt.Key_Up)
        tryCompare(content.children[3], "activeFocus", true)
        button.forceActiveFocus()
        keyClick(Qt.Key_Down)
        tryCompare(content.children[1], "activeFocus", true)
        compare(button.getNextItem(3), content.children[1])
        compare(button.getPreviousItem(1), content.children[3])
        button.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        tryCompare(button.popup, "visible", false)
        compare(button.keyboardFocus, true)
    }

    function test_resizesRepositionOnce() {
        const button = make(20, 20)
        button.open()
        tryCompare(button.popup, "repositionCount", 1)
        button.popup.width = 130
        button.popup.height = 95
        button.popup.width = 140
        tryCompare(button.popup, "repositionCount", 2)
        wait(0)
        compare(button.popup.repositionCount, 2)
    }

    // Mirrored, a popup whose content narrows keeps its right edge at the button's right edge at once, not only after
    // the next placement.
    function test_mirroredWidthChangeKeepsTheRightEdge() {
        const button = make(250, 20, true)
        button.open()
        tryCompare(button.popup, "repositionCount", 1)
        compare(button.popup.x + button.popup.width, button.width)
        button.popup.width = 90
        compare(button.popup.x + button.popup.width, button.width)
        tryCompare(button.popup, "repositionCount", 2)
        compare(button.popup.x + button.popup.width, button.width)
    }
}
