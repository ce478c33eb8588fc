import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts

TestCase {
    id: testCase
    name: "ListIconButton"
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
        id: buttonComponent
        ListIconButton {
            x: 20
            y: 20
            horizontalPadding: 20
            verticalPadding: 11
            iconSource: AppIcons.phone
        }
    }

    SignalSpy {
        id: activatedSpy
        signalName: "activated"
    }

    function made() {
        const button = createTemporaryObject(buttonComponent, testCase)
        activatedSpy.target = button
        activatedSpy.clear()
        return button
    }

    function icon(button) {
        return String(findChild(button, "buttonIcon").source)
    }

    function test_sizeComesFromTheIconAndPaddings() {
        const button = made()
        compare(button.width, button.iconSize + 40)
        compare(button.height, button.iconSize + 22)
    }

    // The icon is tinted by the image provider: darker while hovered, darker still while pressed.
    function test_iconFollowsHoverAndPress() {
        const button = made()
        verify(Qt.colorEqual(button.iconColor, DefaultStyle.main2_600))
        verify(Qt.colorEqual(button.hoveredIconColor, DefaultStyle.main2_700))
        verify(Qt.colorEqual(button.pressedIconColor, DefaultStyle.main2_800))
        compare(icon(button), Utils.tintedIconSource(AppIcons.phone, button.iconColor))
        mouseMove(button, button.width / 2, button.height / 2)
        tryCompare(button, "hovered", true, 5000)
        compare(icon(button), Utils.tintedIconSource(AppIcons.phone, button.hoveredIconColor))
        mousePress(button, button.width / 2, button.height / 2)
        compare(icon(button), Utils.tintedIconSource(AppIcons.phone, button.pressedIconColor))
        mouseRelease(button, button.width / 2, button.height / 2)
        compare(activatedSpy.count, 1)
        mouseMove(testCase, 390, 290)
        tryCompare(button, "hovered", false, 5000)
        tryCompare(findChild(button, "buttonIcon"), "status", Image.Ready, 5000)
    }

    function test_keysActivateTheFocusedButton_data() {
        return [{ tag: "space", key: Qt.Key_Space }, { tag: "return", key: Qt.Key_Return },
                { tag: "enter", key: Qt.Key_Enter }, { tag: "another key", key: Qt.Key_A, none: true }]
    }

    function test_keysActivateTheFocusedButton(data) {
        const button = made()
        button.forceActiveFocus()
        keyClick(data.key)
        compare(activatedSpy.count, data.none ? 0 : 1)
    }

    // The frame shows for focus that came by Tab or Backtab only.
    function test_keyboardFrame() {
        const button = made()
        const frame = findChild(button, "keyboardFocusFrame")
        button.forceActiveFocus(Qt.TabFocusReason)
        verify(frame.visible)
        before.forceActiveFocus()
        verify(!frame.visible)
        button.forceActiveFocus(Qt.MouseFocusReason)
        verify(!frame.visible)
        compare(button.Accessible.role, Accessible.Button)
    }
}
