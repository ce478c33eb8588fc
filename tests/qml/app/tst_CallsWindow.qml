import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts
import SettingsTest 1.0

// The call window under the running application, signed in as bob: peers on the switchboard call him and are
// answered, take transfers, check ZRTP codes and meet him in conferences.
TestCase {
    id: testCase
    name: "CallsWindow"

    readonly property int streamsRunning: 8
    readonly property int released: 19
    readonly property string domain: "@quickcalls.test"

    SignalSpy { id: noticeSpy; signalName: "informationShown" }
    SignalSpy { id: mainNoticeSpy; signalName: "informationShown" }
    SignalSpy { id: verifiedSpy; signalName: "tokenVerified" }
    SignalSpy { id: timerSpy; signalName: "triggered" }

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
        tryVerify(() => CallTest.callsWindow() === null, 15000)
        noticeSpy.clear()
        mainNoticeSpy.clear()
        verifiedSpy.clear()
        timerSpy.clear()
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
            { tag: "user ends", byUser: true, interval: 1500 },
            // The end button of a list of calls, in the main window as in this one.
            { tag: "user ends from a list of calls", byList: true, interval: 1500 }
        ]
    }

    function test_lastCallEndClosesTheWindow(data) {
        const window = answeredWindow()
        if (data.byList) {
            Navigation.endCall(window.call, null)
        } else if (data.byUser) {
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
        // Options stay out: a value of this engine cannot cross into the application's.
        window.joinConference("", null)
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

    // Keys ------------------------------------------------------------------------------------------------------

    function activeWindow() {
        const window = answeredWindow()
        window.requestActivate()
        tryVerify(() => window.active, 15000)
        window.middleItemStackView.forceActiveFocus()
        tryVerify(() => window.activeFocusItem !== null, 15000)
        return window
    }

    function test_escapeAndReturnLeaveFullScreen_data() {
        return [
            { tag: "escape", key: Qt.Key_Escape },
            { tag: "return", key: Qt.Key_Return }
        ]
    }

    function test_escapeAndReturnLeaveFullScreen(data) {
        const window = activeWindow()
        window.showFullScreen()
        tryCompare(window, "isFullscreen", true, 15000)
        verify(KeyTest.click(window, data.key, Qt.NoModifier))
        tryCompare(window, "isFullscreen", false, 15000)
        // Out of full screen the key changes nothing.
        verify(KeyTest.click(window, data.key, Qt.NoModifier))
        compare(window.isFullscreen, false)
        verify(window.visible)
    }

    function test_keysGoToTheDialPadWhileItShows() {
        const window = activeWindow()
        const dialed = []
        window.keyPressedOnDialer.connect(event => dialed.push(event.key))
        verify(KeyTest.click(window, Qt.Key_5, Qt.NoModifier))
        compare(dialed, [])

        window.sidePanelContent = panel(window, "chatPanel")
        verify(KeyTest.click(window, Qt.Key_5, Qt.NoModifier))
        compare(dialed, [])

        window.sidePanelContent = panel(window, "dialerPanel")
        verify(KeyTest.click(window, Qt.Key_7, Qt.NoModifier))
        verify(KeyTest.click(window, Qt.Key_Asterisk, Qt.NoModifier))
        compare(dialed, [Qt.Key_7, Qt.Key_Asterisk])
    }

    // Tab enters the control bar at the end button while the call starts, else at the camera or the microphone.
    function test_focusPointsOfTheControlBar() {
        CallTest.startPeer("carol")
        verify(CallTest.callPeer("carol"))
        tryVerify(() => CallTest.callsWindow() !== null, 15000)
        const window = CallTest.callsWindow()
        tryCompare(window, "startingCall", true, 15000)
        const bar = window.bottomButtonsLayout
        compare(window.firstButtonInBottomTab, bar.endCallButton)
        // A button of the control group while the call starts.
        verify(window.lastButtonInBottomTab)
        compare(window.lastButtonInBottomTab.parent, bar.controlCallButtons)

        CallTest.peerAnswers("carol")
        tryCompare(window, "startingCall", false, 15000)
        tryCompare(window, "callState", VorlaneEnums.CallState.StreamsRunning, 15000)
        compare(window.firstButtonInBottomTab, bar.videoCameraButton)
        compare(window.lastButtonInBottomTab, bar.endCallButton)
        bar.videoCameraButton.enabled = false
        compare(window.firstButtonInBottomTab, bar.audioMicrophoneButton)
        bar.videoCameraButton.enabled = true
        bar.videoCameraButton.visible = false
        compare(window.firstButtonInBottomTab, bar.audioMicrophoneButton)
    }

    // Transfer ----------------------------------------------------------------------------------------------------

    function test_blindTransferToAThirdPeer() {
        const window = answeredWindow()
        verify(CallTest.startPeer("carol"))
        const main = KeyTest.mainWindow()
        mainNoticeSpy.target = main
        window.call.core.lTransferCall("sip:carol" + domain)
        tryCompare(window.loadingPopup, "visible", true, 15000)
        compare(window.loadingPopup.text, "Transfer in progress, please wait")
        // The popup stays while the third peer rings.
        tryVerify(() => CallTest.peerCallState("carol") === 1, 15000)
        verify(window.loadingPopup.visible)

        CallTest.peerAnswers("carol")
        tryCompare(mainNoticeSpy, "count", 1, 15000)
        compare(mainNoticeSpy.signalArguments[0][0], "Call forwarded")
        compare(mainNoticeSpy.signalArguments[0][2], true)
        verify(!window.loadingPopup.visible)
        verify(main.visible)
        // Alice talks to carol now; bob's call has ended and the window closes after the remote delay.
        tryVerify(() => CallTest.peerCallState("carol") === streamsRunning, 15000)
        tryCompare(window.autoCloseWindow, "running", true, 15000)
        compare(window.autoCloseWindow.interval, 2500)
    }

    function test_refusedTransferShowsTheFailure() {
        const window = answeredWindow()
        noticeSpy.target = window
        window.call.core.lTransferCall("sip:nobody" + domain)
        tryCompare(noticeSpy, "count", 1, 15000)
        compare(noticeSpy.signalArguments[0][0], "Error")
        compare(noticeSpy.signalArguments[0][1], "Transfer failed")
        compare(noticeSpy.signalArguments[0][2], false)
        tryCompare(window.loadingPopup, "visible", false, 15000)
        // The call goes on.
        compare(window.call.core.state, streamsRunning)
        verify(!window.autoCloseWindow.running)
    }

    // ZRTP ------------------------------------------------------------------------------------------------------

    function dialogChild(dialog, name) {
        return findChild(dialog.contentItem, name) || findChild(dialog.contentItem.parent, name)
            || findChild(dialog.background, name)
    }

    // A ZRTP call from alice, answered; the window opens the code check at Connected.
    function zrtpWindow() {
        CallTest.setEncryption(VorlaneEnums.MediaEncryption.Zrtp)
        const window = answeredWindow()
        const dialog = window.zrtpValidation
        tryCompare(dialog, "opened", true, 15000)
        tryCompare(window.call.core.remoteTokens, "length", 4, 15000)
        verifiedSpy.target = window.call.core
        return window
    }

    function wrongToken(call, right) {
        return call.core.remoteTokens.find(token => token !== right)
    }

    function test_zrtpRightCodeTrustsTheDevice() {
        const window = zrtpWindow()
        const dialog = window.zrtpValidation
        verify(Qt.colorEqual(dialog.bandColor, DefaultStyle.info_500_main))
        for (const token of window.call.core.remoteTokens)
            verify(dialogChild(dialog, "zrtpCandidate_" + token), token)
        compare(window.zrtpValidationToast.shown, false)

        mouseClick(dialogChild(dialog, "zrtpCandidate_" + CallTest.peerLocalToken("alice")))
        tryCompare(dialog, "visible", false, 15000)
        compare(window.call.core.tokenVerified, true)
        // The toast slides in under the header and leaves 4 s later.
        tryCompare(window.zrtpValidationToast, "shown", true, 15000)
        tryCompare(window.zrtpValidationToast, "shown", false, 15000)
    }

    function test_zrtpWrongCodeAlertsAndTheNextCallStartsBlue() {
        CallTest.startPeer("carol")
        const window = zrtpWindow()
        const dialog = window.zrtpValidation
        mouseClick(dialogChild(dialog, "zrtpCandidate_" + wrongToken(window.call, CallTest.peerLocalToken("alice"))))
        tryCompare(verifiedSpy, "count", 1, 15000)
        tryCompare(dialog, "securityError", true, 15000)
        verify(dialog.opened)
        verify(Qt.colorEqual(dialog.bandColor, DefaultStyle.danger_500_main))
        verify(dialogChild(dialog, "zrtpHangUpButton").visible)
        verify(!dialogChild(dialog, "zrtpSkipButton").visible)
        verify(!dialogChild(dialog, "zrtpNoMatchButton").visible)

        // The peer hangs up; carol calls before the window closes and the same window takes her call.
        const first = window.call
        CallTest.peerEnds("alice")
        tryCompare(dialog, "visible", false, 15000)
        tryCompare(window.autoCloseWindow, "running", true, 15000)
        verify(CallTest.peerCalls("carol"))
        tryVerify(() => window.call && window.call.core.remoteAddress === "sip:carol" + domain
                  && window.call.core.state === streamsRunning, 15000)
        verify(CallTest.callsWindow() === window)
        // The window lets go of its handle of the ended call.
        tryVerify(() => !first.core, 15000)
        tryCompare(dialog, "opened", true, 15000)
        compare(dialog.securityError, false)
        verify(Qt.colorEqual(dialog.bandColor, DefaultStyle.info_500_main))
    }

    function test_zrtpCacheMismatchAsksToAuthenticateAgain() {
        CallTest.setZrtpCacheMismatch("alice", true)
        const window = zrtpWindow()
        const dialog = window.zrtpValidation
        compare(window.call.core.isMismatch, true)
        verify(Qt.colorEqual(dialog.bandColor, DefaultStyle.warning_600))
        compare(dialogChild(dialog, "zrtpMessage").text,
                "To ensure encryption, we need to re-authenticate your contact's device. Exchange your codes:")
    }

    function test_zrtpEscapeClosesWithoutCheck() {
        const window = zrtpWindow()
        window.requestActivate()
        tryVerify(() => window.active, 15000)
        verify(KeyTest.click(window, Qt.Key_Escape, Qt.NoModifier))
        tryCompare(window.zrtpValidation, "visible", false, 15000)
        compare(verifiedSpy.count, 0)
        compare(window.call.core.tokenVerified, false)
        compare(window.call.core.state, streamsRunning)
    }

    // Meetings ----------------------------------------------------------------------------------------------------

    // The library reports the meeting's end before the list empties: the window waits like for any call. When the
    // list is empty first, the meeting's end closes the window at once.
    function test_meetingEnd_data() {
        return [
            { tag: "end seen before the list empties", listEmptyFirst: false },
            { tag: "list empty before the end is seen", listEmptyFirst: true }
        ]
    }

    function test_meetingEnd(data) {
        verify(ConferenceTest.meetOnServer("Weekly", ["dana"]))
        tryVerify(() => CallTest.callsWindow() !== null, 15000)
        const window = CallTest.callsWindow()
        tryVerify(() => window.call && window.isConference && window.callState === streamsRunning, 15000)
        const meeting = window.call
        timerSpy.target = window.autoCloseWindow
        window.callTerminatedByUser = true
        CallTest.endAllCalls()
        tryCompare(window.callsModel, "haveCall", false, 15000)
        compare(window.autoCloseWindow.interval, 1500)
        if (data.listEmptyFirst) {
            // The list has let the call go; the window learns of the meeting's end only now.
            tryCompare(meeting.core, "state", released, 15000)
            window.autoCloseWindow.stop()
            window.callEnded(meeting)
        }
        tryVerify(() => CallTest.callsWindow() === null, 15000)
        compare(timerSpy.count, data.listEmptyFirst ? 0 : 1)
    }
}
