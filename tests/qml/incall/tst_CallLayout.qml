import QtQuick
import QtQuick.Window
import QtTest
import Vorlane 1.0
import VorlaneScripts
import SettingsTest 1.0

// The in-call area under the application object, signed in as bob; peers on the switchboard call him, or meet
// him in conferences.
PromptTestCase {
    id: testCase
    name: "CallLayout"
    visible: true
    when: windowShown
    width: 1100
    height: 700

    property var call: null

    Component {
        id: layoutComponent
        CallLayout {
            width: 1000
            height: 600
        }
    }

    // A window that keeps the notices its views raise.
    Component {
        id: hostWindowComponent
        Window {
            id: hostWindow
            property var notices: []
            readonly property alias layout: hostedLayout
            property alias call: hostedLayout.call
            Connections {
                target: Navigation
                function onInformationRequested(window, title, description, isSuccess) {
                    if (window === hostWindow)
                        hostWindow.notices = hostWindow.notices.concat([{ title: title, description: description,
                                                                          isSuccess: isSuccess }])
                }
            }
            width: 1000
            height: 600
            visible: true
            CallLayout {
                id: hostedLayout
                anchors.fill: parent
            }
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => AppCpp.calls !== null, 15000)
        verify(CallTest.signIn())
    }

    function cleanup() {
        ConferenceTest.end()
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 15000)
        // The ended calls leave the list a moment after the last one ended; until then the window stays open.
        tryCompare(AppCpp.calls, "count", 0, 15000)
        // The window would close itself a moment after the last call and would take up the next one: closed now.
        CallTest.closeCallsWindow()
        tryVerify(() => CallTest.callsWindow() === null, 15000)
        call = null
    }

    function answeredCall(user) {
        verify(CallTest.peerCalls(user))
        tryVerify(() => AppCpp.calls.currentCall !== null, 15000)
        call = AppCpp.calls.currentCall
        tryCompare(call.core, "state", VorlaneEnums.CallState.IncomingReceived, 15000)
        return call
    }

    function makeLayout(properties) {
        return createTemporaryObject(layoutComponent, testCase, Object.assign({ call: call }, properties || {}))
    }

    function centralItem(layout) {
        return layout.centralView.item
    }

    // Waits for the central view's property; a later change of the devices may build the view again.
    function tryCentral(layout, property, value) {
        tryVerify(() => centralItem(layout) && centralItem(layout)[property] === value, 15000,
                  "central view's " + property)
    }

    function sideTiles(layout) {
        const list = findChild(centralItem(layout), "sideStickers")
        const tiles = []
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            if (row && row.visible)
                tiles.push(row)
        }
        return tiles
    }

    // The items below `item` in the visual tree with that object name.
    function findChildrenNamed(item, name) {
        let found = []
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                found.push(child)
            found = found.concat(findChildrenNamed(child, name))
        }
        return found
    }

    function meetingCall() {
        tryVerify(() => AppCpp.calls.currentCall !== null && AppCpp.calls.currentCall.core.conference !== null, 15000)
        call = AppCpp.calls.currentCall
        return call
    }

    // A view being built in the background (the calls window builds the layout asynchronously) is not dropped: a
    // change of view waits until it is built, then the last view asked for is shown.
    function test_viewChangeWaitsForTheBuildUnderWay() {
        const layout = makeLayout()
        tryVerify(() => layout.viewChosen && layout.currentView === "activeSpeaker", 15000)
        const central = layout.centralView
        tryCompare(central, "status", Loader.Ready, 15000)
        central.asynchronous = true
        layout.showView(layout.componentOf("paused"))
        compare(central.status, Loader.Loading)
        layout.showView(null)
        layout.showView(layout.componentOf("waiting"))
        compare(central.sourceComponent, layout.componentOf("paused"))
        verify(layout.viewPending)
        tryVerify(() => central.sourceComponent === layout.componentOf("waiting"), 15000)
        verify(!layout.viewPending)
        tryCompare(central, "status", Loader.Ready, 15000)
        verify(central.item !== null)
    }

    function test_oneToOneCallEndedByThePeer() {
        answeredCall("alice")
        const layout = makeLayout()
        tryCompare(layout, "currentView", "activeSpeaker", 15000)
        const large = findChild(centralItem(layout), "activeSpeakerTile")
        verify(large)
        compare(findChild(large, "ringingIndicator").visible, true)
        compare(layout.preview.visible, true)

        call.core.lAccept(false)
        tryCompare(call.core, "state", VorlaneEnums.CallState.StreamsRunning, 15000)
        tryCompare(layout, "currentView", "activeSpeaker", 15000)
        const tile = findChild(centralItem(layout), "activeSpeakerTile")
        tryCompare(findChild(tile, "nameLine"), "text", "alice", 15000)
        verify(findChild(tile, "addressLine").text.startsWith("sip:alice@"))
        // Shown on the card, until the peer's video is ready.
        compare(tile.displayAll, true)
        compare(tile.ringing, false)
        compare(layout.preview.visible, true)
        compare(findChild(layout, "callTerminatedText").visible, false)

        // Started once its first second has passed on the core's clock.
        CallTest.passTime(1000)
        tryCompare(layout, "callStarted", true, 15000)
        CallTest.peerEnds("alice")
        const notice = findChild(layout, "callTerminatedText")
        tryCompare(notice, "visible", true, 15000)
        compare(notice.text, "Your caller has ended the call")
        tryCompare(layout.preview, "visible", false, 15000)
    }

    function test_oneToOneCallEndedByTheUser() {
        answeredCall("alice")
        const layout = makeLayout()
        call.core.lAccept(false)
        tryCompare(call.core, "state", VorlaneEnums.CallState.StreamsRunning, 15000)
        CallTest.passTime(1000)
        tryCompare(layout, "callStarted", true, 15000)
        layout.callTerminatedByUser = true
        CallTest.endAllCalls()
        const notice = findChild(layout, "callTerminatedText")
        tryCompare(notice, "visible", true, 15000)
        compare(notice.text, "You have ended the call")
    }

    // The call window shows the outgoing call; the preview hides while it rings and comes back in its corner.
    function test_outgoingCallHidesThePreviewWhileRinging() {
        verify(CallTest.callPeer("alice"))
        tryVerify(() => CallTest.callsWindow() !== null, 15000)
        const window = CallTest.callsWindow()
        // Built in the background by the window's in-call item.
        tryVerify(() => findChild(window.contentItem, "callLayout") !== null, 15000)
        const layout = findChild(window.contentItem, "callLayout")
        // The window takes a new handle each time the call becomes current: read it each time.
        const state = () => layout.call ? layout.call.core.state : -1
        tryVerify(() => state() === VorlaneEnums.CallState.OutgoingRinging
                        || state() === VorlaneEnums.CallState.OutgoingProgress, 15000)
        compare(layout.preview.visible, false)
        CallTest.peerAnswers("alice")
        tryVerify(() => state() === VorlaneEnums.CallState.StreamsRunning, 15000)
        tryCompare(layout.preview, "visible", true, 15000)
        const margin = Utils.getSizeWithScreenRatio(10)
        // In its corner of the layout as it stands: the window may still be taking its size.
        tryVerify(() => layout.width > layout.preview.width
                        && layout.preview.x === layout.width - layout.preview.width - margin
                        && layout.preview.y === layout.height - layout.preview.height - margin, 5000,
                  "the preview in the bottom corner")
        // Written by the application when the user ends the call; the window hands it to its in-call item.
        window.callTerminatedByUser = true
        compare(layout.callTerminatedByUser, true)
        const notice = findChild(layout, "callTerminatedText")
        CallTest.endAllCalls()
        tryCompare(notice, "text", "You have ended the call", 15000)
    }

    function test_previewDraggedAwayComesBackOnTheNextState() {
        answeredCall("alice")
        const layout = makeLayout()
        call.core.lAccept(false)
        tryCompare(call.core, "state", VorlaneEnums.CallState.StreamsRunning, 15000)
        tryCompare(layout.preview, "visible", true, 15000)
        const x = layout.preview.x + 100
        const y = layout.preview.y + 60
        mousePress(layout, x, y)
        for (let i = 1; i <= 20; ++i)
            mouseMove(layout, x - i * 60, y - i * 40)
        mouseRelease(layout, x - 1200, y - 800)
        const margin = Utils.getSizeWithScreenRatio(10)
        compare(layout.preview.x, margin)
        compare(layout.preview.y, margin)
        call.core.lSetPaused(true)
        tryCompare(call.core, "state", VorlaneEnums.CallState.Paused, 15000)
        tryCompare(layout.preview, "x", layout.width - layout.preview.width - margin, 15000)
        compare(layout.preview.y, layout.height - layout.preview.height - margin)
    }

    // Bob alone in a meeting: the waiting view and the preview; the link is copied, and a failed copy says so.
    function test_meetingAloneWaits() {
        verify(ConferenceTest.meetOnServer("Alone", []))
        meetingCall()
        const host = createTemporaryObject(hostWindowComponent, testCase, { call: call })
        const layout = host.layout
        tryCompare(layout, "participantDeviceCount", 1, 15000)
        tryCompare(layout, "currentView", "waiting", 15000)
        compare(layout.preview.visible, true)
        const waiting = centralItem(layout)
        compare(findChild(waiting, "waitingText").text, "Waiting for other participants…")
        const button = findChild(waiting, "shareLinkButton")
        compare(button.text, "Share meeting link")
        const uri = call.core.conference.core.uri
        verify(uri !== "")
        mouseClick(button)
        tryVerify(() => CallTest.clipboardText() === uri, 15000)
        compare(host.notices.length, 1)
        compare(host.notices[0].title, "Copied")
        compare(host.notices[0].description, "The meeting link has been copied to the clipboard")
        compare(host.notices[0].isSuccess, true)

        // Nothing to copy: the clipboard reads back empty and the notice tells the failure.
        call.core.conference.core.uri = ""
        mouseClick(button)
        compare(host.notices.length, 2)
        compare(host.notices[1].title, "Error")
        compare(host.notices[1].description, "The meeting link could not be copied")
        compare(host.notices[1].isSuccess, false)
    }

    function test_meetingViewsFollowTheDevices() {
        verify(ConferenceTest.meetOnServer("Standup", ["dana", "erik"]))
        meetingCall()
        const layout = makeLayout()
        // Three devices in the active-speaker layout: the side column, no preview.
        tryCompare(layout, "participantDeviceCount", 3, 15000)
        compare(layout.conferenceLayout, VorlaneEnums.ConferenceLayout.ActiveSpeaker)
        tryCompare(layout, "currentView", "activeSpeaker", 15000)
        compare(layout.preview.visible, false)
        tryCentral(layout, "sideStickersVisible", true)
        tryVerify(() => sideTiles(layout).length === 2, 15000, "side tiles")
        // The speaking device (the first present and unmuted one, bob here) has the strong border.
        tryVerify(() => sideTiles(layout).some(row => findChild(row, "sideTile").displayBorder
                                               && findChild(row, "border").border.width
                                                  === Utils.getSizeWithScreenRatio(3)), 15000)
        // Tiles of a conference call size their avatar at 142/372 of the smaller side.
        const large = findChild(centralItem(layout), "activeSpeakerTile")
        fuzzyCompare(findChild(large, "centerItem").width, Math.min(large.width, large.height) * 142 / 372, 0.01)

        // Two devices: the speaker view with the preview.
        ConferenceTest.leave("erik")
        tryCompare(layout, "participantDeviceCount", 2, 15000)
        tryCompare(layout, "currentView", "activeSpeaker", 15000)
        tryCompare(layout.preview, "visible", true, 15000)
        // The side column's own list of devices follows a moment later.
        tryCentral(layout, "sideStickersVisible", false)

        // The grid layout: the grid, no preview; back to the speaker view on the next change.
        call.core.conferenceVideoLayout = VorlaneEnums.ConferenceLayout.Grid
        tryCompare(layout, "currentView", "grid", 15000)
        compare(layout.preview.visible, false)
        tryCentral(layout, "participantCount", 2)
        call.core.conferenceVideoLayout = VorlaneEnums.ConferenceLayout.ActiveSpeaker
        tryCompare(layout, "currentView", "activeSpeaker", 15000)

        // Alone again: the waiting view.
        ConferenceTest.leave("dana")
        tryCompare(layout, "participantDeviceCount", 1, 15000)
        tryCompare(layout, "currentView", "waiting", 15000)
        compare(layout.preview.visible, true)
    }

    function test_gridWithAudioOnlyAndPausedCall() {
        verify(ConferenceTest.meetOnServer("Grid", ["dana", "erik", "fay"]))
        meetingCall()
        const layout = makeLayout()
        tryCompare(layout, "participantDeviceCount", 4, 15000)
        call.core.conferenceVideoLayout = VorlaneEnums.ConferenceLayout.AudioOnly
        tryCompare(layout, "currentView", "grid", 15000)
        const grid = centralItem(layout)
        tryCompare(grid, "participantCount", 4, 15000)
        compare(grid.rows, 2)
        compare(grid.columns, 2)
        compare(layout.preview.visible, false)

        CallTest.pauseCurrentCall()
        tryCompare(call.core, "state", VorlaneEnums.CallState.Paused, 15000)
        tryCompare(layout, "currentView", "paused", 15000)
        compare(layout.preview.visible, false)
        const paused = centralItem(layout)
        tryCompare(findChild(paused, "pausedView"), "visible", true, 15000)
        compare(findChild(paused, "pausedText").text, "Paused")
    }

    // The host's meeting: a member who pauses shows "Paused", one who mutes its mark; a peer's screen sharing
    // forces the speaker view with every device in the column.
    function test_hostedMeetingMarksAndSharing() {
        verify(ConferenceTest.hostConference("Review"))
        meetingCall()
        const layout = makeLayout()
        tryVerify(() => layout.participantDeviceCount >= 3, 15000)
        const count = layout.participantDeviceCount
        call.core.conferenceVideoLayout = VorlaneEnums.ConferenceLayout.Grid
        tryCompare(layout, "currentView", "grid", 15000)

        verify(ConferenceTest.hold("erik", true))
        verify(ConferenceTest.mute("dana", true))
        const tileOf = name => {
            const tiles = findChildrenNamed(centralItem(layout), "gridTile")
            return tiles.find(t => t.participantDevice && t.participantDevice.core.address.indexOf(name + "@") >= 0)
        }
        tryVerify(() => tileOf("erik") !== undefined && tileOf("erik").remoteIsPaused, 15000)
        compare(findChild(tileOf("erik"), "pausedText").text, "Paused")
        compare(findChild(tileOf("erik"), "pausedView").visible, true)
        compare(findChild(tileOf("erik"), "avatar").visible, false)
        tryVerify(() => tileOf("dana") !== undefined && findChild(tileOf("dana"), "mutedMark").visible, 15000)
        verify(ConferenceTest.hold("erik", false))
        verify(ConferenceTest.mute("dana", false))

        // A device that joins shows "joining…" in place of its avatar (on its card: ready video covers the card).
        const dana = tileOf("dana")
        dana.videoEnabled = false
        tryCompare(findChild(dana, "card"), "visible", true, 15000)
        dana.participantDevice.core.state = VorlaneEnums.ParticipantDeviceState.Joining
        compare(findChild(dana, "joiningView").visible, true)
        compare(findChild(dana, "joiningText").text, "joining…")
        compare(findChild(dana, "avatar").visible, false)
        dana.participantDevice.core.state = VorlaneEnums.ParticipantDeviceState.Alerting
        compare(findChild(dana, "joiningView").visible, true)
        dana.participantDevice.core.state = VorlaneEnums.ParticipantDeviceState.Present
        compare(findChild(dana, "joiningView").visible, false)
        compare(findChild(dana, "avatar").visible, true)

        verify(ConferenceTest.share("erik", true))
        tryCompare(layout, "currentView", "activeSpeaker", 15000)
        compare(layout.preview.visible, false)
        tryVerify(() => sideTiles(layout).length === count, 15000, "side tiles")
        // The sharing switched the call to the active-speaker layout, which stays: the speaker keeps the large tile.
        verify(ConferenceTest.share("erik", false))
        tryCompare(layout, "conferenceLayout", VorlaneEnums.ConferenceLayout.ActiveSpeaker, 15000)
        tryVerify(() => sideTiles(layout).length === count - 1, 15000, "side tiles")
        compare(layout.currentView, "activeSpeaker")
    }

    // Local sharing remembers the grid; once it stops the grid returns, and a later change is shown.
    function test_localSharingRemembersTheGrid() {
        verify(ConferenceTest.meetOnServer("Sharing", ["dana", "erik"]))
        meetingCall()
        const layout = makeLayout()
        tryCompare(layout, "participantDeviceCount", 3, 15000)
        call.core.conferenceVideoLayout = VorlaneEnums.ConferenceLayout.Grid
        tryCompare(layout, "currentView", "grid", 15000)

        const conference = call.core.conference.core
        const desc = call.core.videoSourceDescriptor
        desc.core.screenSharingIndex = 0
        call.core.videoSourceDescriptor = desc
        conference.lToggleScreenSharing()
        tryCompare(conference, "isLocalScreenSharing", true, 15000)
        compare(layout.lastConfLayoutBeforeSharing, VorlaneEnums.ConferenceLayout.Grid)
        tryCompare(layout, "currentView", "activeSpeaker", 15000)
        compare(layout.preview.visible, false)

        conference.lToggleScreenSharing()
        tryCompare(conference, "isLocalScreenSharing", false, 15000)
        tryCompare(layout, "currentView", "grid", 15000)
        compare(layout.lastConfLayoutBeforeSharing, -1)
        compare(layout.conferenceLayout, VorlaneEnums.ConferenceLayout.Grid)
        call.core.conferenceVideoLayout = VorlaneEnums.ConferenceLayout.Grid
        call.core.conferenceVideoLayout = VorlaneEnums.ConferenceLayout.ActiveSpeaker
        tryCompare(layout, "currentView", "activeSpeaker", 15000)
    }

    function test_leavingAMeetingNotice() {
        verify(ConferenceTest.meetOnServer("Leave", ["dana"]))
        meetingCall()
        const layout = makeLayout()
        tryCompare(layout, "participantDeviceCount", 2, 15000)
        CallTest.endAllCalls()
        tryCompare(findChild(layout, "callTerminatedText"), "text", "You have left the meeting", 15000)
    }
}
