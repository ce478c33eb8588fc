import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

// Under Xvfb, with a titled window of another "application" open.
TestCase {
    id: testCase
    name: "ScreencastSettings"
    visible: true
    when: windowShown
    width: 520
    height: 720

    readonly property int streamsRunning: 8
    readonly property string windowTitle: "Quarterly figures 2026 – a rather long window title that must be elided"
    property string windowId
    property var call: null

    Component {
        id: panelComponent
        ScreencastSettings {
            width: 480
            height: 680
        }
    }

    function initTestCase() {
        verify(CallPanelTest.signIn())
        windowId = CallPanelTest.openWindow(windowTitle, "#d04020")
        verify(windowId !== "")
    }

    function cleanupTestCase() {
        CallPanelTest.closeWindows()
    }

    function cleanup() {
        ConferenceTest.end()
        CallPanelTest.endAllCalls()
        call = null
    }

    function conferencePanel() {
        verify(ConferenceTest.hostConference("Screens"))
        call = CallPanelTest.nextCall()
        verify(call)
        tryVerify(() => call.core.conference !== null, 15000)
        return createTemporaryObject(panelComponent, testCase, { call: call })
    }

    function shareButton(panel) {
        return findChild(panel, "shareButton")
    }

    function showTab(panel, index) {
        mouseClick(findChild(findChild(panel, "sourceTabs"), "tab" + index))
        tryCompare(findChild(panel, "sourceTabs"), "currentIndex", index)
    }

    // The tile of a window in the windows tab, or null.
    function windowTile(panel, id) {
        const grid = findChild(panel, "windowsLayout")
        for (let i = 0; i < grid.count; ++i) {
            const tile = findChild(panel, "windowTile" + i)
            if (tile && String(tile.entry.windowId) === id)
                return tile
        }
        return null
    }

    function testWindowTile(panel) {
        return windowTile(panel, windowId)
    }

    function hasWindowTile(panel, id) {
        return windowTile(panel, id) !== null
    }

    function test_outsideAConferenceNothingCanBeShared() {
        call = CallPanelTest.peerCalls()
        verify(call)
        call.core.lAccept(false)
        tryCompare(call.core, "state", streamsRunning, 15000)
        const panel = createTemporaryObject(panelComponent, testCase, { call: call })
        compare(panel.conference, null)
        verify(!shareButton(panel).visible)
        // The screens still list.
        tryVerify(() => findChild(panel, "screenTile0") !== null, 15000)
    }

    function test_screensTabSelectsAndShares() {
        const panel = conferencePanel()
        tryVerify(() => findChild(panel, "screenTile0") !== null, 15000)
        const tile = findChild(panel, "screenTile0")
        compare(findChild(tile, "caption").text, "Screen 1")
        verify(!tile.selected)
        verify(shareButton(panel).visible)
        verify(!shareButton(panel).enabled)
        compare(shareButton(panel).text, "Share")
        tryCompare(findChild(tile, "thumbnail"), "status", Image.Ready, 15000)

        mouseClick(tile)
        verify(shareButton(panel).enabled)
        // Drawn as selected once the descriptor reports the screen.
        tryVerify(() => tile.selected, 15000)

        mouseClick(shareButton(panel))
        tryCompare(panel, "isLocalScreenSharing", true, 15000)
        compare(shareButton(panel).text, "Stop")
        // The chosen screen is the call's source.
        tryVerify(() => call.core.videoSourceDescriptor.core.screenSharingIndex === 0, 15000)

        mouseClick(shareButton(panel))
        tryCompare(panel, "isLocalScreenSharing", false, 15000)
        compare(shareButton(panel).text, "Share")
        // Offered again once the conference reports that nobody shares.
        tryVerify(() => shareButton(panel).visible, 15000)
    }

    function test_windowsTabListsTheTestWindowAndSwitchesWhileSharing() {
        const panel = conferencePanel()
        // Empty until the tab shows.
        compare(findChild(panel, "windowsLayout").count, 0)
        tryVerify(() => findChild(panel, "screenTile0") !== null, 15000)
        mouseClick(findChild(panel, "screenTile0"))
        mouseClick(shareButton(panel))
        tryCompare(panel, "isLocalScreenSharing", true, 15000)

        showTab(panel, 1)
        tryVerify(() => testWindowTile(panel) !== null, 15000)
        const tile = testWindowTile(panel)
        const caption = findChild(tile, "caption")
        compare(caption.text, windowTitle)
        compare(caption.lineCount, 1)
        verify(caption.truncated)
        // The window's own icon, not a placeholder.
        const icon = findChild(tile, "windowIcon")
        verify(icon.visible)
        tryCompare(icon, "status", Image.Ready, 15000)
        // A 10 by 10 placeholder stands for a window without an icon.
        tryCompare(icon, "implicitWidth", icon.sourceSize.width, 15000)
        verify(icon.sourceSize.width > 10)

        // Switched at once while sharing, without stopping.
        mouseClick(tile)
        tryVerify(() => String(call.core.videoSourceDescriptor.core.windowId) === windowId, 15000)
        compare(call.core.videoSourceDescriptor.core.screenSharingIndex, -1)
        verify(panel.isLocalScreenSharing)
        tryVerify(() => tile.selected, 15000)
        compare(shareButton(panel).text, "Stop")

        mouseClick(shareButton(panel))
        tryCompare(panel, "isLocalScreenSharing", false, 15000)
        compare(shareButton(panel).text, "Share")
    }

    function test_switchingTabsDisablesTheButtonAndKeepsTheSelection() {
        const panel = conferencePanel()
        tryVerify(() => findChild(panel, "screenTile0") !== null, 15000)
        const screen = findChild(panel, "screenTile0")
        mouseClick(screen)
        tryVerify(() => screen.selected, 15000)
        verify(shareButton(panel).enabled)

        showTab(panel, 1)
        verify(!shareButton(panel).enabled)
        tryVerify(() => testWindowTile(panel) !== null, 15000)
        verify(!testWindowTile(panel).selected)

        // A window opened meanwhile shows once the tab is shown again.
        const later = CallPanelTest.openWindow("Opened later", "#1060c0")
        verify(!hasWindowTile(panel, later))

        showTab(panel, 0)
        verify(!shareButton(panel).enabled)
        tryVerify(() => findChild(panel, "screenTile0") !== null && findChild(panel, "screenTile0").selected, 15000)

        showTab(panel, 1)
        tryVerify(() => hasWindowTile(panel, later), 15000)
    }

    function test_anotherMemberSharingHidesTheButton() {
        const panel = conferencePanel()
        verify(shareButton(panel).visible)
        verify(ConferenceTest.share("erik", true))
        tryVerify(() => !shareButton(panel).visible, 15000)
        verify(ConferenceTest.share("erik", false))
        tryVerify(() => shareButton(panel).visible, 15000)
    }
}
