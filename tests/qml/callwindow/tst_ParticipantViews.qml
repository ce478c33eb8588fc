import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

// The participant and device lists on their own, over the application's calls.
TestCase {
    id: testCase
    name: "ParticipantViews"
    when: windowShown
    width: 400
    height: 600

    Component {
        id: participantsComponent
        ParticipantListView {
            width: 400
            height: 400
        }
    }
    Component {
        id: devicesComponent
        ParticipantDeviceListView {
            width: 400
        }
    }
    Component {
        id: mentionsComponent
        ParticipantInfoListView {
            width: 400
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => AppCpp.calls !== null, 15000)
        verify(CallTest.signIn())
        verify(CallTest.startPeer("alice"))
    }

    function cleanup() {
        CallTest.setAutoAnswer(false)
        ConferenceTest.end()
        CallTest.endAllCalls()
        tryCompare(AppCpp.calls, "haveCall", false, 15000)
    }

    // Without a call, or with a call outside a conference, the lists have no content and nobody administers. (The
    // test's own items are not shown here: the shown lists are checked in the call window's panel.)
    function test_emptyWithoutConference() {
        const participants = createTemporaryObject(participantsComponent, testCase)
        const devices = createTemporaryObject(devicesComponent, testCase)
        const mentions = createTemporaryObject(mentionsComponent, testCase)
        compare(participants.count, 0)
        compare(participants.contentHeight, 0)
        compare(devices.contentHeight, 0)
        compare(mentions.count, 0)
        compare(mentions.height, 0)

        CallTest.setAutoAnswer(true)
        verify(CallTest.peerCalls("alice"))
        tryVerify(() => AppCpp.calls.currentCall !== null
                  && AppCpp.calls.currentCall.core.state === VorlaneEnums.CallState.StreamsRunning, 15000)
        participants.call = AppCpp.calls.currentCall
        devices.call = AppCpp.calls.currentCall
        compare(participants.me, null)
        verify(!participants.isMeAdmin)
        compare(participants.count, 0)
        compare(participants.contentHeight, 0)
        compare(devices.count, 0)
    }

    // A meeting of three: three participant rows, this user last and administrator, and one device row each.
    function test_meetingRows() {
        verify(ConferenceTest.meetOnServer("Weekly", ["dana", "erik"]))
        tryVerify(() => AppCpp.calls.currentCall !== null && AppCpp.calls.currentCall.core.isConference, 15000)
        const participants = createTemporaryObject(participantsComponent, testCase,
                                                   { call: AppCpp.calls.currentCall })
        const devices = createTemporaryObject(devicesComponent, testCase, { call: AppCpp.calls.currentCall })
        tryCompare(participants, "count", 3, 15000)
        tryVerify(() => participants.isMeAdmin, 15000)
        compare(participants.contentHeight > 0, true)
        tryVerify(() => participants.me && participants.me.core.isMe, 15000)
        tryCompare(devices, "count", 3, 15000)
        compare(devices.contentHeight > 0, true)
        compare(devices.height, devices.contentHeight)
        // The add button asks its host.
        const spy = createTemporaryObject(spyComponent, testCase, { target: participants })
        findChild(participants, "addParticipantsButton").clicked()
        compare(spy.count, 1)
    }

    Component {
        id: spyComponent
        SignalSpy {
            signalName: "addParticipantRequested"
        }
    }
}
