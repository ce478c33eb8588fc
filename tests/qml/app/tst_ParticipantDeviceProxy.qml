import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

TestCase {
    id: testCase
    name: "ParticipantDeviceProxy"

    Component {
        id: proxyComponent
        ParticipantDeviceProxy {}
    }

    Component {
        id: participantComponent
        ParticipantGui {}
    }

    // A call layout's tiles: one per device, reading the row's handle.
    Component {
        id: tilesComponent
        Repeater {
            delegate: Item {
                required property var model
                readonly property var device: model["$modelData"]
            }
        }
    }

    SignalSpy { id: meSpy; signalName: "meChanged" }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        tryVerify(() => AppCpp.calls !== null, 5000)
        verify(CallTest.signIn())
    }

    function cleanup() {
        ConferenceTest.end()
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 15000)
    }

    function test_participantMadeInQml() {
        const participant = createTemporaryObject(participantComponent, testCase)
        verify(participant.core)
        compare(participant.core.sipAddress, "")
        compare(participant.core.isMe, false)
        compare(participant.core.isAdmin, false)
        compare(participant.core.deviceCount, 0)
        compare(participant.core.securityLevel, VorlaneEnums.SecurityLevel.None)
    }

    function test_devicesOfTheCurrentCallsConference() {
        const proxy = createTemporaryObject(proxyComponent, testCase, { qmlName: "G" })
        compare(proxy.count, 0)
        compare(proxy.me, null)
        compare(proxy.currentCall, null)
        meSpy.target = proxy

        verify(ConferenceTest.hostConference("Weekly"))
        tryVerify(() => AppCpp.calls.currentCall !== null, 5000)
        proxy.currentCall = AppCpp.calls.currentCall
        tryCompare(proxy, "count", 3, 15000)
        tryVerify(() => meSpy.count > 0, 5000)
        verify(proxy.me !== null)
        // The own device comes last, every other one before it.
        for (let row = 0; row < 2; ++row)
            verify(!proxy.getAt(row).core.isMe)
        verify(proxy.getAt(2).core.isMe)
        verify(proxy.getAt(2).core.isLocal)
        compare(proxy.getAt(2).core.state, VorlaneEnums.ParticipantDeviceState.Present)

        const tiles = createTemporaryObject(tilesComponent, testCase, { model: proxy })
        compare(tiles.count, 3)
        verify(tiles.itemAt(2).device.core.isMe)
        verify(tiles.itemAt(0).device.core.displayName.length > 0)

        // A guest joins and leaves: one tile more, then one less; the own device stays last.
        verify(ConferenceTest.invite("fay"))
        tryCompare(proxy, "count", 4, 15000)
        compare(tiles.count, 4)
        verify(proxy.getAt(3).core.isMe)
        ConferenceTest.leave("fay")
        tryCompare(proxy, "count", 3, 15000)
        verify(proxy.getAt(2).core.isMe)
    }
}
