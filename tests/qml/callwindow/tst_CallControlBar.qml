import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp 1.0
import SettingsCpp 1.0
import SettingsTest 1.0

// The call window's control bar under the real application: its buttons by call state, its more-options menu, its
// panel toggles and its place in the window's focus chain, with peers of the switchboard on the other side.
PromptTestCase {
    id: testCase
    name: "CallControlBar"
    when: windowShown

    readonly property int streamsRunning: VorlaneEnums.CallState.StreamsRunning

    SignalSpy { id: noticeSpy; signalName: "informationShown" }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => AppCpp.calls !== null, 15000)
        verify(CallTest.signIn())
        verify(CallTest.startPeer("alice"))
    }

    function cleanup() {
        SettingsCpp.disableCallRecordings = false
        SettingsCpp.videoEnabled = true
        CallTest.setAutoAnswer(false)
        const window = CallTest.callsWindow()
        if (window && window.isFullscreen)
            window.showNormal()
        ConferenceTest.end()
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 15000)
        // The ended calls leave the list a moment after the last one ended; until then the window stays open.
        tryCompare(AppCpp.calls, "count", 0, 15000)
        if (CallTest.callsWindow())
            UtilsCpp.closeCallsWindow()
        tryVerify(() => CallTest.callsWindow() === null, 15000)
        noticeSpy.clear()
    }

    function bar(window) {
        return window.bottomButtonsLayout
    }
    function shownPanel(window) {
        return window.rightPanel.contentLoader.item
    }
    function entry(window, name) {
        return findChild(bar(window).moreOptionsMenu, name)
    }
    // The left edge of a button in the window.
    function leftEdge(item) {
        return item.mapToItem(null, 0, 0).x
    }

    // Opens the more-options menu and waits until it has settled at its place above the button.
    function openMenu(window) {
        const button = bar(window).moreOptionsButton
        mouseClick(button)
        tryCompare(button.popup, "opened", true, 15000)
        // Settled: above the button and unmoved over a frame.
        let last = NaN
        for (let frames = 0; frames < 100 && !(button.popup.y === last && button.popup.y < 0); ++frames) {
            last = button.popup.y
            rendered(window.contentItem)
        }
        verify(button.popup.y === last && button.popup.y < 0, "menu at " + button.popup.y)
    }

    // Alice calls bob, whose client answers.
    function connectedWindow() {
        CallTest.setAutoAnswer(true)
        verify(CallTest.peerCalls("alice"))
        tryVerify(() => CallTest.callsWindow() !== null, 15000)
        const window = CallTest.callsWindow()
        tryVerify(() => window.call !== null && window.callState === streamsRunning, 15000)
        rendered(window.contentItem)
        return window
    }

    function outgoingWindow() {
        verify(CallTest.callPeer("alice"))
        tryVerify(() => CallTest.callsWindow() !== null, 15000)
        const window = CallTest.callsWindow()
        tryVerify(() => window.call !== null && window.startingCall, 15000)
        rendered(window.contentItem)
        return window
    }

    function incomingWindow() {
        verify(CallTest.peerCalls("alice"))
        tryVerify(() => AppCpp.calls.currentCall !== null
                  && AppCpp.calls.currentCall.core.state === VorlaneEnums.CallState.IncomingReceived, 15000)
        UtilsCpp.openCallsWindow(AppCpp.calls.currentCall)
        tryVerify(() => CallTest.callsWindow() !== null, 15000)
        const window = CallTest.callsWindow()
        tryCompare(window, "callState", VorlaneEnums.CallState.IncomingReceived, 15000)
        rendered(window.contentItem)
        return window
    }

    function meetingWindow() {
        verify(ConferenceTest.meetOnServer("Weekly", ["dana"]))
        tryVerify(() => CallTest.callsWindow() !== null, 15000)
        const window = CallTest.callsWindow()
        tryVerify(() => window.call && window.isConference && window.callState === streamsRunning, 15000)
        return window
    }

    function windowFor(setup) {
        switch (setup) {
        case "outgoing":
            return outgoingWindow()
        case "incoming":
            return incomingWindow()
        case "paused": {
            const window = connectedWindow()
            mouseClick(bar(window).pauseButton)
            tryCompare(window, "callState", VorlaneEnums.CallState.Paused, 15000)
            return window
        }
        case "pausedByRemote": {
            const window = connectedWindow()
            CallTest.peerPauses("alice", true)
            tryCompare(window, "callState", VorlaneEnums.CallState.PausedByRemote, 15000)
            return window
        }
        case "recordingsDisabled":
            SettingsCpp.disableCallRecordings = true
            return connectedWindow()
        case "conference":
            return meetingWindow()
        default:
            return connectedWindow()
        }
    }

    function test_buttonsByState_data() {
        return [
            { tag: "outgoing", setup: "outgoing", accept: false, connected: false, more: false, reversed: false,
              camera: false, sharing: false },
            { tag: "incoming", setup: "incoming", accept: true, connected: false, more: false, reversed: false,
              camera: false, sharing: false },
            { tag: "connected", setup: "connected", accept: false, connected: true, more: true, reversed: true,
              camera: true, sharing: false, pauseEnabled: true, pauseChecked: false,
              pauseName: "Pause call", record: true, recordEnabled: true, layout: false },
            { tag: "paused", setup: "paused", accept: false, connected: true, more: true, reversed: true,
              camera: false, sharing: false, pauseEnabled: true, pauseChecked: true,
              pauseName: "Resume call", pauseIcon: AppIcons.play, record: true, recordEnabled: false, layout: false },
            { tag: "paused by the remote side", setup: "pausedByRemote", accept: false, connected: true, more: true,
              reversed: true, camera: false, sharing: false, pauseEnabled: false, pauseChecked: true,
              pauseName: "Resume call", pauseIcon: AppIcons.phonePause, record: true, recordEnabled: false,
              layout: false },
            { tag: "recordings disabled", setup: "recordingsDisabled", accept: false, connected: true, more: true,
              reversed: true, camera: true, sharing: false, pauseEnabled: true, pauseChecked: false,
              pauseName: "Pause call", record: false, layout: false },
            { tag: "conference", setup: "conference", accept: false, connected: true, more: true, reversed: true,
              camera: true, sharing: true, pauseEnabled: true, pauseChecked: false,
              pauseName: "Pause call", record: false, layout: true }
        ]
    }

    function test_buttonsByState(data) {
        const window = windowFor(data.setup)
        // Laid out for the state.
        rendered(window.contentItem)
        const b = bar(window)
        verify(b.visible)
        compare(b.acceptCallButton.visible, data.accept)
        verify(b.endCallButton.visible)
        compare(b.endCallButton.Accessible.name, "End call")
        compare(b.connectedCallButtons.visible, data.connected)
        compare(b.moreOptionsButton.visible, data.more)
        compare(b.videoCameraButton.enabled, data.camera)
        compare(b.transferCallButton.visible, data.connected && data.setup !== "conference")
        compare(b.newCallButton.visible, data.connected)
        compare(b.callListButton.visible, data.connected)
        compare(b.screencastPanelButton.visible, data.sharing)
        compare(b.participantListButton.visible, data.sharing)
        // Right to left once connected: the end button at the right, the camera at the left.
        compare(leftEdge(b.endCallButton) > leftEdge(b.videoCameraButton), data.reversed)
        if (data.accept) {
            compare(b.acceptCallButton.Accessible.name, "Accept the call")
            verify(leftEdge(b.acceptCallButton) < leftEdge(b.endCallButton))
        }
        if (!data.connected)
            return
        compare(b.pauseButton.enabled, data.pauseEnabled)
        compare(b.pauseButton.checked, data.pauseChecked)
        compare(b.pauseButton.Accessible.name, data.pauseName)
        if (data.pauseIcon)
            compare(String(b.pauseButton.icon.source), data.pauseIcon)

        openMenu(window)
        verify(b.moreOptionsButton.checked)
        const record = entry(window, "recordEntry")
        compare(record.visible, data.record)
        if (data.record)
            compare(record.enabled, data.recordEnabled)
        compare(entry(window, "layoutEntry").visible, data.layout)
        // Above the button.
        verify(b.moreOptionsButton.popup.y < 0)
        b.moreOptionsButton.close()
        tryCompare(b.moreOptionsButton.popup, "visible", false, 15000)
    }

    // Pause, camera and microphone ask the call, and follow what it reports; a remote hold is undone by the peer.
    function test_callRequests() {
        const window = connectedWindow()
        const b = bar(window)
        mouseClick(b.audioMicrophoneButton)
        tryCompare(window.call.core, "microphoneMuted", true, 15000)
        verify(b.audioMicrophoneButton.checked)
        compare(b.audioMicrophoneButton.Accessible.name, "Activate microphone")
        mouseClick(b.audioMicrophoneButton)
        tryCompare(window.call.core, "microphoneMuted", false, 15000)
        verify(!b.audioMicrophoneButton.checked)

        const camera = window.cameraEnabled
        mouseClick(b.videoCameraButton)
        tryCompare(window, "cameraEnabled", !camera, 15000)
        compare(b.videoCameraButton.checked, camera)

        mouseClick(b.pauseButton)
        tryCompare(window, "callState", VorlaneEnums.CallState.Paused, 15000)
        mouseClick(b.pauseButton)
        tryCompare(window, "callState", streamsRunning, 15000)
        verify(!b.pauseButton.checked)

        // The peer holds once its call runs again, and resumes once its hold is answered: its library takes
        // neither request in the middle of an update.
        tryVerify(() => CallTest.peerCallState("alice") === streamsRunning, 15000)
        CallTest.peerPauses("alice", true)
        tryCompare(window, "callState", VorlaneEnums.CallState.PausedByRemote, 15000)
        tryVerify(() => CallTest.peerCallState("alice") === VorlaneEnums.CallState.Paused, 15000)
        CallTest.peerPauses("alice", false)
        tryCompare(window, "callState", streamsRunning, 15000)
        verify(b.pauseButton.enabled)
    }

    // The record entry starts and ends the recording; the speaker entry flips the speaker and keeps the menu open.
    function test_recordAndSpeakerEntries() {
        const window = connectedWindow()
        const b = bar(window)
        openMenu(window)
        const record = entry(window, "recordEntry")
        compare(record.text, "Record call")
        mouseClick(record)
        tryCompare(window.call.core, "recording", true, 15000)
        compare(record.text, "End recording")
        verify(record.checked)
        verify(b.moreOptionsButton.popup.visible)
        mouseClick(record)
        tryCompare(window.call.core, "recording", false, 15000)
        verify(!record.checked)

        const speaker = entry(window, "speakerEntry")
        const muted = window.call.core.speakerMuted
        mouseClick(speaker)
        tryCompare(window.call.core, "speakerMuted", !muted, 15000)
        compare(speaker.text, muted ? "Mute speaker" : "Activate speaker")
        verify(b.moreOptionsButton.popup.visible)
        mouseClick(speaker)
        tryCompare(window.call.core, "speakerMuted", muted, 15000)
    }

    // Transfer twice: opened, then closed; the call list opened over the transfer panel takes its check.
    function test_transferAndCallListToggles() {
        const window = connectedWindow()
        const b = bar(window)
        mouseClick(b.transferCallButton)
        verify(b.transferCallButton.checked)
        compare(shownPanel(window).objectName, "callTransferPanel")
        mouseClick(b.transferCallButton)
        verify(!window.rightPanel.visible)
        verify(!b.transferCallButton.checked)
        mouseClick(b.transferCallButton)
        mouseClick(b.callListButton)
        compare(shownPanel(window).objectName, "callListPanel")
        verify(b.callListButton.checked)
        verify(!b.transferCallButton.checked)
    }

    // Toggles open and close their panel and uncheck the others; menu entries always load theirs and close the menu.
    function test_panelToggles() {
        const window = meetingWindow()
        const b = bar(window)
        const frame = window.rightPanel
        mouseClick(b.participantListButton)
        verify(b.participantListButton.checked)
        verify(frame.visible)
        compare(shownPanel(window).objectName, "participantListPanel")

        mouseClick(b.screencastPanelButton)
        verify(b.screencastPanelButton.checked)
        verify(!b.participantListButton.checked)
        compare(shownPanel(window).objectName, "screencastPanel")
        compare(frame.headerTitleText, "Share your screen")

        // Twice: closed.
        mouseClick(b.screencastPanelButton)
        verify(!frame.visible)
        compare(shownPanel(window), null)
        verify(!b.screencastPanelButton.checked)

        mouseClick(b.participantListButton)
        const menuEntries = [["layoutEntry", "changeLayoutPanel", "Change layout"],
                             ["dialerEntry", "dialerPanel", "Dialer"],
                             ["settingsEntry", "settingsPanel", "Settings"]]
        for (const [name, panel, title] of menuEntries) {
            openMenu(window)
            mouseClick(entry(window, name))
            tryCompare(b.moreOptionsButton.popup, "visible", false, 15000)
            verify(frame.visible)
            compare(shownPanel(window).objectName, panel)
            compare(frame.headerTitleText, title)
            verify(!b.participantListButton.checked)
        }
        // Escape in a panel closes the side panel.
        window.requestActivate()
        tryVerify(() => window.active, 15000)
        shownPanel(window).forceActiveFocus()
        verify(KeyTest.click(window, Qt.Key_Escape, Qt.NoModifier))
        tryCompare(frame, "visible", false, 15000)
    }

    // The full-screen entry shows the window full screen; left by Escape, the entry reads unchecked again.
    function test_fullScreenEntry() {
        const window = connectedWindow()
        const b = bar(window)
        window.requestActivate()
        tryVerify(() => window.active, 15000)
        openMenu(window)
        const fullscreen = entry(window, "fullscreenEntry")
        verify(!fullscreen.checked)
        mouseClick(fullscreen)
        tryCompare(window, "isFullscreen", true, 15000)
        tryCompare(b.moreOptionsButton.popup, "visible", false, 15000)
        verify(KeyTest.click(window, Qt.Key_Escape, Qt.NoModifier))
        tryCompare(window, "isFullscreen", false, 15000)
        openMenu(window)
        verify(!fullscreen.checked)
    }

    // Arrow keys move between the shown entries and wrap; a hidden record entry is skipped.
    function test_menuArrowKeys() {
        SettingsCpp.disableCallRecordings = true
        const window = connectedWindow()
        const b = bar(window)
        window.requestActivate()
        tryVerify(() => window.active, 15000)
        b.moreOptionsButton.forceActiveFocus(Qt.TabFocusReason)
        b.moreOptionsButton.open()
        tryCompare(b.moreOptionsButton.popup, "opened", true, 15000)
        verify(KeyTest.click(window, Qt.Key_Down, Qt.NoModifier))
        const order = []
        for (let i = 0; i < 5; ++i) {
            if (i > 0)
                verify(KeyTest.click(window, Qt.Key_Down, Qt.NoModifier))
            const focused = window.activeFocusItem
            order.push(focused ? focused.objectName : "")
        }
        compare(order, ["fullscreenEntry", "dialerEntry", "speakerEntry", "settingsEntry", "fullscreenEntry"])
        verify(KeyTest.click(window, Qt.Key_Up, Qt.NoModifier))
        compare(window.activeFocusItem.objectName, "settingsEntry")
        verify(KeyTest.click(window, Qt.Key_Escape, Qt.NoModifier))
        tryCompare(b.moreOptionsButton.popup, "visible", false, 15000)
        compare(window.activeFocusItem, b.moreOptionsButton)
    }

    // Tab in an established call runs camera … end call, then the header's statistics button.
    function test_tabOrderInAConnectedCall() {
        const window = connectedWindow()
        const b = bar(window)
        window.requestActivate()
        tryVerify(() => window.active, 15000)
        b.videoCameraButton.forceActiveFocus(Qt.TabFocusReason)
        const order = [window.activeFocusItem.objectName]
        for (let i = 0; i < 9; ++i) {
            verify(KeyTest.click(window, Qt.Key_Tab, Qt.NoModifier))
            order.push(window.activeFocusItem ? window.activeFocusItem.objectName : "")
        }
        compare(order, ["videoCameraButton", "audioMicrophoneButton", "chatPanelButton", "moreOptionsButton",
                        "pauseButton", "transferCallButton", "newCallButton", "callListButton", "endCallButton",
                        "openStatisticPanelButton"])
        // And back.
        verify(KeyTest.click(window, Qt.Key_Backtab, Qt.ShiftModifier))
        compare(window.activeFocusItem.objectName, "endCallButton")
        verify(KeyTest.click(window, Qt.Key_Backtab, Qt.ShiftModifier))
        compare(window.activeFocusItem.objectName, "callListButton")
    }

    // Without video the camera is absent and Tab from the end button of a starting call reaches the microphone.
    function test_tabWithoutVideo() {
        SettingsCpp.videoEnabled = false
        const window = outgoingWindow()
        const b = bar(window)
        verify(!b.videoCameraButton.visible)
        window.requestActivate()
        tryVerify(() => window.active, 15000)
        b.endCallButton.forceActiveFocus(Qt.TabFocusReason)
        verify(KeyTest.click(window, Qt.Key_Tab, Qt.NoModifier))
        compare(window.activeFocusItem, b.audioMicrophoneButton)
    }

    // The end button marks the end as the user's; after the last call every button waits disabled, until a new
    // call arrives.
    function test_endAndDisabledUntilANewCall() {
        const window = connectedWindow()
        const b = bar(window)
        mouseClick(b.endCallButton)
        verify(window.callTerminatedByUser)
        tryCompare(window.autoCloseWindow, "running", true, 15000)
        compare(window.autoCloseWindow.interval, 1500)
        verify(!b.endCallButton.enabled)
        verify(!b.audioMicrophoneButton.enabled)
        // A new call before the window closes.
        window.autoCloseWindow.stop()
        verify(CallTest.peerCalls("alice"))
        tryVerify(() => AppCpp.calls.haveCall, 15000)
        tryCompare(b.endCallButton, "enabled", true, 15000)
        verify(b.audioMicrophoneButton.enabled)
    }

    // Accept answers without video.
    function test_acceptAnswers() {
        const window = incomingWindow()
        mouseClick(bar(window).acceptCallButton)
        tryCompare(window, "callState", streamsRunning, 15000)
        verify(!window.call.core.localVideoEnabled)
        verify(!bar(window).acceptCallButton.visible)
    }
}
