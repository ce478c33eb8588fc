import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

TestCase {
    id: testCase
    name: "ParticipantProxy"

    Component {
        id: proxyComponent
        ParticipantProxy {}
    }

    Component {
        id: infoComponent
        ParticipantInfoProxy {}
    }

    // The participant panel's rows, reading the row's handle.
    Component {
        id: rowsComponent
        Repeater {
            delegate: Item {
                required property var model
                readonly property var participant: model["$modelData"]
            }
        }
    }

    SignalSpy { id: showMeSpy; signalName: "showMeChanged" }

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

    function test_participantsOfTheCurrentCallsConference() {
        const proxy = createTemporaryObject(proxyComponent, testCase)
        compare(proxy.count, 0)
        compare(proxy.currentCall, null)

        verify(ConferenceTest.hostConference("Standup"))
        tryVerify(() => AppCpp.calls.currentCall !== null, 5000)
        proxy.currentCall = AppCpp.calls.currentCall
        verify(proxy.currentCall !== null)
        tryCompare(proxy, "count", 3, 15000)
        const rows = createTemporaryObject(rowsComponent, testCase, { model: proxy })
        compare(rows.count, 3)
        // This user comes last, every other one before.
        verify(!rows.itemAt(0).participant.core.isMe)
        verify(!rows.itemAt(1).participant.core.isMe)
        verify(rows.itemAt(2).participant.core.isMe)

        showMeSpy.target = proxy
        proxy.showMe = false
        proxy.showMe = false
        compare(showMeSpy.count, 1)
        compare(proxy.count, 3)

        // A guest joins: the rebuild lists him first, as the newest.
        verify(ConferenceTest.invite("fay"))
        tryCompare(proxy, "count", 4, 15000)
        verify(proxy.getAt(0).core.sipAddress.indexOf("fay") >= 0)
        verify(proxy.getAt(3).core.isMe)
    }

    function test_conversationParticipantsWithoutConversation() {
        const proxy = createTemporaryObject(infoComponent, testCase)
        compare(proxy.chat, null)
        compare(proxy.count, 0)
        proxy.chat = null
        compare(proxy.count, 0)
    }
}
