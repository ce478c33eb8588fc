import QtQuick
import QtTest
import Vorlane 1.0
import SettingsCpp 1.0
import SettingsTest 1.0

PromptTestCase {
    id: testCase
    name: "OngoingCalls"
    visible: true
    when: windowShown
    width: 600
    height: 800

    readonly property string domain: "@quickcalls.test"
    readonly property int incomingReceived: 1
    readonly property int streamsRunning: 8

    // The requests to end a call that the list's rows make of the call window.
    QtObject {
        id: endRequests
        property int count: 0
        property var endedCall: null
    }
    Connections {
        target: Navigation
        function onEndCallRequested(window, call) {
            ++endRequests.count
            endRequests.endedCall = call
        }
    }

    SignalSpy { id: transferSpy; signalName: "transferCallToAnotherRequested" }

    Component {
        id: listComponent
        CallListView {
            width: 500
        }
    }

    Component {
        id: formComponent
        NewCallForm {
            width: 500
            height: 700
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => AppCpp.calls !== null, 15000)
        verify(CallTest.signIn())
        // Also makes the switchboard's users dave, gina, hugo and jade.
        verify(UtilsTest.signIn())
        verify(CallTest.startPeer("dave"))
        verify(CallTest.startPeer("gina"))
        verify(CallTest.startPeer("hugo"))
    }

    function cleanup() {
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 15000)
        tryCompare(AppCpp.calls, "count", 0, 15000)
        // The window would close itself a moment after the last call and would take up the next one: closed now.
        CallTest.closeCallsWindow()
        tryVerify(() => CallTest.callsWindow() === null, 30000)
    }

    function answered(user) {
        verify(CallTest.callPeer(user))
        CallTest.peerAnswers(user)
        tryVerify(() => CallTest.peerCallState(user) === streamsRunning, 15000)
    }

    function rowOf(list, user) {
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            if (row && row.core.remoteAddress === "sip:" + user + domain)
                return row
        }
        return null
    }

    function test_1_noCallsNoContent() {
        const list = createTemporaryObject(listComponent, testCase)
        compare(list.count, 0)
        compare(list.contentHeight, 0)
    }

    function test_2_callListPausesResumesAndEnds() {
        answered("dave")
        answered("gina")
        const list = createTemporaryObject(listComponent, testCase)
        tryCompare(list, "count", 2, 15000)
        // In the order of the application's list: the newest last.
        tryVerify(() => list.itemAtIndex(1) !== null, 5000)
        compare(list.itemAtIndex(1).core.remoteAddress, "sip:gina" + domain)
        const row = rowOf(list, "gina")
        const pause = findChild(row, "pauseButton")
        verify(pause.visible)
        verify(!findChild(row, "transferButton").visible)
        tryCompare(findChild(row, "callNameText"), "text", "gina", 15000)
        compare(findChild(row, "callStateText").text, "Ongoing Call")
        compare(String(pause.icon.source), String(AppIcons.pause))

        mouseClick(pause)
        tryCompare(row.core, "state", VorlaneEnums.CallState.Paused, 15000)
        compare(findChild(row, "callStateText").text, "Call paused")
        compare(String(pause.icon.source), String(AppIcons.play))
        verify(Qt.colorEqual(pause.color, DefaultStyle.success_500_main))
        compare(pause.Accessible.name, "Resume gina call")

        // A held call resumes on click.
        mouseClick(pause)
        tryCompare(row.core, "state", VorlaneEnums.CallState.StreamsRunning, 15000)
        compare(findChild(row, "callStateText").text, "Ongoing Call")
        verify(Qt.colorEqual(pause.color, DefaultStyle.grey_500))

        // The end button goes through the call window.
        const ends = endRequests.count
        const ended = row.modelData
        mouseClick(findChild(row, "endButton"))
        compare(endRequests.count, ends + 1)
        compare(endRequests.endedCall, ended)
    }

    // A call held otherwise than by its own button reads paused too: held by the next call placed, or by its peer.
    function test_2_heldCallsReadPaused_data() {
        return [
            { tag: "held by the next call", user: "dave", byPeer: false, state: VorlaneEnums.CallState.Paused },
            { tag: "held by the peer", user: "gina", byPeer: true, state: VorlaneEnums.CallState.PausedByRemote }
        ]
    }

    function test_2_heldCallsReadPaused(data) {
        answered("dave")
        answered("gina")
        const list = createTemporaryObject(listComponent, testCase)
        tryCompare(list, "count", 2, 15000)
        tryVerify(() => rowOf(list, "dave") !== null && rowOf(list, "gina") !== null, 5000)
        if (data.byPeer)
            CallTest.peerPauses(data.user, true)
        const row = rowOf(list, data.user)
        tryCompare(row.core, "state", data.state, 15000)
        tryCompare(findChild(row, "callNameText"), "text", data.user, 15000)
        compare(findChild(row, "callStateText").text, "Call paused")
        // Its pause button resumes only what this side held.
        compare(findChild(row, "pauseButton").enabled, !data.byPeer)
        const other = rowOf(list, data.user === "dave" ? "gina" : "dave")
        compare(findChild(other, "callStateText").text, data.byPeer ? "Call paused" : "Ongoing Call")
    }

    function test_3_transferListLeavesOutTheCurrentCallAndRingingOnes() {
        answered("dave")
        answered("gina")
        verify(CallTest.peerCalls("hugo"))
        tryVerify(() => AppCpp.calls.count === 3, 15000)
        const current = AppCpp.calls.currentCall
        verify(current !== null)
        const list = createTemporaryObject(listComponent, testCase, { isTransferList: true })
        tryCompare(list, "count", 2, 15000)
        for (let i = 0; i < list.count; ++i) {
            const row = list.itemAtIndex(i)
            verify(row.core.remoteAddress !== current.core.remoteAddress)
            verify(findChild(row, "endButton").visible)
            verify(!findChild(row, "pauseButton").visible)
        }
        const ringing = rowOf(list, "hugo")
        verify(ringing !== null)
        compare(ringing.core.state, VorlaneEnums.CallState.IncomingReceived)
        verify(!findChild(ringing, "transferButton").visible)
        const other = current.core.remoteAddress.startsWith("sip:dave") ? rowOf(list, "gina") : rowOf(list, "dave")
        verify(other !== null)
        const transfer = findChild(other, "transferButton")
        verify(transfer.visible)
        transferSpy.target = list
        transferSpy.clear()
        mouseClick(transfer)
        compare(transferSpy.count, 1)
        compare(transferSpy.signalArguments[0][0], other.modelData)
    }

    function test_4_formShowsOtherCallsOnlyWhenAsked() {
        answered("dave")
        const form = createTemporaryObject(formComponent, testCase, { displayCurrentCalls: true })
        const top = findChild(form, "topLayout")
        // Only the current call: nothing above the search field.
        compare(form.callList.count, 0)
        verify(!top.visible)

        answered("gina")
        tryCompare(form.callList, "count", 1, 15000)
        verify(top.visible)
        verify(findChild(form, "ongoingCallsLabel").visible)
        compare(findChild(form, "ongoingCallsLabel").text, "Ongoing call")
        const area = findChild(form, "ongoingCallsArea")
        verify(area.height <= form.height / 2)

        // The list's transfer request passes through unchanged.
        transferSpy.target = form
        transferSpy.clear()
        const row = form.callList.itemAtIndex(0)
        form.callList.transferCallToAnotherRequested(row.modelData)
        compare(transferSpy.count, 1)
        compare(transferSpy.signalArguments[0][0], row.modelData)

        form.displayCurrentCalls = false
        verify(!top.visible)
    }

    function test_5_groupEntryFollowsTheMeetingsSetting() {
        const disabled = SettingsCpp.disableMeetingsFeature
        const form = createTemporaryObject(formComponent, testCase)
        compare(form.startGroupButtonText, "Group call")
        SettingsCpp.disableMeetingsFeature = true
        verify(!form.groupCreationButton.visible)
        SettingsCpp.disableMeetingsFeature = false
        verify(form.groupCreationButton.visible)
        SettingsCpp.disableMeetingsFeature = disabled
    }
}
