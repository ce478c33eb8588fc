import QtQuick
import QtTest
import Vorlane

// The round selection check and the unread badge of the business lists.
TestCase {
    id: testCase
    name: "SelectionCheckAndBadge"
    width: 300
    height: 200
    visible: true
    when: windowShown

    Component {
        id: badgeComponent
        ZarnithUnreadBadge {}
    }

    Component {
        id: checkComponent
        ZarnithSelectionCheck {
            x: 40
            y: 40
        }
    }

    SignalSpy {
        id: clickedSpy
        signalName: "clicked"
    }

    function test_badge_data() {
        return [
            {tag: "zero is hidden", count: 0, text: "0", shown: false, name: "0 unread"},
            {tag: "negative is hidden", count: -3, text: "-3", shown: false, name: "-3 unread"},
            {tag: "five", count: 5, text: "5", shown: true, name: "5 unread"},
            {tag: "99", count: 99, text: "99", shown: true, name: "99 unread"},
            {tag: "100 caps", count: 100, text: "99+", shown: true, name: "100 unread"},
            {tag: "150 caps, true count read out", count: 150, text: "99+", shown: true, name: "150 unread"},
            {tag: "described", count: 3, description: "unread replies", text: "3", shown: true,
             name: "3 unread replies"}
        ]
    }

    function test_badge(data) {
        const properties = {count: data.count}
        if (data.description !== undefined)
            properties.description = data.description
        const badge = createTemporaryObject(badgeComponent, testCase, properties)
        verify(badge)
        const label = findChild(badge, "unreadCount")
        compare(label.text, data.text)
        compare(badge.visible, data.shown)
        compare(badge.Accessible.name, data.name)
        compare(badge.Accessible.role, Accessible.StaticText)
        compare(badge.implicitHeight, 20)
        compare(badge.radius, 10)
        compare(badge.implicitWidth, Math.max(20, label.implicitWidth + 12))
        verify(Qt.colorEqual(badge.color, "#4053C8"))
        compare(label.font.pixelSize, 11)
        compare(label.font.bold, true)
    }

    function test_badgeFollowsItsCount() {
        const badge = createTemporaryObject(badgeComponent, testCase, {count: 1})
        const label = findChild(badge, "unreadCount")
        compare(badge.implicitWidth, 20)
        badge.count = 150
        compare(label.text, "99+")
        // The capped label is wider than 8 px: the pill grows with it.
        verify(label.implicitWidth > 8)
        compare(badge.implicitWidth, label.implicitWidth + 12)
        verify(badge.implicitWidth > 20)
        badge.count = 0
        verify(!badge.visible)
    }

    function test_checkLook_data() {
        return [
            {tag: "unchecked", checked: false, fill: "white", border: "#A6B4CB", mark: ""},
            {tag: "checked", checked: true, fill: "#4053C8", border: "#4053C8", mark: "✓"}
        ]
    }

    function test_checkLook(data) {
        const check = createTemporaryObject(checkComponent, testCase, {checked: data.checked, text: "Hidden"})
        verify(check)
        compare(check.implicitWidth, 26)
        compare(check.implicitHeight, 28)
        const circle = findChild(check, "conversationSelectionCircle")
        compare(circle.width, 18)
        compare(circle.radius, 9)
        compare(circle.x, 4)
        compare(circle.y, 5)
        verify(Qt.colorEqual(circle.color, data.fill))
        verify(Qt.colorEqual(circle.border.color, data.border))
        compare(circle.border.width, 1)
        compare(findChild(check, "conversationSelectionMark").text, data.mark)
        // The text never shows.
        compare(check.contentItem.children.length, 0)
        // Focus gives the dark border whatever the state.
        check.forceActiveFocus()
        tryCompare(circle.border, "width", 2)
        verify(Qt.colorEqual(circle.border.color, "#142B50"))
        compare(circle.opacity, 1)
        // Disabled: the same look at half opacity; clicks change nothing.
        check.focus = false
        check.enabled = false
        compare(circle.opacity, 0.5)
        verify(Qt.colorEqual(circle.color, data.fill))
        compare(findChild(check, "conversationSelectionMark").text, data.mark)
        clickedSpy.target = check
        clickedSpy.clear()
        mouseClick(check, 13, 14)
        compare(clickedSpy.count, 0)
        compare(check.checked, data.checked)
    }

    function test_checkClickAndSpace() {
        const check = createTemporaryObject(checkComponent, testCase)
        clickedSpy.target = check
        clickedSpy.clear()
        mouseClick(check, 13, 14)
        compare(clickedSpy.count, 1)
        verify(check.checked)
        check.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(clickedSpy.count, 2)
        verify(!check.checked)
        compare(check.Accessible.name, "Select conversation")
    }
}
