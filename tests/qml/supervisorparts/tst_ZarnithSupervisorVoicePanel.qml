import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// The assistant page's voice mode: the voice button's text in each phase, the status line, Mute and End voice.
TestCase {
    id: testCase
    name: "ZarnithSupervisorVoicePanel"
    width: 600
    height: 600
    visible: true
    when: windowShown

    SupervisorStub {
        id: stub
    }

    QtObject {
        id: voiceStub
        property string phase: "idle"
        property bool muted: false
        property real level: 0
        property string error: ""
    }

    Component {
        id: panelComponent
        ZarnithSupervisorVoicePanel {
            width: 480
            service: stub
            voice: voiceStub
        }
    }

    SignalSpy {
        id: spy
    }

    function test_phases_data() {
        return [
            {tag: "idle", phase: "idle", button: "Start voice", status: "Tap to connect", mute: false},
            {tag: "listening", phase: "listening", button: "Listening", status: "listening", mute: true},
            {tag: "speaking", phase: "speaking", button: "Interrupt", status: "speaking", mute: true}
        ]
    }

    function test_phases(data) {
        voiceStub.phase = data.phase
        const panel = createTemporaryObject(panelComponent, testCase)
        compare(findChild(panel, "supervisorVoiceButton").text, data.button)
        compare(findChild(panel, "supervisorVoiceStatus").text, data.status)
        compare(findChild(panel, "supervisorMute").enabled, data.mute)
        voiceStub.phase = "idle"
    }

    function test_startingAndBack() {
        stub.voiceStarting = true
        const panel = createTemporaryObject(panelComponent, testCase)
        compare(findChild(panel, "supervisorVoiceButton").text, "Connecting…")
        verify(!findChild(panel, "supervisorVoiceButton").enabled)
        verify(findChild(panel, "supervisorEndVoice").enabled)
        stub.voiceStarting = false
        spy.target = panel
        spy.signalName = "chatRequested"
        spy.clear()
        mouseClick(findChild(panel, "supervisorBackToChat"))
        compare(spy.count, 1)
        voiceStub.error = "No microphone"
        verify(findChild(panel, "supervisorVoiceError").visible)
        voiceStub.error = ""
    }
}
