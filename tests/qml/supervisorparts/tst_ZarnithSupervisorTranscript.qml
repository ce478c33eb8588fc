import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// The assistant transcript: the prompt of an empty conversation and the user's scrolling reported as following or
// not.
TestCase {
    id: testCase
    name: "ZarnithSupervisorTranscriptList"
    width: 600
    height: 400
    visible: true
    when: windowShown

    SupervisorStub {
        id: stub
    }

    Component {
        id: transcriptComponent
        ZarnithSupervisorTranscript {
            width: 500
            height: 300
            service: stub
            delegate: Rectangle {
                required property int index
                width: 400
                height: 100
            }
        }
    }

    SignalSpy {
        id: followSpy
        signalName: "followingSet"
    }

    function test_emptyPrompt() {
        stub.messages.clear()
        const transcript = createTemporaryObject(transcriptComponent, testCase)
        verify(findChild(transcript, "supervisorEmptyPrompt").visible)
        stub.authorized = false
        verify(!findChild(transcript, "supervisorEmptyPrompt").visible)
        stub.authorized = true
    }

    function test_followsTheEnd() {
        stub.messages.clear()
        for (let i = 0; i < 10; ++i)
            stub.messages.append({n: i})
        const transcript = createTemporaryObject(transcriptComponent, testCase)
        tryVerify(() => transcript.atYEnd, 5000, "following: the newest message in view")
        followSpy.target = transcript
        followSpy.clear()
        mouseDrag(transcript, 200, 60, 0, 180)
        tryVerify(() => followSpy.count >= 2, 5000)
        compare(followSpy.signalArguments[0][0], false, "a move by the user stops following")
        compare(followSpy.signalArguments[followSpy.count - 1][0], transcript.nearEnd())
        stub.messages.clear()
    }
}
