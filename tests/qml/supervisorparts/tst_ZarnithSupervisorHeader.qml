import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// The assistant page's header: the title, and the buttons with the states they depend on.
TestCase {
    id: testCase
    name: "ZarnithSupervisorHeader"
    width: 900
    height: 200
    visible: true
    when: windowShown

    SupervisorStub {
        id: stub
    }

    Component {
        id: headerComponent
        ZarnithSupervisorHeader {
            width: 800
            service: stub
            title: "Pricing"
        }
    }

    SignalSpy {
        id: spy
    }

    function test_buttons() {
        const header = createTemporaryObject(headerComponent, testCase)
        compare(findChild(header, "supervisorTitle").text, "Pricing")
        const voice = findChild(header, "supervisorVoiceMode")
        compare(voice.label, "Voice")
        header.voiceMode = true
        compare(voice.label, "Chat")
        spy.target = header
        spy.signalName = "voiceToggled"
        spy.clear()
        mouseClick(voice)
        compare(spy.count, 1)
        verify(findChild(header, "supervisorDelete").enabled)
        header.batchBusy = true
        verify(!findChild(header, "supervisorDelete").enabled, "no deletion while a batch runs")
        stub.calls = []
        mouseClick(findChild(header, "supervisorRefresh"))
        compare(stub.named("refresh"), ["refresh:"])
        spy.signalName = "actionsRequested"
        spy.clear()
        mouseClick(findChild(header, "supervisorActions"))
        compare(spy.count, 1)
    }
}
