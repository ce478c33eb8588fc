import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// The assistant page's sidebar: the search reported as typed or asked for, the new conversation button and the
// history's empty text.
TestCase {
    id: testCase
    name: "ZarnithSupervisorSidebar"
    width: 400
    height: 700
    visible: true
    when: windowShown

    SupervisorStub {
        id: stub
    }

    SupervisorPageRules {
        id: pageRules
    }

    Component {
        id: sidebarComponent
        ZarnithSupervisorSidebar {
            width: 320
            height: 680
            service: stub
            rules: pageRules
        }
    }

    SignalSpy {
        id: spy
    }

    function test_searchAndEmptyText() {
        stub.conversationModel.clear()
        const sidebar = createTemporaryObject(sidebarComponent, testCase)
        const empty = findChild(sidebar, "supervisorHistoryEmpty")
        verify(empty.visible)
        compare(empty.text, "Your conversations will appear here")
        spy.target = sidebar
        spy.signalName = "searchEdited"
        spy.clear()
        sidebar.search.forceActiveFocus()
        keyClick(Qt.Key_P)
        compare(spy.count, 1)
        compare(empty.text, "No matching conversations")
        spy.signalName = "searchRequested"
        spy.clear()
        keyClick(Qt.Key_Return)
        compare(spy.count, 1)
    }

    function test_newConversationAndMore() {
        stub.calls = []
        stub.historyMore = true
        const sidebar = createTemporaryObject(sidebarComponent, testCase)
        mouseClick(findChild(sidebar, "supervisorNewConversation"))
        compare(stub.named("newConversation"), ["newConversation:"])
        const more = findChild(sidebar, "supervisorMoreHistory")
        verify(more.visible)
        mouseClick(more)
        compare(stub.named("moreHistory"), ["moreHistory:"])
        stub.busy = true
        verify(!findChild(sidebar, "supervisorNewConversation").enabled)
        stub.busy = false
        stub.historyMore = false
    }
}
