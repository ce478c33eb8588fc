import QtQuick
import Vorlane 1.0
import SettingsTest 1.0

// The call window under the running application, signed in as bob: peers on the switchboard call him and are
// answered, and meet him in conferences.
CallsWindowCase {
    id: testCase
    name: "CallsWindow"

    // The window's close timer, its product delay read, runs out at once once the ended calls have left the list
    // (a close while the list holds a call keeps the window): the window closes through it.
    function closesByItself(window) {
        tryCompare(AppCpp.calls, "count", 0, 15000)
        window.autoCloseWindow.interval = 1
        tryVerify(() => CallTest.callsWindow() === null, 15000)
    }

    function test_lastCallEndClosesTheWindow_data() {
        return [
            { tag: "peer hangs up", byUser: false, interval: 2500, notice: "Your caller has ended the call" },
            { tag: "user ends", byUser: true, interval: 1500, notice: "You have ended the call" },
            // The control bar's end button, as the user presses it.
            { tag: "user presses the end button", byButton: true, interval: 1500,
              notice: "You have ended the call" },
            // The end button of a list of calls, in the main window as in this one.
            { tag: "user ends from a list of calls", byList: true, interval: 1500,
              notice: "You have ended the call" }
        ]
    }

    // The window closes itself after the last call, the sooner when the user ended it; until then the call area
    // says which side ended the call.
    function test_lastCallEndClosesTheWindow(data) {
        const window = answeredWindow()
        // Started once its first second has passed on the core's clock.
        CallTest.passTime(1000)
        tryVerify(() => window.call.core.isStarted, 15000)
        if (data.byList) {
            Navigation.endCall(window.call, null)
        } else if (data.byButton) {
            tryVerify(() => window.endCallButton && window.endCallButton.visible && window.endCallButton.enabled,
                      15000)
            mouseClick(window.endCallButton)
        } else if (data.byUser) {
            window.callTerminatedByUser = true
            window.endCall(window.call)
        } else {
            CallTest.peerEnds("alice")
        }
        tryCompare(window.autoCloseWindow, "running", true, 15000)
        compare(window.autoCloseWindow.interval, data.interval)
        const notice = findChild(window.middleItemStackView.currentItem, "callTerminatedText")
        verify(notice)
        tryCompare(notice, "visible", true, 15000)
        compare(notice.text, data.notice)
        closesByItself(window)
    }

    // A held call ended from the list is not the shown one: when its peer then ends the shown call, the window says
    // that the caller ended it and waits the caller's delay.
    function test_endingAnotherCallLeavesTheShownOnesEnd() {
        const window = answeredWindow()
        // A handle of the test's own: the window lets go of its handle of a call it no longer shows.
        const alice = window.call.newHandle(testCase)
        // Started once per run: false when an earlier test started her.
        CallTest.startPeer("carol")
        verify(CallTest.peerCalls("carol"))
        // Answered as the window's waiting call is: the running call is held.
        tryVerify(() => AppCpp.calls.ringingCall !== null, 15000)
        AppCpp.calls.ringingCall.core.lAccept(false)
        tryVerify(() => window.call.core.remoteAddress === "sip:carol" + domain
                  && window.call.core.state === streamsRunning, 15000)
        Navigation.endCall(alice, window.contentItem)
        tryCompare(window.callsModel, "count", 1, 15000)
        verify(!window.callTerminatedByUser)
        CallTest.passTime(1000)
        tryVerify(() => window.call.core.isStarted, 15000)
        CallTest.peerEnds("carol")
        tryCompare(window.autoCloseWindow, "running", true, 15000)
        compare(window.autoCloseWindow.interval, 2500)
        const notice = findChild(window.middleItemStackView.currentItem, "callTerminatedText")
        tryCompare(notice, "visible", true, 15000)
        compare(notice.text, "Your caller has ended the call")
        closesByItself(window)
    }

    // The close timer may run out while the ended call is still listed (the list lets it go a moment after the
    // library's last-call report): the window closes once the call has left.
    function test_closeTimerBeforeTheEndedCallLeaves() {
        const window = answeredWindow()
        // The window's own wait outlasts the test: the close below is the one that runs out.
        window.autoCloseWindow.interval = 600000
        let listedAtClose = -1
        const closeEarly = () => {
            if (AppCpp.calls.haveCall || listedAtClose >= 0)
                return
            listedAtClose = AppCpp.calls.count
            window.autoCloseWindow.triggered()
        }
        AppCpp.calls.haveCallChanged.connect(closeEarly)
        CallTest.peerEnds("alice")
        tryVerify(() => listedAtClose >= 0, 15000)
        AppCpp.calls.haveCallChanged.disconnect(closeEarly)
        compare(listedAtClose, 1, "the ended call was still listed when the timer ran out")
        tryCompare(AppCpp.calls, "count", 0, 15000)
        tryVerify(() => CallTest.callsWindow() === null, 15000)
    }

    // The window system adds the application's name to a window's title: the call window's own title leaves it out,
    // so that it is not shown twice.
    function test_titleNamesTheApplicationOnce() {
        const window = answeredWindow()
        // The application's display name, which the window system shows after the title.
        compare(window.title, "Call")
        verify(!window.title.includes("Zarnith"))
    }

    // A notice (a recording ended, a transfer failed) keeps clear of the open side panel, where the call's
    // conversation has its composer at the bottom; without the panel it keeps to the window's right edge.
    function test_noticesKeepClearOfTheSidePanel() {
        const window = answeredWindow()
        window.showPanel("callListPanel")
        tryCompare(window.rightPanel, "visible", true, 15000)
        // Laid out beside the central area.
        tryVerify(() => window.rightPanel.width > 0 && window.rightPanel.mapToItem(null, 0, 0).x > 0, 15000)
        const notice = window.showInformationPopup("Recording", "The recording was saved", true)
        tryCompare(notice, "opened", true, 15000)
        const panelLeft = window.rightPanel.mapToItem(null, 0, 0).x
        const noticeRight = window.popupLayout.mapToItem(null, notice.x + notice.width, 0).x
        verify(noticeRight <= panelLeft, "the notice ends at " + noticeRight + ", the panel starts at " + panelLeft)
        window.rightPanel.visible = false
        tryCompare(window, "noticeRightSpace", 0, 15000)
        tryVerify(() => window.popupLayout.mapToItem(null, notice.x + notice.width, 0).x > panelLeft + notice.width,
                  15000)
        notice.close()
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
        closesByItself(window)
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
        } else {
            closesByItself(window)
        }
        tryVerify(() => CallTest.callsWindow() === null, 15000)
        compare(timerSpy.count, data.listEmptyFirst ? 0 : 1)
    }
}
