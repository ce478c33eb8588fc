import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtTest
import Vorlane

// The business action menu: placement against the window's edges, the tiles' enabled and visible rules,
// choosing, closing without a choice and a second popup opened from the choice.
TestCase {
    id: testCase
    name: "ZarnithActionMenu"
    width: 600
    height: 400
    visible: true
    when: windowShown

    readonly property var basicActions: [
        {key: "read", label: "Mark read", icon: "checks"},
        {key: "mute", label: "Mute", icon: "bell-slash"},
        {key: "copy", label: "Copy", icon: "copy"},
        {key: "delete", label: "Delete", icon: "trash-simple", danger: true}
    ]

    Component {
        id: menuComponent
        ZarnithActionMenu {}
    }

    Component {
        id: anchorComponent
        Rectangle {
            width: 32
            height: 32
            color: "grey"
        }
    }

    Component {
        id: popupComponent
        Basic.Popup {
            parent: T.Overlay.overlay
            width: 100
            height: 60
        }
    }

    SignalSpy {
        id: chosenSpy
        signalName: "chosen"
    }

    function makeMenu(properties) {
        const menu = createTemporaryObject(menuComponent, testCase, properties || {actions: basicActions})
        verify(menu)
        chosenSpy.target = menu
        chosenSpy.clear()
        return menu
    }

    function makeAnchor(x, y) {
        const anchor = createTemporaryObject(anchorComponent, testCase, {x: x, y: y})
        verify(anchor)
        return anchor
    }

    function tile(menu, key) {
        return findChild(menu.contentItem, "actionMenuTile-" + key)
    }

    function openMenu(menu, anchor) {
        menu.showFor(anchor)
        tryCompare(menu, "opened", true)
    }

    function cleanup() {
        mouseMove(testCase, 1, 1)
    }

    // A label longer than a tile's line, such as "Select messages", takes a second line instead of being cut.
    function test_longLabelTakesTwoLines() {
        const menu = makeMenu({actions: [{key: "select", label: "Select messages", icon: "check-square-offset"},
                                         {key: "copy", label: "Copy", icon: "copy"}]})
        menu.open()
        tryCompare(menu, "opened", true)
        const label = findChild(findChild(menu.contentItem, "actionMenuTile-select"), "tileLabel")
        tryCompare(label, "lineCount", 2)
        verify(!label.truncated, "the whole label shows")
        const tile = findChild(menu.contentItem, "actionMenuTile-select")
        const bottom = label.mapToItem(tile, 0, label.height).y
        verify(bottom <= tile.height, "the second line stays on the tile")
        compare(findChild(findChild(menu.contentItem, "actionMenuTile-copy"), "tileLabel").lineCount, 1)
        menu.close()
    }

    function test_opensBelowItsAnchor() {
        const menu = makeMenu()
        const anchor = makeAnchor(100, 50)
        openMenu(menu, anchor)
        compare(menu.anchorItem, anchor)
        compare(menu.width, 280)
        compare(menu.x, 100)
        compare(menu.y, 50 + 32 + 4)
        compare(menu.padding, 12)
        compare(menu.modal, true)
        compare(menu.background.radius, 14)
        verify(Qt.colorEqual(menu.background.border.color, "#CCD7E9"))
    }

    function test_edgesKeepTwelvePixels_data() {
        return [
            {tag: "right edge", x: testCase.width - 20, y: 40},
            {tag: "bottom edge", x: 60, y: testCase.height - 34},
            {tag: "bottom right corner", x: testCase.width - 32, y: testCase.height - 32}
        ]
    }

    function test_edgesKeepTwelvePixels(data) {
        const menu = makeMenu()
        openMenu(menu, makeAnchor(data.x, data.y))
        const overlay = menu.parent
        verify(menu.x + menu.width <= overlay.width - 12)
        verify(menu.y + menu.implicitHeight <= overlay.height - 12)
        compare(menu.x, Math.min(data.x, overlay.width - menu.width - 12))
        compare(menu.y, Math.min(data.y + 36, overlay.height - menu.implicitHeight - 12))
    }

    function test_withoutAnchorCentresFourPixelsLow() {
        const menu = makeMenu()
        menu.open()
        tryCompare(menu, "opened", true)
        compare(menu.anchorItem, null)
        const overlay = menu.parent
        compare(menu.x, overlay.width / 2 - menu.width / 2)
        compare(menu.y, overlay.height / 2 - menu.height / 2 + 4)
    }

    function test_narrowOverlay() {
        const window = testCase.Window.window
        const oldWidth = window.width
        window.width = 250
        tryCompare(T.Overlay.overlay, "width", 250)
        const menu = makeMenu()
        openMenu(menu, makeAnchor(120, 20))
        compare(menu.width, 250 - 24)
        compare(menu.x, 12)
        menu.close()
        window.width = oldWidth
        tryCompare(T.Overlay.overlay, "width", oldWidth)
    }

    function test_onlyBooleanFalseDisablesOrHides() {
        const menu = makeMenu({heading: "Conversation", actions: [
            {key: "zero", label: "Zero", icon: "checks", enabled: 0},
            {key: "empty", label: "Empty", icon: "checks", visible: ""},
            {key: "nothing", label: "Null", icon: "checks", enabled: null, visible: null},
            {key: "off", label: "Off", icon: "checks", enabled: false},
            {key: "gone", label: "Gone", icon: "checks", visible: false}
        ]})
        openMenu(menu, null)
        for (const key of ["zero", "empty", "nothing"]) {
            verify(tile(menu, key).enabled, key)
            verify(tile(menu, key).visible, key)
        }
        verify(!tile(menu, "off").enabled)
        verify(tile(menu, "off").visible)
        verify(!tile(menu, "gone").visible)
        compare(findChild(menu.contentItem, "actionMenuHeading").text, "Conversation")
        verify(findChild(menu.contentItem, "actionMenuHeading").visible)
    }

    function test_tileLook() {
        const menu = makeMenu()
        openMenu(menu, makeAnchor(20, 20))
        const read = tile(menu, "read")
        const remove = tile(menu, "delete")
        compare(read.width, 80)
        compare(read.height, 62)
        const icon = findChild(read, "tileIcon")
        compare(icon.source.toString(), "image://internal/checks.svg?color=%234053C8")
        compare(icon.sourceSize, Qt.size(21, 21))
        compare(findChild(remove, "tileIcon").source.toString(),
                "image://internal/trash-simple.svg?color=%23B33850")
        verify(Qt.colorEqual(findChild(remove, "tileLabel").color, "#B33850"))
        verify(Qt.colorEqual(findChild(read, "tileLabel").color, "#142B50"))
        verify(Qt.colorEqual(read.background.color, "transparent"))
        mouseMove(remove, 40, 31)
        tryVerify(function() { return remove.hovered })
        verify(Qt.colorEqual(remove.background.color, "#FDEBF0"))
        mouseMove(read, 40, 31)
        tryVerify(function() { return read.hovered })
        verify(Qt.colorEqual(read.background.color, "#EDF1FA"))
        // The fourth tile starts a second row at the left.
        compare(remove.x, read.x)
        verify(remove.y >= read.y + 62 + 4)
        compare(tile(menu, "mute").x, read.x + 84)
    }

    function test_disabledTileIgnoresClicks() {
        const menu = makeMenu({actions: [{key: "read", label: "Mark read", icon: "checks", enabled: false}]})
        openMenu(menu, makeAnchor(20, 20))
        const read = tile(menu, "read")
        verify(Qt.colorEqual(findChild(read, "tileLabel").color, "#A0AAC0"))
        verify(findChild(read, "tileIcon").source.toString().endsWith("%23A0AAC0"))
        mouseClick(read, 40, 31)
        compare(chosenSpy.count, 0)
        verify(menu.opened)
    }

    function test_clickChoosesAfterClosing() {
        const menu = makeMenu({actions: [{key: "read", label: "Mark read", icon: "checks"}]})
        let openWhenChosen = true
        menu.chosen.connect(function() { openWhenChosen = menu.visible })
        openMenu(menu, makeAnchor(20, 20))
        mouseClick(tile(menu, "read"), 40, 31)
        compare(chosenSpy.count, 1)
        compare(chosenSpy.signalArguments[0][0], "read")
        compare(openWhenChosen, false)
        tryCompare(menu, "visible", false)
    }

    function test_keyboardChooses() {
        const menu = makeMenu()
        openMenu(menu, makeAnchor(20, 20))
        const mute = tile(menu, "mute")
        mute.forceActiveFocus()
        verify(Qt.colorEqual(mute.background.color, "#EDF1FA"))
        keyClick(Qt.Key_Space)
        compare(chosenSpy.count, 1)
        compare(chosenSpy.signalArguments[0][0], "mute")
    }

    function test_closesWithoutChoice_data() {
        return [{tag: "Escape", escape: true}, {tag: "press outside", escape: false}]
    }

    function test_closesWithoutChoice(data) {
        const menu = makeMenu()
        openMenu(menu, makeAnchor(20, 20))
        if (data.escape)
            keyClick(Qt.Key_Escape)
        else
            mouseClick(testCase, testCase.width - 5, testCase.height - 5)
        tryCompare(menu, "visible", false)
        compare(chosenSpy.count, 0)
    }

    function test_chosenHandlerOpensAnotherPopup() {
        const menu = makeMenu()
        const second = createTemporaryObject(popupComponent, testCase)
        menu.chosen.connect(function(key) {
            if (key === "delete")
                second.open()
        })
        openMenu(menu, makeAnchor(20, 20))
        mouseClick(tile(menu, "delete"), 40, 31)
        tryCompare(second, "opened", true)
        verify(!menu.visible)
        second.close()
    }

    function test_everyTileHiddenLeavesTheHeading() {
        const menu = makeMenu({heading: "Nothing to do", actions: [
            {key: "a", label: "A", icon: "checks", visible: false}]})
        openMenu(menu, null)
        verify(findChild(menu.contentItem, "actionMenuHeading").visible)
        verify(!tile(menu, "a").visible)
        menu.heading = ""
        verify(!findChild(menu.contentItem, "actionMenuHeading").visible)
    }

    function test_tilesFollowTheActionsWhileOpen() {
        const menu = makeMenu({actions: [{key: "mute", label: "Mute", icon: "bell-slash"}]})
        openMenu(menu, makeAnchor(20, 20))
        menu.actions = [{key: "mute", label: "Unmute", icon: "bell", enabled: false}]
        tryVerify(function() { return tile(menu, "mute") && tile(menu, "mute").text === "Unmute" })
        verify(!tile(menu, "mute").enabled)
    }

    function test_longTextsElideOnOneLine() {
        const menu = makeMenu({heading: "Unterhaltung mit Kundenservice für Geschäftskundenanfragen und Rücksendungen",
                               actions: [{key: "read", label: "Alle Unterhaltungen als gelesen markieren", icon: "checks"}]})
        openMenu(menu, makeAnchor(20, 20))
        const heading = findChild(menu.contentItem, "actionMenuHeading")
        const label = findChild(tile(menu, "read"), "tileLabel")
        tryCompare(heading, "truncated", true)
        tryCompare(label, "truncated", true)
        compare(heading.lineCount, 1)
        compare(label.lineCount, 1)
    }
}
