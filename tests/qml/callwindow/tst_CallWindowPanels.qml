import QtQuick
import QtTest
import QtQuick.Layouts
import Vorlane 1.0
import UtilsCpp 1.0
import SettingsTest 1.0

// The call window's header, side-panel frame and waiting room under the real application, with peers of the
// switchboard answering or calling.
PromptTestCase {
    id: testCase
    name: "CallWindowPanels"
    when: windowShown

    SignalSpy { id: noticeSpy; signalName: "informationShown" }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => AppCpp.calls !== null, 15000)
        verify(CallTest.signIn())
    }

    function cleanup() {
        CallTest.setAutoAnswer(false)
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 15000)
        // The ended calls leave the list a moment after the last one ended; until then the window stays open.
        tryCompare(AppCpp.calls, "count", 0, 15000)
        const window = CallTest.callsWindow()
        if (window)
            UtilsCpp.closeCallsWindow()
        tryVerify(() => CallTest.callsWindow() === null, 15000)
        noticeSpy.clear()
    }

    function header(window) {
        return window.headerItem
    }
    function shownPanel(window) {
        return window.rightPanel.contentLoader.item
    }

    // Alice calls bob, whose client answers; the call window then shows the running call.
    function answeredWindow() {
        CallTest.setAutoAnswer(true)
        verify(CallTest.peerCalls("alice"))
        tryVerify(() => CallTest.callsWindow() !== null, 15000)
        const window = CallTest.callsWindow()
        tryVerify(() => window.call !== null && window.call.core.state === VorlaneEnums.CallState.StreamsRunning,
                  15000)
        return window
    }

    // "Outgoing call" while it rings, then the remote name with a running duration.
    function test_outgoingCallHeader() {
        verify(CallTest.callPeer("alice"))
        tryVerify(() => CallTest.callsWindow() !== null, 15000)
        const window = CallTest.callsWindow()
        const status = header(window).callStatusText
        tryVerify(() => window.call !== null, 15000)
        tryCompare(status, "text", "Outgoing call", 15000)
        const duration = findChild(header(window), "durationText")
        verify(!duration.visible)
        compare(String(findChild(header(window), "callStatusIconLoader").item.imageSource), AppIcons.arrowUpRight)

        CallTest.peerAnswers("alice")
        tryCompare(window, "callState", VorlaneEnums.CallState.StreamsRunning, 15000)
        tryCompare(status, "text", window.call.core.remoteName, 15000)
        verify(status.text !== "Outgoing call")
        verify(duration.visible)
        CallTest.passTime(1000)
        tryVerify(() => duration.text !== "00:00", 15000)
    }

    // The statistics button toggles its panel, the encryption text replaces it; the frame's close destroys it.
    function test_headerPanelsInTheFrame() {
        const window = answeredWindow()
        const frame = window.rightPanel
        const statsButton = header(window).openStatisticPanelButton
        verify(!frame.visible)

        mouseClick(statsButton)
        verify(frame.visible)
        compare(shownPanel(window).objectName, "statsPanel")
        compare(frame.headerTitleText, "Statistics")
        // The call reports its statistics once a second on its core's clock: the clock moves on by that much.
        CallTest.passTime(1000)
        tryVerify(() => findChild(shownPanel(window), "audioBandwidth").text !== "", 15000)
        verify(findChild(shownPanel(window), "audioCodec").text.indexOf("kHz") > 0)
        // The in-call area gives up its right margin while the frame shows.
        const layout = findChild(window.middleItemStackView.currentItem, "callLayout")
        verify(layout)
        compare(layout.anchors.rightMargin, 0)

        header(window).encryptionPanelToggled()
        compare(shownPanel(window).objectName, "encryptionPanel")
        compare(frame.headerTitleText, "Encryption")
        verify(frame.visible)
        // Twice: closed.
        header(window).encryptionPanelToggled()
        verify(!frame.visible)
        compare(shownPanel(window), null)

        mouseClick(statsButton)
        compare(shownPanel(window).objectName, "statsPanel")
        mouseClick(statsButton)
        verify(!frame.visible)
        compare(shownPanel(window), null)

        mouseClick(statsButton)
        const panel = shownPanel(window)
        verify(panel)
        mouseClick(frame.closeButton)
        verify(!frame.visible)
        compare(shownPanel(window), null)
        verify(layout.anchors.rightMargin > 0)
    }

    // The user records from the call; stopping names the real file in the window's notice.
    function test_recordingBannerStopsAndNamesTheFile() {
        const window = answeredWindow()
        noticeSpy.target = window
        const banner = header(window).screenSharingOrRecordBanner
        verify(!banner.visible)
        window.call.core.lStartRecording()
        tryCompare(banner, "visible", true, 15000)
        compare(findChild(banner, "bannerText").text, "You are recording the call")
        const stop = findChild(banner, "bannerStopButton")
        compare(stop.text, "Stop recording")
        mousePress(stop)
        mouseRelease(stop)
        tryCompare(noticeSpy, "count", 1, 15000)
        compare(noticeSpy.signalArguments[0][0], "Recording ended")
        const description = noticeSpy.signalArguments[0][1]
        verify(description.startsWith("Recording has been saved in file : "), description)
        verify(description.endsWith(".mkv"), description)
        compare(noticeSpy.signalArguments[0][2], true)
        // The notice naming the file stands above the control bar, clear of its end button.
        const notice = window.popupLayout.popupList[0]
        verify(notice)
        const end = window.bottomButtonsLayout.endCallButton
        const endTop = end.mapToItem(window.contentItem, 0, 0).y
        tryVerify(() => notice.y + notice.height <= endTop, 5000,
                  "notice bottom " + (notice.y + notice.height) + " over the end button's top " + endTop)
        tryCompare(banner, "visible", false, 15000)
    }

    // The meeting's subject and dates in the header, the devices panel, Join with the room's flags, then the call.
    function test_waitingRoomJoinsTheMeeting() {
        const meeting = CallTest.meeting("Budgetrunde Vertrieb", "carol", 60, 30)
        verify(meeting)
        const window = UtilsCpp.getOrCreateCallsWindow()
        verify(window)
        window.setupConference(meeting)
        window.show()
        rendered(window.contentItem)
        const room = window.middleItemStackView.currentItem
        compare(room.objectName, "waitingRoom")
        compare(room.conferenceInfo, meeting)
        compare(header(window).callStatusText.text, "Budgetrunde Vertrieb")
        const date = findChild(header(window), "conferenceDate")
        verify(date.text.length > 0)
        compare(date.text, meeting.core.startEndDateString)
        compare(String(findChild(header(window), "callStatusIconLoader").item.imageSource), AppIcons.videoconference)

        // The devices button opens the devices panel, acting at once; closing the panel unchecks it.
        const settings = findChild(room, "settingsButton")
        mouseClick(settings)
        verify(window.rightPanel.visible)
        compare(shownPanel(window).objectName, "settingsPanel")
        compare(shownPanel(window).forceUpdatingDeviceWithoutSaving, true)
        compare(window.rightPanel.headerTitleText, "Settings")
        // Laid out beside the room.
        tryCompare(window.rightPanel, "width", window.rightPanel.Layout.preferredWidth, 15000)
        mouseClick(window.rightPanel.closeButton)
        verify(!room.settingsButtonChecked)
        compare(shownPanel(window), null)
        rendered(room)

        // Join with the microphone off: the call to the meeting's address carries the room's flags.
        mouseClick(findChild(room, "microphoneButton"))
        verify(!room.microEnabled)
        // The first click after the panel closed can land while the room is still being laid out again.
        const join = findChild(room, "joinButton")
        tryVerify(() => {
            if (room.pageIndex === 0)
                mouseClick(join)
            return room.pageIndex === 1
        }, 15000)
        tryVerify(() => !!window.call && window.call.core.remoteAddress.indexOf("carol") >= 0, 15000)
        compare(window.middleItemStackView.currentItem.objectName, "waitingRoom")
        tryVerify(() => window.call.core.microphoneMuted, 15000)
        CallTest.peerAnswers("carol")
        tryCompare(window, "callState", VorlaneEnums.CallState.StreamsRunning, 15000)
        compare(window.middleItemStackView.currentItem.objectName, "inCallItem")
        // A new in-call item whose layout is built in the background.
        tryVerify(() => findChild(window.middleItemStackView.currentItem, "callLayout") !== null, 15000)
    }
}
