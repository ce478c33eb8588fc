import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp 1.0
import SettingsTest 1.0

// The call window's screen-sharing panel in a meeting under the real application, in a process of its own: after
// the control bar's tests a share started in a later meeting is not reported as local.
TestCase {
    id: testCase
    name: "ScreenSharingPanel"
    when: windowShown

    readonly property int streamsRunning: VorlaneEnums.CallState.StreamsRunning

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => AppCpp.calls !== null, 15000)
        verify(CallTest.signIn())
    }

    function cleanup() {
        ConferenceTest.end()
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 15000)
        if (CallTest.callsWindow())
            UtilsCpp.closeCallsWindow()
        tryVerify(() => CallTest.callsWindow() === null, 15000)
    }

    function bar(window) {
        return window.bottomButtonsLayout
    }
    function shownPanel(window) {
        return window.rightPanel.contentLoader.item
    }

    function meetingWindow() {
        verify(ConferenceTest.meetOnServer("Screens", ["dana"]))
        tryVerify(() => CallTest.callsWindow() !== null, 15000)
        const window = CallTest.callsWindow()
        tryVerify(() => window.call && window.isConference && window.callState === streamsRunning, 15000)
        return window
    }

    // Sharing started from the panel closes it; opened again while sharing it stays for another source.
    function test_sharingStartedClosesTheScreenSharingPanel() {
        const window = meetingWindow()
        const b = bar(window)
        tryVerify(() => b.screencastPanelButton.visible, 15000)
        waitForRendering(window.contentItem)
        mouseClick(b.screencastPanelButton)
        let panel = shownPanel(window)
        compare(panel.objectName, "screencastPanel")
        compare(window.rightPanel.headerTitleText, "Share your screen")
        let screens = findChild(panel, "screensLayout")
        tryVerify(() => screens.itemAtIndex(0) !== null, 15000)
        screens.itemAtIndex(0).clicked()
        const share = () => findChild(shownPanel(window), "shareButton")
        tryVerify(() => share().enabled, 15000)
        verify(!panel.isLocalScreenSharing)
        compare(share().text, "Share")
        share().clicked()
        tryVerify(() => window.conference.core.isLocalScreenSharing, 15000)
        tryCompare(window.rightPanel, "visible", false, 15000)

        waitForRendering(window.contentItem)
        mouseClick(b.screencastPanelButton)
        panel = shownPanel(window)
        compare(panel.objectName, "screencastPanel")
        verify(panel.isLocalScreenSharing)
        compare(share().text, "Stop")
        screens = findChild(panel, "screensLayout")
        tryVerify(() => screens.itemAtIndex(0) !== null, 15000)
        screens.itemAtIndex(0).clicked()
        tryVerify(() => window.call.core.videoSourceDescriptor.core.screenSharingIndex === 0, 15000)
        verify(window.rightPanel.visible)
        compare(shownPanel(window), panel)
        // Stopping keeps the panel too.
        share().clicked()
        tryVerify(() => !window.conference.core.isLocalScreenSharing, 15000)
        verify(window.rightPanel.visible)
        compare(share().text, "Share")
    }
}
