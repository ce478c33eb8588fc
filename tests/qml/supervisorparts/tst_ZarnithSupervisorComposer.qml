import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// The assistant page's composer: the consent hint, the draft given to the supervisor while typed, Enter, Send's
// conditions and the byte counter.
TestCase {
    id: testCase
    name: "ZarnithSupervisorComposerArea"
    width: 800
    height: 400
    visible: true
    when: windowShown

    SupervisorStub {
        id: stub
    }

    Component {
        id: composerComponent
        ZarnithSupervisorComposer {
            width: 700
            service: stub
        }
    }

    SignalSpy {
        id: sendSpy
        signalName: "sendRequested"
    }

    function test_typingAndSending() {
        stub.calls = []
        const area = createTemporaryObject(composerComponent, testCase)
        sendSpy.target = area
        sendSpy.clear()
        const send = findChild(area, "supervisorSend")
        verify(!send.enabled, "nothing to send")
        area.composer.forceActiveFocus()
        keyClick(Qt.Key_H)
        compare(stub.named("setDraft"), ["setDraft:h"])
        verify(send.enabled)
        keyClick(Qt.Key_Return)
        compare(sendSpy.count, 1)
        area.draftBytes = 8001
        verify(!send.enabled, "too long")
        verify(findChild(area, "supervisorByteCounter").text.startsWith("Message is too long. 8001 / 8,000 bytes"))
        area.draftBytes = 1
        area.recorderOpen = true
        verify(!send.enabled, "not while the recorder is open")
    }

    function test_consentHint() {
        stub.consent = false
        const area = createTemporaryObject(composerComponent, testCase)
        verify(findChild(area, "assistantConsentHint").visible)
        stub.consent = true
        verify(!findChild(area, "assistantConsentHint").visible)
    }
}
