import QtQuick
import QtQuick.Controls.Basic as Basic
import QtTest
import Vorlane

// The business icon button: glyph and background colours by state, the provider URL, the focus ring, the
// empty glyph and the delayed tooltip.
TestCase {
    id: testCase
    name: "ZarnithIconButton"
    width: 300
    height: 200
    visible: true
    when: windowShown

    Component {
        id: buttonComponent
        ZarnithIconButton {
            x: 40
            y: 40
            glyph: "trash-simple"
            label: "Delete selected conversations"
        }
    }

    SignalSpy {
        id: clickedSpy
        signalName: "clicked"
    }

    function makeButton(properties) {
        const button = createTemporaryObject(buttonComponent, testCase, properties || {})
        verify(button)
        return button
    }

    function cleanup() {
        mouseMove(testCase, 1, 1)
    }

    function test_look_data() {
        return [
            {tag: "idle", props: {}, pointer: "", glyph: "#4053C8", fill: "transparent"},
            {tag: "hovered", props: {}, pointer: "hover", glyph: "#4053C8", fill: "#E8EDFA"},
            {tag: "pressed", props: {}, pointer: "press", glyph: "#4053C8", fill: "#E8EDFA"},
            {tag: "danger idle", props: {danger: true}, pointer: "", glyph: "#B33850", fill: "transparent"},
            {tag: "danger hovered", props: {danger: true}, pointer: "hover", glyph: "#B33850", fill: "#FDEBF0"},
            {tag: "danger pressed", props: {danger: true}, pointer: "press", glyph: "#B33850", fill: "#FDEBF0"},
            {tag: "accented idle", props: {accented: true}, pointer: "", glyph: "#FFFFFF", fill: "#4053C8"},
            {tag: "accented hovered keeps its fill", props: {accented: true}, pointer: "hover",
             glyph: "#FFFFFF", fill: "#4053C8"},
            {tag: "accented pressed keeps its fill", props: {accented: true}, pointer: "press",
             glyph: "#FFFFFF", fill: "#4053C8"},
            {tag: "accented danger", props: {accented: true, danger: true}, pointer: "",
             glyph: "#B33850", fill: "#4053C8"},
            {tag: "disabled", props: {enabled: false}, pointer: "", glyph: "#A0AAC0", fill: "transparent"},
            {tag: "disabled danger is grey", props: {enabled: false, danger: true}, pointer: "",
             glyph: "#A0AAC0", fill: "transparent"},
            {tag: "disabled accented loses its fill", props: {enabled: false, accented: true}, pointer: "",
             glyph: "#A0AAC0", fill: "transparent"}
        ]
    }

    function test_look(data) {
        const button = makeButton(data.props)
        compare(button.implicitWidth, 32)
        compare(button.implicitHeight, 32)
        compare(button.background.radius, 8)
        if (data.pointer === "hover") {
            mouseMove(button, 16, 16)
            tryVerify(function() { return button.hovered })
        } else if (data.pointer === "press") {
            mousePress(button, 16, 16)
            tryVerify(function() { return button.down })
        }
        compare(button.glyphColor, data.glyph)
        compare(button.contentItem.source.toString(),
                "image://internal/trash-simple.svg?color=" + data.glyph.replace("#", "%23"))
        verify(Qt.colorEqual(button.background.color, data.fill),
               "fill " + button.background.color + " is " + data.fill)
        if (data.pointer === "press")
            mouseRelease(button, 16, 16)
    }

    function test_idleGlyphUrlAndGeometry() {
        const button = makeButton({glyph: "arrow-clockwise"})
        verify(button.contentItem.source.toString().endsWith("%234053C8"), button.contentItem.source)
        compare(button.contentItem.sourceSize, Qt.size(20, 20))
        compare(button.contentItem.fillMode, Image.PreserveAspectFit)
        compare(button.contentItem.width, 18)
        compare(button.contentItem.height, 18)
        tryCompare(button.contentItem, "status", Image.Ready)
        // A state change asks for a newly tinted glyph at once.
        button.danger = true
        verify(button.contentItem.source.toString().endsWith("%23B33850"))
    }

    function test_focusRing() {
        const button = makeButton({})
        compare(button.background.border.width, 0)
        button.forceActiveFocus()
        tryCompare(button, "activeFocus", true)
        compare(button.background.border.width, 2)
        verify(Qt.colorEqual(button.background.border.color, "#4053C8"))
        button.focus = false
        tryCompare(button.background.border, "width", 0)
    }

    function test_emptyGlyphKeepsTheButton() {
        const button = makeButton({glyph: "", label: "Refresh conversations"})
        clickedSpy.target = button
        clickedSpy.clear()
        compare(button.contentItem.source.toString(), "")
        mouseMove(button, 16, 16)
        tryVerify(function() { return button.hovered })
        verify(Qt.colorEqual(button.background.color, "#E8EDFA"))
        tryVerify(function() { return button.Basic.ToolTip.toolTip.visible })
        compare(button.Basic.ToolTip.toolTip.text, "Refresh conversations")
        compare(button.Accessible.name, "Refresh conversations")
        mouseClick(button, 16, 16)
        compare(clickedSpy.count, 1)
        button.forceActiveFocus()
        compare(button.background.border.width, 2)
    }

    function test_tooltipWaits450ms() {
        const button = makeButton({})
        compare(button.Basic.ToolTip.delay, 450)
        const started = Date.now()
        mouseMove(button, 16, 16)
        tryVerify(function() { return button.hovered })
        verify(!button.Basic.ToolTip.toolTip.visible)
        tryVerify(function() { return button.Basic.ToolTip.toolTip.visible }, 3000)
        // A coarse timer may fire a little early, never much.
        verify(Date.now() - started >= 420, "shown after " + (Date.now() - started) + " ms")
        compare(button.Basic.ToolTip.toolTip.text, "Delete selected conversations")
        mouseMove(testCase, 1, 1)
        tryVerify(function() { return !button.Basic.ToolTip.toolTip.visible })
    }

    function test_disabledIgnoresClicks() {
        const button = makeButton({enabled: false})
        clickedSpy.target = button
        clickedSpy.clear()
        mouseClick(button, 16, 16)
        compare(clickedSpy.count, 0)
    }
}
