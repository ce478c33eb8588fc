import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The team chat and SMS sidebar: its mode's texts, the filter's Enter in SMS mode, the start buttons and the page's
// selection bar placed under them.
FrameTestCase {
    id: testCase
    name: "TolvarMessagingSidebar"
    width: 400
    height: 800
    visible: true
    when: windowShown

    Component {
        id: sidebarComponent
        TolvarMessagingSidebar {
            width: 340
            height: 760
        }
    }

    Component {
        id: toolComponent
        Rectangle {
            objectName: "probeTool"
            implicitHeight: 30
        }
    }

    SignalSpy {
        id: spy
    }

    function test_modes() {
        const sidebar = createTemporaryObject(sidebarComponent, testCase)
        compare(findChild(sidebar, "tolvarMessagingTitle").text, "Team chat")
        verify(findChild(sidebar, "tolvarNewGroup").visible)
        verify(!findChild(sidebar, "tolvarNewSms").visible)
        verify(findChild(sidebar, "tolvarDirectoryHeading").visible)
        sidebar.sms = true
        compare(findChild(sidebar, "tolvarMessagingTitle").text, "Text messages")
        verify(!findChild(sidebar, "tolvarDirectoryHeading").visible)
        compare(sidebar.filter.placeholderText, "Search or enter a phone number")
    }

    function test_smsEnter() {
        const sidebar = createTemporaryObject(sidebarComponent, testCase, {sms: true})
        spy.target = sidebar
        spy.signalName = "smsRequested"
        spy.clear()
        sidebar.filter.forceActiveFocus()
        keyClick(Qt.Key_5)
        keyClick(Qt.Key_Return)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "5")
        sidebar.sms = false
        keyClick(Qt.Key_Return)
        compare(spy.count, 1, "no number in team mode")
        compare(sidebar.rowTitle({phone: "123"}), Tolvar.roomTitle({phone: "123"}))
    }

    function test_toolsUnderTheButtons() {
        const sidebar = createTemporaryObject(sidebarComponent, testCase)
        const tool = toolComponent.createObject(sidebar)
        sidebar.tools = [tool]
        rendered(sidebar)
        const scroll = findChild(sidebar, "tolvarConversationScroll")
        verify(tool.mapToItem(sidebar, 0, 0).y > findChild(sidebar, "tolvarNewGroup").mapToItem(sidebar, 0, 0).y) // qmllint disable type
        verify(tool.mapToItem(sidebar, 0, 0).y < scroll.mapToItem(sidebar, 0, 0).y)
    }
}
