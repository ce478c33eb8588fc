import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts
import SettingsTest

// The unread badge, the gradient-bordered rectangle, the rounded pane and the settings menu entry.
FrameTestCase {
    id: testCase
    name: "BadgesAndPanes"
    width: 500
    height: 400
    visible: true
    when: windowShown

    TextInput {
        id: before
        x: 400
        y: 10
        width: 60
        height: 20
        activeFocusOnTab: true
    }
    Component {
        id: badgeComponent
        UnreadNotification {
            x: 20
            y: 20
        }
    }
    Component {
        id: gradientComponent
        GradientRectangle {
            x: 20
            y: 20
            width: 200
            height: 100
            color: "black"
        }
    }
    Component {
        id: paneComponent
        RoundedPane {
            x: 20
            y: 20
            width: 200
            height: 100
        }
    }
    Component {
        id: menuComponent
        Column {
            property alias first: first
            property alias second: second
            property alias hidden: hidden
            x: 20
            y: 20
            width: 300
            SettingsMenuItem {
                id: first
                titleText: "Calls"
            }
            SettingsMenuItem {
                id: hidden
                titleText: "Meetings"
                visible: false
                enabled: visible
            }
            SettingsMenuItem {
                id: second
                titleText: "Contacts"
            }
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function test_badgeText_data() {
        return [
            { tag: "none", unread: 0, visible: false, text: "0" },
            { tag: "negative", unread: -1, visible: false, text: "-1" },
            { tag: "false from a fallback", unread: false, visible: false, text: "0" },
            { tag: "one", unread: 1, visible: true, text: "1" },
            { tag: "99", unread: 99, visible: true, text: "99" },
            { tag: "100", unread: 100, visible: true, text: "99+" },
            { tag: "many", unread: 12345, visible: true, text: "99+" },
        ]
    }

    function test_badgeText(data) {
        const badge = createTemporaryObject(badgeComponent, testCase, { unread: data.unread })
        compare(badge.visible, data.visible)
        compare(findChild(badge, "badgeText").text, data.text)
        compare(badge.width, Utils.getSizeWithScreenRatio(14))
    }

    function test_badgeName() {
        const badge = createTemporaryObject(badgeComponent, testCase, { unread: 3 })
        compare(badge.Accessible.name, "Unread notification badge : 3 unread")
        badge.unread = 120
        compare(badge.Accessible.name, "Unread notification badge : 120 unread")
        // A type holding a placeholder of its own is read as it stands.
        badge.badgeType = "Sale 50%2 off"
        compare(badge.Accessible.name, "Sale 50%2 off notification badge : 120 unread")
    }

    function test_badgeFocusRing() {
        const badge = createTemporaryObject(badgeComponent, testCase, { unread: 2 })
        const background = findChild(badge, "badgeBackground")
        before.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(badge.activeFocus)
        compare(background.border.width, Utils.getSizeWithScreenRatio(2))
        verify(Qt.colorEqual(background.border.color, DefaultStyle.main2_900))
        before.forceActiveFocus()
        compare(background.border.width, 0)
    }

    function test_gradientRectangle() {
        const rectangle = createTemporaryObject(gradientComponent, testCase, { radius: 40, borderWidth: 10 })
        const fill = findChild(rectangle, "fill")
        compare(fill.radius, 40)
        compare(fill.width, 180)
        rectangle.borderWidth = 0
        compare(fill.width, 200)
        compare(fill.height, 100)
        rendered(rectangle)
        const image = grabImage(rectangle)
        // Only the fill shows.
        verify(Qt.colorEqual(image.pixel(100, 1), "black"))
    }

    function test_emptyPane() {
        const pane = createTemporaryObject(paneComponent, testCase)
        const background = findChild(pane, "paneBackground")
        compare(background.width, 200)
        compare(background.radius, Utils.getSizeWithScreenRatio(15))
        verify(Qt.colorEqual(background.color, DefaultStyle.grey_0))
        compare(pane.padding, Utils.getSizeWithScreenRatio(10))
    }

    function test_menuEntry() {
        const menu = createTemporaryObject(menuComponent, testCase)
        const selected = createTemporaryObject(spyComponent, testCase, { target: menu.first, signalName: "selected" })
        compare(menu.hidden.height, 0)
        compare(menu.first.height, Utils.getSizeWithScreenRatio(50))
        compare(menu.first.width, 300)
        compare(menu.second.y, menu.first.height)
        compare(menu.first.Accessible.name, "Calls settings")
        const background = findChild(menu.first, "background")
        verify(!background.visible)

        // Hovered, then selected and hovered.
        mouseMove(menu.first, 50, 10)
        tryVerify(() => background.visible)
        verify(Qt.colorEqual(background.color, DefaultStyle.main2_100))
        menu.first.isSelected = true
        verify(Qt.colorEqual(background.color, DefaultStyle.main2_200))
        compare(background.topLeftRadius, menu.first.height / 2)
        compare(background.topRightRadius, 0)
        mouseClick(menu.first)
        compare(selected.count, 1)
        // A click's focus draws no ring.
        verify(menu.first.activeFocus)
        compare(background.borderWidth, 0)
        mouseMove(testCase, 490, 390)
        menu.first.isSelected = false
        tryVerify(() => !background.visible)

        // Reached with Tab: the ring alone, on a transparent entry; the keys choose it.
        before.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(menu.first.activeFocus)
        verify(background.visible)
        compare(background.borderWidth, Utils.getSizeWithScreenRatio(3))
        verify(Qt.colorEqual(background.borderColor, DefaultStyle.main2_900))
        compare(String(background.color), String(Qt.color("transparent")))
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)
        compare(selected.count, 3)
        // The hidden entry is skipped.
        keyClick(Qt.Key_Tab)
        verify(menu.second.activeFocus)
        compare(background.borderWidth, 0)
        // A mouse-reason focus request shows no ring.
        menu.first.forceActiveFocus(Qt.MouseFocusReason)
        compare(background.borderWidth, 0)
    }
}
