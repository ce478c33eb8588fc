import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

TestCase {
    id: testCase
    name: "CallHistoryProxy"

    property var first: null
    property var second: null

    Component {
        id: proxyComponent
        CallHistoryProxy {}
    }

    SignalSpy { id: firstReset; signalName: "listAboutToBeReset" }
    SignalSpy { id: secondReset; signalName: "listAboutToBeReset" }
    SignalSpy { id: reloaded; signalName: "modelReset" }

    function entries(proxy) {
        const rows = []
        for (let row = 0; row < proxy.count; ++row)
            rows.push(proxy.getAt(row).core)
        return rows
    }

    function test_1_callsNewestFirst() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        verify(CallHistoryTest.start())
        verify(CallHistoryTest.answeredOutgoing(1))
        verify(CallHistoryTest.missedIncoming())
        verify(CallHistoryTest.declinedIncoming())
        verify(CallHistoryTest.localConference("Planning"))

        first = proxyComponent.createObject(this)
        verify(CallHistoryTest.usesApplicationList(first))
        second = proxyComponent.createObject(this)
        verify(CallHistoryTest.usesApplicationList(second))
        tryCompare(first, "count", 4, 5000)
        compare(second.count, 4)

        const logs = CallHistoryTest.logs()
        compare(logs.length, 4)
        const rows = entries(first)
        const expected = [
            { name: "Planning", outgoing: true, status: VorlaneEnums.CallStatus.Success, conference: true },
            { name: "peer", outgoing: false, status: VorlaneEnums.CallStatus.Declined, conference: false },
            { name: "peer", outgoing: false, status: VorlaneEnums.CallStatus.Missed, conference: false },
            { name: "peer", outgoing: true, status: VorlaneEnums.CallStatus.Success, conference: false }
        ]
        for (let i = 0; i < expected.length; ++i) {
            const log = logs[logs.length - 1 - i]
            compare(rows[i].displayName, expected[i].name)
            compare(rows[i].isOutgoing, expected[i].outgoing)
            compare(rows[i].status, expected[i].status)
            compare(rows[i].isConference, expected[i].conference)
            compare(rows[i].date.getTime(), log.start.getTime())
            compare(rows[i].duration, log.duration)
        }
        verify(rows[3].duration >= 1)
        compare(rows[3].remoteAddress, "sip:peer@history-qml.test")
        compare(rows[0].conferenceInfo.core.subject, "Planning")
        compare(rows[1].conferenceInfo, null)
    }

    function test_2_newDayReloadsOncePerProxy() {
        firstReset.target = first
        secondReset.target = second
        firstReset.clear()
        secondReset.clear()
        AppCpp.currentDateChanged()
        compare(firstReset.count, 2)
        compare(secondReset.count, 2)
        tryCompare(first, "count", 4, 5000)
    }

    SignalSpy { id: coreStarts; target: AppCpp; signalName: "coreStartedChanged" }
    property var counts: []
    Connections {
        target: testCase.first
        function onCountChanged() { testCase.counts.push(testCase.first.count) }
    }

    function test_3_entriesComeBackAfterARestart() {
        coreStarts.clear()
        counts = []
        CallHistoryTest.restartCore()
        // Stopped, emptied, started again, filled again.
        tryCompare(coreStarts, "count", 2, 10000)
        compare(AppCpp.coreStarted, true)
        tryCompare(first, "count", 4, 10000)
        verify(counts.indexOf(0) >= 0)
        compare(second.count, 4)
        verify(CallHistoryTest.usesApplicationList(first))
        const rows = entries(second)
        compare(rows[0].displayName, "Planning")
        compare(rows[3].status, VorlaneEnums.CallStatus.Success)
    }

    function test_4_removeAllLastsAcrossARestart() {
        first.removeAllEntries()
        compare(first.count, 0)
        compare(second.count, 0)
        tryVerify(() => CallHistoryTest.logs().length === 0, 5000)
        coreStarts.clear()
        CallHistoryTest.restartCore()
        tryCompare(coreStarts, "count", 2, 10000)
        firstReset.target = first
        firstReset.clear()
        reloaded.target = first
        reloaded.clear()
        first.reload()
        compare(firstReset.count, 1)
        tryVerify(() => reloaded.count >= 1, 5000)
        compare(first.count, 0)
        compare(CallHistoryTest.logs().length, 0)
    }
}
