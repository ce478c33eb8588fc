import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

TestCase {
    name: "CallsWindow"

    readonly property int streamsRunning: 8
    readonly property int released: 19

    SignalSpy { id: noticeSpy; signalName: "informationShown" }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => AppCpp.calls !== null, 15000)
        verify(CallTest.signIn())
    }

    function cleanup() {
        CallTest.setAutoAnswer(false)
        const window = CallTest.callsWindow()
        if (window && window.terminateAllCallsDialog.visible)
            window.terminateAllCallsDialog.close()
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 15000)
        tryVerify(() => CallTest.callsWindow() === null, 15000)
        noticeSpy.clear()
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

    function test_lastCallEndClosesTheWindow_data() {
        return [
            { tag: "peer hangs up", byUser: false, interval: 2500 },
            { tag: "user ends", byUser: true, interval: 1500 }
        ]
    }

    function test_lastCallEndClosesTheWindow(data) {
        const window = answeredWindow()
        if (data.byUser) {
            window.callTerminatedByUser = true
            window.endCall(window.call)
        } else {
            CallTest.peerEnds("alice")
        }
        tryCompare(window.autoCloseWindow, "running", true, 15000)
        compare(window.autoCloseWindow.interval, data.interval)
        tryVerify(() => CallTest.callsWindow() === null, 15000)
    }

    function test_closingDuringACallAsks() {
        const window = answeredWindow()
        window.close()
        tryCompare(window.terminateAllCallsDialog, "opened", true, 15000)
        compare(window.terminateAllCallsDialog.title, "End all current calls ?")
        verify(window.visible)

        // Cancel keeps call and window.
        window.terminateAllCallsDialog.closeWith(false)
        tryCompare(window.terminateAllCallsDialog, "visible", false, 15000)
        verify(window.visible)
        compare(AppCpp.calls.haveCall, true)
        compare(window.call.core.state, streamsRunning)

        // Confirm ends every call at the peers and closes after the user's delay.
        window.close()
        tryCompare(window.terminateAllCallsDialog, "opened", true, 15000)
        window.terminateAllCallsDialog.closeWith(true)
        tryVerify(() => CallTest.peerCallState("alice") === released || CallTest.peerCallState("alice") === 14,
                  15000)
        tryCompare(window.autoCloseWindow, "running", true, 15000)
        compare(window.autoCloseWindow.interval, 1500)
        tryVerify(() => CallTest.callsWindow() === null, 15000)
    }

    function test_emptyMeetingAddressPlacesNoCall() {
        const window = answeredWindow()
        noticeSpy.target = window
        const created = CallTest.callCreatedCount
        window.joinConference("", { "microEnabled": true, "localVideoEnabled": false })
        compare(noticeSpy.count, 1)
        compare(noticeSpy.signalArguments[0][0], "Error")
        compare(noticeSpy.signalArguments[0][1], "Meeting could not start due to URI error.")
        compare(noticeSpy.signalArguments[0][2], false)
        compare(CallTest.callCreatedCount, created)
    }

    function test_cancelAfterJoinWithoutJoinedCallKeepsTheCall() {
        const window = answeredWindow()
        const call = window.call
        window.setupConference(null)
        compare(window.middleItemStackView.currentItem.objectName, "waitingRoom")
        // No call was placed to a meeting: the running call is not ended.
        window.cancelAfterJoin()
        compare(window.middleItemStackView.currentItem.objectName, "inCallItem")
        compare(call.core.state, streamsRunning)
        compare(window.call.core, call.core)
    }
}
