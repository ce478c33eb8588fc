import QtQuick
import QtTest
import Vorlane

// The outlined text button of the assistant's dialogs: size, plain label, elision and its colours by state.
TestCase {
    id: testCase
    name: "ZarnithAssistantButton"
    width: 400
    height: 200
    visible: true
    when: windowShown

    Component {
        id: buttonComponent
        ZarnithAssistantButton {}
    }

    SignalSpy {
        id: clickedSpy
        signalName: "clicked"
    }

    function childNamed(item, name) {
        for (let i = 0; i < item.children.length; ++i) {
            if (item.children[i].objectName === name)
                return item.children[i]
            const inner = childNamed(item.children[i], name)
            if (inner)
                return inner
        }
        return null
    }

    function makeButton(properties) {
        const button = createTemporaryObject(buttonComponent, testCase, properties)
        verify(button)
        return button
    }

    function test_sizeFollowsTheLabel() {
        const button = makeButton({text: "Send report"})
        compare(button.implicitHeight, 34)
        compare(button.height, 34)
        compare(button.implicitWidth, button.contentItem.implicitWidth + 24)
        compare(button.leftPadding, 12)
        compare(button.rightPadding, 12)
        compare(button.background.radius, 9)
        compare(button.contentItem.font.pixelSize, 13)
        compare(button.contentItem.font.weight, Font.DemiBold)
        compare(button.contentItem.truncated, false)
    }

    function test_markupShowsLiterally() {
        const marked = makeButton({text: "<b>Delete</b>"})
        const plain = makeButton({text: "Delete"})
        compare(marked.contentItem.textFormat, Text.PlainText)
        compare(marked.contentItem.text, "<b>Delete</b>")
        verify(marked.contentItem.implicitWidth > plain.contentItem.implicitWidth + 20)
        verify(marked.implicitWidth > plain.implicitWidth)
    }

    function test_narrowButtonElidesAtTheRight() {
        const button = makeButton({text: "Benachrichtigungseinstellungen übernehmen", width: 90})
        compare(button.contentItem.elide, Text.ElideRight)
        tryCompare(button.contentItem, "truncated", true)
        verify(button.contentItem.width <= 90 - 24)
    }

    function test_focusWidensTheBorder() {
        const button = makeButton({text: "Cancel"})
        compare(button.background.border.width, 1)
        button.forceActiveFocus()
        tryCompare(button, "activeFocus", true)
        compare(button.background.border.width, 2)
        verify(Qt.colorEqual(button.background.border.color, "#D1DAEE"))
        button.focus = false
        tryCompare(button.background.border, "width", 1)
    }

    function test_coloursByState() {
        const button = makeButton({text: "Cancel", x: 20, y: 20})
        clickedSpy.target = button
        clickedSpy.clear()
        verify(Qt.colorEqual(button.contentItem.color, "#4053C8"))
        verify(Qt.colorEqual(button.background.color, "white"))
        verify(Qt.colorEqual(button.background.border.color, "#D1DAEE"))

        mouseMove(button, button.width / 2, button.height / 2)
        tryVerify(function() { return button.hovered })
        verify(Qt.colorEqual(button.background.color, "#EEF1FC"))
        mousePress(button, button.width / 2, button.height / 2)
        tryVerify(function() { return button.down })
        // Pressed wins over hovered.
        verify(Qt.colorEqual(button.background.color, "#E5EBF8"))
        mouseRelease(button, button.width / 2, button.height / 2)
        compare(clickedSpy.count, 1)

        button.enabled = false
        verify(Qt.colorEqual(button.contentItem.color, "#9AA6BE"))
        verify(Qt.colorEqual(button.background.color, "white"))
        verify(Qt.colorEqual(button.background.border.color, "#D1DAEE"))
        mouseClick(button, button.width / 2, button.height / 2)
        compare(clickedSpy.count, 1)
        mouseMove(testCase, 1, 1)
    }
}
