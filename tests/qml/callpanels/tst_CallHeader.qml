import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

// The call window's header over real calls from the peer mira: states, encryption, quality and the banner.
PromptTestCase {
    id: testCase
    name: "CallHeader"
    visible: true
    when: windowShown
    width: 1100
    height: 120

    property var call: null

    Component {
        id: headerComponent
        CallHeader {
            width: 1080
            height: 100
        }
    }

    function initTestCase() {
        verify(CallPanelTest.signIn())
    }

    function cleanup() {
        ConferenceTest.end()
        CallPanelTest.setEncryption(VorlaneEnums.MediaEncryption.None, "")
        CallPanelTest.setQuality(-1)
        CallPanelTest.setIncomingMediaLost(false)
        CallPanelTest.endAllCalls()
        call = null
    }

    function statusIcon(header) {
        return findChild(header, "callStatusIconLoader").item
    }
    function sameColor(actual, expected) {
        return Qt.colorEqual(actual, expected)
    }

    // A call from mira with that encryption, shown by a new header before it is answered; answered and running.
    function runningCall(encryption) {
        CallPanelTest.setEncryption(encryption, "")
        call = CallPanelTest.peerCalls()
        verify(call)
        const header = createTemporaryObject(headerComponent, testCase, { call: call })
        compare(header.callStatusText.text, "Incoming call")
        compare(String(statusIcon(header).imageSource), AppIcons.arrowDownLeft)
        verify(sameColor(statusIcon(header).colorizationColor, DefaultStyle.success_500_main))
        verify(!findChild(header, "durationText").visible)
        call.core.lAccept(false)
        tryCompare(call.core, "state", VorlaneEnums.CallState.StreamsRunning, 15000)
        compare(header.callStatusText.text, call.core.remoteName)
        verify(header.callStatusText.text.length > 0)
        return header
    }

    function test_withoutCall() {
        const header = createTemporaryObject(headerComponent, testCase)
        compare(String(statusIcon(header).imageSource), AppIcons.meeting)
        verify(sameColor(statusIcon(header).colorizationColor, DefaultStyle.danger_500_main))
        compare(header.callStatusText.text, "")
        verify(!findChild(header, "durationSeparator").visible)
        verify(!header.securityStateLayout.visible)
        verify(!header.screenSharingOrRecordBanner.visible)
        compare(String(header.openStatisticPanelButton.icon.source), AppIcons.cellSignalNone)
        compare(header.openStatisticPanelButton.Accessible.name, "Open statistic panel")
    }

    // What the window's call state shows, after the call ran once (the remote name is then known).
    function test_states_data() {
        const s = VorlaneEnums.CallState
        return [
            { tag: "running", state: s.StreamsRunning, icon: "arrowDownLeft", tint: "success_500_main", text: "",
              duration: true, stats: true },
            { tag: "updating", state: s.Updating, icon: "arrowDownLeft", tint: "success_500_main", text: "",
              duration: false, stats: true },
            { tag: "updated by remote", state: s.UpdatedByRemote, icon: "arrowDownLeft", tint: "success_500_main",
              text: "", duration: false, stats: true },
            { tag: "paused", state: s.Paused, icon: "pause", tint: "danger_500_main", text: "Call paused",
              duration: false, stats: true },
            { tag: "paused by remote", state: s.PausedByRemote, icon: "pause", tint: "danger_500_main",
              text: "Call paused by remote", duration: false, stats: true },
            { tag: "error", state: s.Error, icon: "arrowDownLeft", tint: "success_500_main", text: "",
              duration: false, stats: false },
            { tag: "ended", state: s.End, icon: "endCall", tint: "danger_500_main", text: "Call ended",
              duration: false, stats: false },
            { tag: "released", state: s.Released, icon: "endCall", tint: "danger_500_main", text: "Call ended",
              duration: false, stats: false }
        ]
    }

    // The running call's duration counts the seconds.
    function test_durationTicks() {
        const header = runningCall(VorlaneEnums.MediaEncryption.None)
        const durationText = findChild(header, "durationText")
        verify(durationText.visible)
        CallPanelTest.passTime(1000)
        tryVerify(() => durationText.text !== "00:00", 15000)
        verify(/^\d\d:\d\d$/.test(durationText.text))
    }

    function test_states(data) {
        const header = runningCall(VorlaneEnums.MediaEncryption.None)
        const remoteName = call.core.remoteName
        const durationText = findChild(header, "durationText")
        verify(/^\d\d:\d\d$/.test(durationText.text))
        header.callState = data.state
        compare(String(statusIcon(header).imageSource), AppIcons[data.icon])
        verify(sameColor(statusIcon(header).colorizationColor, DefaultStyle[data.tint]))
        compare(header.callStatusText.text, data.text === "" ? remoteName : data.text)
        compare(durationText.visible, data.duration)
        compare(findChild(header, "durationSeparator").visible, data.duration)
        // An ended call leaves no signal icon behind.
        compare(header.openStatisticPanelButton.visible, data.stats)
        // The duration comes back with the media.
        header.callState = VorlaneEnums.CallState.StreamsRunning
        verify(durationText.visible)
        verify(header.openStatisticPanelButton.visible)
    }

    // A new call of the window reads "Incoming call" again until it connects.
    function test_newCallForgetsThePreviousName() {
        const header = runningCall(VorlaneEnums.MediaEncryption.None)
        const first = call
        CallPanelTest.endAllCalls()
        call = CallPanelTest.peerCalls()
        verify(call)
        header.call = call
        compare(header.callStatusText.text, "Incoming call")
        call.core.lAccept(false)
        tryCompare(header.callStatusText, "text", call.core.remoteName, 15000)
        verify(first !== call)
    }

    function test_encryption_data() {
        const e = VorlaneEnums.MediaEncryption
        return [
            { tag: "none", encryption: e.None, shown: false },
            { tag: "SRTP", encryption: e.Srtp, shown: true, icon: "lockSimple", tint: "info_500_main",
              text: "Point-to-point encrypted call", busy: false },
            { tag: "ZRTP unverified", encryption: e.Zrtp, shown: true, icon: "warningCircle", tint: "warning_600",
              text: "Validation required", busy: false },
            { tag: "DTLS", encryption: e.Dtls, shown: true, icon: "lockSimpleOpen", tint: "main1_700",
              text: "Waiting for encryption", busy: true }
        ]
    }

    function test_encryption(data) {
        const header = runningCall(data.encryption)
        const row = header.securityStateLayout
        // Shown once the call has lasted a second.
        CallPanelTest.passTime(1000)
        tryCompare(call.core, "isStarted", true, 15000)
        compare(row.visible, data.shown)
        if (!data.shown)
            return
        const icon = findChild(header, "encryptionIcon")
        const text = findChild(header, "encryptionStatusText")
        compare(text.text, data.text)
        compare(String(icon.imageSource), AppIcons[data.icon])
        verify(sameColor(icon.colorizationColor, DefaultStyle[data.tint]))
        verify(sameColor(text.color, DefaultStyle[data.tint]))
        compare(findChild(header, "encryptionBusyIndicator").visible, data.busy)

        // The text toggles the encryption panel; the host decides.
        const toggled = signalSpy.createObject(testCase, { target: header, signalName: "encryptionPanelToggled" })
        mouseClick(text)
        compare(toggled.count, 1)
        toggled.destroy()

        // Hidden once the call has ended.
        header.callState = VorlaneEnums.CallState.End
        verify(!row.visible)
    }

    function test_zrtpVerifiedShowsTheKey() {
        const header = runningCall(VorlaneEnums.MediaEncryption.Zrtp)
        const text = findChild(header, "encryptionStatusText")
        CallPanelTest.passTime(1000)
        tryCompare(header.securityStateLayout, "visible", true, 15000)
        compare(text.text, "Validation required")
        call.core.lCheckAuthenticationTokenSelected(CallPanelTest.peerLocalToken())
        tryCompare(text, "text", "End-to-end encrypted call", 15000)
        compare(String(findChild(header, "encryptionIcon").imageSource), AppIcons.lockKey)
        verify(sameColor(text.color, DefaultStyle.info_500_main))
    }

    function test_quality_data() {
        return [
            { tag: "1: empty and red", quality: 1, icon: "cellSignalNone", tint: "danger_500_main" },
            { tag: "2: low", quality: 2, icon: "cellSignalLow", tint: "main1_700" },
            { tag: "3: medium", quality: 3, icon: "cellSignalMedium", tint: "main1_700" },
            { tag: "4.5: full", quality: 4.5, icon: "cellSignalFull", tint: "main1_700" }
        ]
    }

    function test_quality(data) {
        CallPanelTest.setQuality(data.quality)
        const header = runningCall(VorlaneEnums.MediaEncryption.None)
        const button = header.openStatisticPanelButton
        tryCompare(button, "quality", Math.floor(data.quality), 15000)
        compare(String(button.icon.source), AppIcons[data.icon])
        verify(sameColor(button.contentImageColor, DefaultStyle[data.tint]))
        // The bars the quality leaves empty are drawn faint under it.
        const backdrop = findChild(button, "signalBarsBackdrop")
        verify(backdrop.visible)
        compare(String(backdrop.imageSource), AppIcons.cellSignalFull)
        verify(sameColor(backdrop.colorizationColor, DefaultStyle.grey_300))
        const toggled = signalSpy.createObject(testCase, { target: header, signalName: "statisticsPanelToggled" })
        mouseClick(button)
        compare(toggled.count, 1)
        toggled.destroy()
    }

    // Audio goes out but none comes in: after a few seconds the notice shows and the bars are no longer full; once
    // the peer's audio comes again both go back.
    function test_noIncomingMediaNotice() {
        const header = runningCall(VorlaneEnums.MediaEncryption.None)
        const notice = findChild(header, "noIncomingMediaNotice")
        const button = header.openStatisticPanelButton
        tryCompare(button, "quality", 4, 15000)
        verify(!notice.visible)
        CallPanelTest.setIncomingMediaLost(true)
        // Within five seconds of the calls' clock: the statistics of each second count the packets.
        for (let second = 0; second < 5 && !call.core.incomingMediaMissing; ++second) {
            CallPanelTest.passTime(1000)
            wait(200)
        }
        tryCompare(call.core, "incomingMediaMissing", true, 5000)
        tryCompare(notice, "visible", true, 5000)
        compare(findChild(notice, "noIncomingMediaTitle").text, "No audio from " + call.core.remoteName)
        verify(findChild(notice, "noIncomingMediaDetail").text.indexOf("STUN") >= 0)
        tryVerify(() => button.quality < 2, 5000)
        compare(String(button.icon.source), AppIcons.cellSignalNone)
        verify(sameColor(button.contentImageColor, DefaultStyle.danger_500_main))
        CallPanelTest.setIncomingMediaLost(false)
        CallPanelTest.passTime(1000)
        tryCompare(notice, "visible", false, 5000)
        tryCompare(button, "quality", 4, 5000)
    }

    // The remote side records: its name, no button; this side records too: the own text with the stop button.
    function test_recordingBanner() {
        const header = runningCall(VorlaneEnums.MediaEncryption.None)
        const banner = header.screenSharingOrRecordBanner
        const text = findChild(banner, "bannerText")
        const stop = findChild(banner, "bannerStopButton")
        verify(!banner.visible)
        CallPanelTest.peerRecords(true)
        tryCompare(banner, "visible", true, 15000)
        compare(text.text, call.core.remoteName + " records the call")
        verify(!stop.visible)
        compare(String(findChild(banner, "bannerIcon").imageSource), AppIcons.recordFill)
        verify(sameColor(text.color, DefaultStyle.danger_500_main))

        call.core.lStartRecording()
        tryCompare(text, "text", "You are recording the call", 15000)
        verify(stop.visible)
        compare(stop.text, "Stop recording")
        compare(stop.Accessible.name, "Stop recording")
        // Acts on press.
        mousePress(stop)
        tryCompare(call.core, "recording", false, 15000)
        mouseRelease(stop)
        compare(text.text, call.core.remoteName + " records the call")
        CallPanelTest.peerRecords(false)
        tryCompare(banner, "visible", false, 15000)
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
    Component {
        id: screensComponent
        ScreencastSettings {
            width: 400
            height: 500
        }
    }

    // In a recorded meeting the user shares a screen: the sharing shows, and its button stops the sharing.
    function test_sharingTakesPrecedenceInAMeeting() {
        verify(ConferenceTest.hostConference("Wochenplanung"))
        call = CallPanelTest.nextCall()
        verify(call)
        tryVerify(() => call.core.conference !== null, 15000)
        const header = createTemporaryObject(headerComponent, testCase, { call: call,
                                                                           conference: call.core.conference })
        tryCompare(call.core, "state", VorlaneEnums.CallState.StreamsRunning, 15000)
        compare(header.callStatusText.text, "Wochenplanung")
        compare(String(statusIcon(header).imageSource), AppIcons.videoconference)
        verify(sameColor(statusIcon(header).colorizationColor, DefaultStyle.danger_500_main))

        const screens = createTemporaryObject(screensComponent, testCase, { call: call, x: 600 })
        tryVerify(() => findChild(screens, "screenTile0") !== null, 15000)
        mouseClick(findChild(screens, "screenTile0"))
        tryVerify(() => findChild(screens, "screenTile0").selected, 15000)
        mouseClick(findChild(screens, "shareButton"))
        const banner = header.screenSharingOrRecordBanner
        tryCompare(banner, "visible", true, 15000)
        // The meeting is recorded too, as its server would report.
        call.core.conference.core.isRecording = true
        const text = findChild(banner, "bannerText")
        const stop = findChild(banner, "bannerStopButton")
        compare(text.text, "You are sharing your screen")
        compare(String(findChild(banner, "bannerIcon").imageSource), AppIcons.screencast)
        verify(sameColor(text.color, DefaultStyle.main1_700))
        compare(stop.text, "Stop")
        compare(stop.Accessible.name, "Stop screen sharing")

        mousePress(stop)
        tryCompare(call.core.conference.core, "isLocalScreenSharing", false, 15000)
        mouseRelease(stop)
        // The recording goes on, by someone else.
        verify(banner.visible)
        compare(text.text, "Someone is recording the meeting")
        verify(!stop.visible)
        compare(String(findChild(banner, "bannerIcon").imageSource), AppIcons.recordFill)
    }
}
