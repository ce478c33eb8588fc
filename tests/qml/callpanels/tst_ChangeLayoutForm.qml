import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

TestCase {
    id: testCase
    name: "ChangeLayoutForm"
    visible: true
    when: windowShown
    width: 400
    height: 300

    readonly property int streamsRunning: 8
    property var call: null

    Component {
        id: formComponent
        ChangeLayoutForm {
            width: 360
        }
    }

    SignalSpy { id: requested; signalName: "changeLayoutRequested" }

    function initTestCase() {
        verify(CallPanelTest.signIn())
    }

    function cleanup() {
        ConferenceTest.end()
        CallPanelTest.endAllCalls()
        call = null
        requested.clear()
    }

    function row(form, index) {
        return findChild(form, "layoutRow" + index)
    }

    function checkedRows(form) {
        const rows = []
        for (let index = 0; index < 3; ++index) {
            if (row(form, index).checked)
                rows.push(index)
        }
        return rows
    }

    function conferenceCall() {
        verify(ConferenceTest.hostConference("Layouts"))
        const made = CallPanelTest.nextCall()
        verify(made)
        tryVerify(() => made.core.conference !== null, 15000)
        return made
    }

    function test_withoutCallGridIsMarkedAndRowsAreDisabled() {
        const form = createTemporaryObject(formComponent, testCase)
        compare(checkedRows(form), [0])
        for (const index of [0, 1, 2])
            verify(!row(form, index).enabled)
        requested.target = form
        mouseClick(row(form, 1))
        compare(requested.count, 0)
        compare(row(form, 0).text, "Grid")
        compare(row(form, 1).text, "Active speaker")
        compare(row(form, 2).text, "Audio only")
    }

    function test_markFollowsTheCallNotTheClick() {
        call = conferenceCall()
        call.core.lSetConferenceVideoLayout(VorlaneEnums.ConferenceLayout.ActiveSpeaker)
        tryCompare(call.core, "conferenceVideoLayout", VorlaneEnums.ConferenceLayout.ActiveSpeaker, 15000)
        const form = createTemporaryObject(formComponent, testCase, { call: call })
        requested.target = form
        compare(checkedRows(form), [1])

        mouseClick(row(form, 0))
        compare(requested.count, 1)
        compare(requested.signalArguments[0][0], 0)
        compare(checkedRows(form), [1])

        // The call window's answer; the mark moves when the call reports the layout.
        call.core.lSetConferenceVideoLayout(VorlaneEnums.ConferenceLayout.Grid)
        tryVerify(() => row(form, 0).checked, 15000)
        compare(checkedRows(form), [0])

        // The marked row asks again; the former layout's row asks without moving the mark.
        mouseClick(row(form, 0))
        compare(requested.count, 2)
        compare(requested.signalArguments[1][0], 0)
        mouseClick(row(form, 1))
        compare(requested.count, 3)
        compare(requested.signalArguments[2][0], 1)
        compare(checkedRows(form), [0])
    }

    // Held by this side: a call of two (a conference member's hold keeps its call running).
    function test_pausedCallDisablesEveryRow() {
        call = CallPanelTest.peerCalls()
        verify(call)
        call.core.lAccept(false)
        tryCompare(call.core, "state", streamsRunning, 15000)
        const form = createTemporaryObject(formComponent, testCase, { call: call })
        requested.target = form
        tryVerify(() => row(form, 2).enabled, 15000)

        call.core.lSetPaused(true)
        tryCompare(call.core, "paused", true, 15000)
        for (const index of [0, 1, 2])
            verify(!row(form, index).enabled)
        mouseClick(row(form, 2))
        compare(requested.count, 0)

        call.core.lSetPaused(false)
        tryCompare(call.core, "paused", false, 15000)
        for (const index of [0, 1, 2])
            verify(row(form, index).enabled)
        mouseClick(row(form, 2))
        compare(requested.count, 1)
        compare(requested.signalArguments[0][0], 2)
    }
}
