import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

// The call window's tests under the running application, signed in as bob: peers on the switchboard call him and are
// answered. Each test ends every call and waits for the window to close.
PromptTestCase {
    readonly property int streamsRunning: 8
    readonly property int released: 19
    readonly property string domain: "@quickcalls.test"
    property alias noticeSpy: noticeSpyItem
    property alias mainNoticeSpy: mainNoticeSpyItem
    property alias verifiedSpy: verifiedSpyItem
    property alias timerSpy: timerSpyItem

    SignalSpy { id: noticeSpyItem; signalName: "informationShown" }
    SignalSpy { id: mainNoticeSpyItem; signalName: "informationShown" }
    SignalSpy { id: verifiedSpyItem; signalName: "tokenVerified" }
    SignalSpy { id: timerSpyItem; signalName: "triggered" }

    // Stand-ins for the control bar's buttons (the end button, the camera and microphone buttons and a group of two)
    // and for side panels, made by the application's engine inside its window.
    function panel(window, name) {
        return CallTest.createInApp("import QtQuick; Item { objectName: \"" + name + "\" }", window.contentItem)
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => AppCpp.calls !== null, 15000)
        verify(CallTest.signIn())
    }

    function cleanup() {
        CallTest.setAutoAnswer(false)
        CallTest.setEncryption(VorlaneEnums.MediaEncryption.None)
        CallTest.setZrtpCacheMismatch("alice", false)
        const window = CallTest.callsWindow()
        if (window && window.terminateAllCallsDialog.visible)
            window.terminateAllCallsDialog.close()
        ConferenceTest.end()
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 15000)
        // The ended calls leave the list a moment after the last one ended; until then the window stays open.
        tryCompare(AppCpp.calls, "count", 0, 15000)
        // The window would close itself a moment after the last call: the tests of that wait for it themselves.
        CallTest.closeCallsWindow()
        tryVerify(() => CallTest.callsWindow() === null, 15000)
        noticeSpyItem.clear()
        mainNoticeSpyItem.clear()
        verifiedSpyItem.clear()
        timerSpyItem.clear()
    }

    // Alice calls bob, whose client answers; the call window then shows the running call.
    function answeredWindow() {
        CallTest.setAutoAnswer(true)
        verify(CallTest.peerCalls("alice"))
        tryVerify(() => CallTest.callsWindow() !== null, 15000)
        const window = CallTest.callsWindow()
        tryVerify(() => window.call !== null && window.call.core.state === streamsRunning, 15000)
        return window
    }
}
