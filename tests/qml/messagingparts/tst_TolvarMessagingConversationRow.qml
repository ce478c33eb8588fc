import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// One conversation of the team chat or SMS sidebar: the name shown for each mode, the unread count, a hidden row's
// height and a click that opens it or, while selecting, toggles it.
TestCase {
    id: testCase
    name: "TolvarMessagingConversationRow"
    width: 400
    height: 200
    visible: true
    when: windowShown

    ZarnithConversationSelection {
        id: rowSelection
        available: true
        ids: ["r1", "15551234567"]
    }

    Component {
        id: rowComponent
        TolvarMessagingConversationRow {
            width: 300
            selection: rowSelection
        }
    }

    SignalSpy {
        id: openSpy
        signalName: "openRequested"
    }

    function test_modes() {
        const team = createTemporaryObject(rowComponent, testCase, {row: {id: "r1", unread: 4}, title: "Design"})
        compare(team.key, "r1")
        compare(findChild(team, "tolvarConversationName").text, "Design")
        compare(findChild(team, "tolvarConversationUnread").text, "4")
        const sms = createTemporaryObject(rowComponent, testCase, {row: {phone: "15551234567"}, sms: true,
                                                                   title: "15551234567"})
        compare(sms.key, "15551234567")
        compare(findChild(sms, "tolvarConversationName").text, "(555) 123-4567")
        verify(!findChild(sms, "tolvarConversationUnread").visible)
    }

    function test_hiddenAndClicked() {
        const row = createTemporaryObject(rowComponent, testCase, {row: {id: "r1"}, title: "Design"})
        compare(row.height, 104)
        openSpy.target = row
        openSpy.clear()
        mouseClick(row)
        compare(openSpy.count, 1)
        rowSelection.selecting = true
        mouseClick(row)
        compare(openSpy.count, 1)
        compare(Array.from(rowSelection.selected), ["r1"])
        rowSelection.selecting = false
        row.shown = false
        compare(row.height, 0)
        verify(!row.visible)
    }
}
