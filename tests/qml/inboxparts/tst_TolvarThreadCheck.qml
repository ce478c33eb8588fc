pragma ComponentBehavior: Bound

import QtQuick
import QtTest
import Vorlane

// The selection box of a conversation row: shown only while the list selects, ticked for a selected
// conversation, idle during a batch action, and a click toggles the row's conversation.
TestCase {
    id: testCase
    name: "TolvarThreadCheck"
    width: 200
    height: 100
    visible: true
    when: windowShown

    ZarnithConversationSelection {
        id: listSelection
        available: true
        ids: ["t1", "t2"]
    }

    Component {
        id: checkComponent
        TolvarThreadCheck {
            selection: listSelection
            key: "t1"
        }
    }

    function test_followsTheSelection() {
        const check = createTemporaryObject(checkComponent, testCase)
        verify(!check.visible)
        listSelection.selecting = true
        verify(check.visible)
        verify(!check.checked)
        mouseClick(check)
        compare(Array.from(listSelection.selected), ["t1"])
        verify(check.checked)
        mouseClick(check)
        compare(Array.from(listSelection.selected), [])
        listSelection.selecting = false
    }
}
