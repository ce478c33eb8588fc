pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0
import VorlaneScripts 1.0

FrameTestCase {
    id: testCase
    name: "VerticalTabBar"
    visible: true
    when: windowShown
    width: 300
    height: 700

    readonly property var entries: [
        { icon: AppIcons.phone, selectedIcon: AppIcons.phoneSelected, label: "Calls", accessibilityLabel: "Calls" },
        { icon: AppIcons.usersThree, selectedIcon: AppIcons.usersThreeSelected, label: "Contacts",
          accessibilityLabel: "Contacts" },
        { icon: AppIcons.chatTeardropText, selectedIcon: AppIcons.chatTeardropTextSelected, label: "Chats",
          accessibilityLabel: "Chats" },
        { icon: AppIcons.videoCamera, selectedIcon: AppIcons.videoCamera, label: "Meetings",
          accessibilityLabel: "Meetings", visible: false },
        { icon: AppIcons.calendar, selectedIcon: AppIcons.calendar, label: "Agenda", accessibilityLabel: "Agenda",
          colored: true }
    ]

    Component {
        id: railComponent
        VerticalTabBar {
            height: 700
            model: testCase.entries
        }
    }

    AccountProxy {
        id: accounts
    }

    TextMetrics {
        id: boldMeter
    }

    function makeRail(properties) {
        const rail = createTemporaryObject(railComponent, testCase, properties || {})
        verify(rail)
        return rail
    }

    function tab(rail, index) {
        return findChild(rail, "tab" + index)
    }

    function badgeShown(rail, index) {
        const badge = findChild(tab(rail, index), "unreadBadge")
        return badge.visible ? badge.unread : 0
    }

    function test_1_tabsAfterInit() {
        const rail = makeRail()
        compare(rail.contentChildren.length, 0)
        rail.initButtons()
        compare(rail.contentChildren.length, 5)
        // The hidden entry takes no room, and the rail counted at once.
        compare(rail.visibleCount, 4)
        compare(tab(rail, 3).height, 0)
        verify(tab(rail, 0).height >= 2 * Utils.getSizeWithScreenRatio(32))
        compare(tab(rail, 0).text, "Calls")
        compare(rail.cornerRadius, Utils.getSizeWithScreenRatio(25))
        // Tinted unless coloured; labels show once icons loaded.
        verify(findChild(tab(rail, 0), "buttonIcon").useColor)
        verify(!findChild(tab(rail, 4), "buttonIcon").useColor)
        tryVerify(() => findChild(tab(rail, 0), "buttonText").visible, 10000, "label after its icon")
        // The current tab shows its selected icon; a click moves the selection.
        compare(String(findChild(tab(rail, 0), "buttonIcon").imageSource), AppIcons.phoneSelected)
        rendered(rail)
        verify(tab(rail, 4).y > tab(rail, 1).y)
        mouseClick(tab(rail, 1))
        compare(rail.currentIndex, 1)
        compare(String(findChild(tab(rail, 0), "buttonIcon").imageSource), AppIcons.phone)
        // Hiding the rail leaves no visible tab counted; showing it counts them again.
        rail.visible = false
        compare(rail.visibleCount, 0)
        rail.visible = true
        compare(rail.visibleCount, 4)
    }

    // Label weights scale like sizes but stay within what a font accepts, at any screen ratio.
    function test_1_weightsStayValid() {
        const rail = makeRail()
        compare(rail.scaledWeight(400), Utils.getSizeWithScreenRatio(400))
        // 5000 scales past 1000 at any ratio above 0.2, as 800 does above 1.25.
        compare(rail.scaledWeight(5000), 1000)
    }

    function test_2_keys() {
        const rail = makeRail()
        rail.initButtons()
        rendered(rail)
        tab(rail, 0).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Up)
        verify(tab(rail, 0).activeFocus, "Up on the first tab stays")
        keyClick(Qt.Key_Down)
        verify(tab(rail, 1).activeFocus, "Down moves to the next tab")
        verify(tab(rail, 1).keyboardFocus)
        keyClick(Qt.Key_Up)
        verify(tab(rail, 0).activeFocus, "Up moves back")
        // Position 3 is the last one counted (four visible): Down there does nothing.
        tab(rail, 3).visible = true
        compare(rail.visibleCount, 5)
        tab(rail, 3).visible = false
        tab(rail, 4).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        verify(tab(rail, 4).activeFocus, "Down past the visible count stays")
        tab(rail, 2).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Down)
        verify(!tab(rail, 2).activeFocus)
        // Enter and Space are reported; Space still selects the tab.
        enterSpy.target = rail
        spaceSpy.target = rail
        tab(rail, 2).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        compare(enterSpy.count, 1)
        keyClick(Qt.Key_Space)
        compare(spaceSpy.count, 1)
        compare(rail.currentIndex, 2)
    }

    SignalSpy { id: enterSpy; signalName: "enterPressed" }
    SignalSpy { id: spaceSpy; signalName: "spacePressed" }

    function test_3_longLabelWidensOnce() {
        const longEntry = { icon: AppIcons.phone, selectedIcon: AppIcons.phone, label: "A much much longer label here",
                       accessibilityLabel: "Long" }
        const rail = makeRail({ model: entries.concat([longEntry]) })
        rail.initButtons()
        // The label's own font at its boldest weight, beside an icon at rest, both scaled.
        boldMeter.font = findChild(tab(rail, 5), "buttonText").font
        boldMeter.font.weight = Math.min(1000, Utils.getSizeWithScreenRatio(800))
        boldMeter.text = longEntry.label
        const expected = boldMeter.advanceWidth + Utils.getSizeWithScreenRatio(24)
        tryVerify(() => Math.abs(rail.implicitWidth - expected) < 1, 5000,
                  "implicit width " + rail.implicitWidth + " vs " + expected)
        rail.model = entries
        rail.initButtons()
        compare(rail.contentChildren.length, 5)
        verify(Math.abs(rail.implicitWidth - expected) < 1, "not narrowed")
    }

    function test_4_brokenIconHidesLabel() {
        ignoreWarning(/missing-icon/)
        const broken = { icon: "file:///nonexistent/missing-icon.svg", selectedIcon: "file:///nonexistent/missing-icon.svg",
                         label: "Broken", accessibilityLabel: "Broken" }
        const rail = makeRail({ model: [broken].concat(entries) })
        rail.initButtons()
        tryVerify(() => findChild(tab(rail, 1), "buttonText").visible, 10000, "a good icon shows its label")
        tryCompare(findChild(tab(rail, 0), "buttonIcon"), "status", Image.Error, 10000)
        verify(!findChild(tab(rail, 0), "buttonText").visible)
    }

    // A peer call left unanswered gives the default account one missed call: the tab at position 0 shows it.
    function test_5_missedCallBadge() {
        tryCompare(AppCpp, "coreStarted", true, 30000)
        const rail = makeRail()
        rail.initButtons()
        for (let i = 0; i < 5; ++i)
            compare(badgeShown(rail, i), 0)
        AccountsTestPeer.addAccount("bert")
        AccountsTestPeer.setDefaultAccount("bert")
        tryVerify(() => accounts.defaultAccount && accounts.defaultAccount.core
                  && accounts.defaultAccount.core.identityAddress.indexOf("bert@") >= 0, 15000, "bert is default")
        const account = accounts.defaultAccount.core
        tryCompare(account, "registrationState", VorlaneEnums.RegistrationState.Ok, 15000)
        AccountsTestPeer.peerCalls("bert")
        tryVerify(() => AccountsTestPeer.callsOnCore() === 1, 15000, "ringing")
        AccountsTestPeer.peerHangsUp()
        tryCompare(account, "unreadCallNotifications", 1, 15000)
        // No badge without a default account.
        for (let i = 0; i < 5; ++i)
            compare(badgeShown(rail, i), 0)
        rail.defaultAccount = accounts.defaultAccount
        tryCompare(findChild(tab(rail, 0), "unreadBadge"), "visible", true, 10000)
        compare(findChild(tab(rail, 0), "badgeText").text, "1")
        // A badge shown after it was hidden centres its count in its circle.
        compare(findChild(tab(rail, 0), "badgeText").width, findChild(tab(rail, 0), "unreadBadge").availableWidth)
        for (const i of [1, 3, 4])
            compare(badgeShown(rail, i), 0)
        compare(badgeShown(rail, 2), 0)
        rail.defaultAccount = null
        compare(badgeShown(rail, 0), 0)
    }
}
