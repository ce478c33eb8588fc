import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// One conversation of the assistant's history: its texts, the open look, the unread badge and a click that opens
// it or, while selecting, toggles it.
TestCase {
    id: testCase
    name: "ZarnithSupervisorHistoryRow"
    width: 400
    height: 200
    visible: true
    when: windowShown

    SupervisorStub {
        id: stub
    }

    SupervisorPageRules {
        id: pageRules
    }

    ZarnithConversationSelection {
        id: historySelection
        available: true
        ids: ["c1", "c2"]
    }

    Component {
        id: rowComponent
        ZarnithSupervisorHistoryRow {
            width: 300
            service: stub
            selection: historySelection
            rules: pageRules
        }
    }

    ZarnithSupervisorHistoryRows {
        id: rows
    }

    // The initial properties of a row of the list, as the list's model gives them.
    function rowOf(row) {
        const typed = Object.assign({}, rows.typed(row))
        delete typed.row
        return typed
    }

    SignalSpy {
        id: openSpy
        signalName: "openRequested"
    }

    function test_texts() {
        stub.unreadConversations = {c2: true}
        const row = createTemporaryObject(rowComponent, testCase, rowOf({id: "c2", title: "", channel: "voice",
                                                                             updatedAt: ""}))
        compare(findChild(row, "supervisorConversationTitle").text, "Conversation")
        compare(findChild(row, "supervisorConversationKind").text, "Voice conversation")
        compare(findChild(row, "supervisorConversationUnread").count, 1)
        verify(!row.open)
        stub.conversationId = "c2"
        verify(row.open)
        stub.conversationId = "c1"
    }

    function test_clickOpensOrToggles() {
        const row = createTemporaryObject(rowComponent, testCase, rowOf({id: "c1", title: "Pricing"}))
        openSpy.target = row
        openSpy.clear()
        mouseClick(row)
        compare(openSpy.count, 1)
        compare(openSpy.signalArguments[0][0], "c1")
        historySelection.selecting = true
        mouseClick(row)
        compare(openSpy.count, 1)
        compare(Array.from(historySelection.selected), ["c1"])
        historySelection.selecting = false
    }
}
