import QtQuick
import QtTest
import Vorlane

// The lines under the conversation's head: the room's presence in team mode, the sending number in SMS mode.
TestCase {
    id: testCase
    name: "TolvarMessagingPartyLine"
    width: 600
    height: 300
    visible: true
    when: windowShown

    Component {
        id: lineComponent
        TolvarMessagingPartyLine {
            width: 500
        }
    }

    function test_modes() {
        const line = createTemporaryObject(lineComponent, testCase, {room: {id: "r1", users: []}})
        verify(findChild(line, "tolvarConversationPresence").visible)
        verify(!findChild(line, "tolvarSenderRow").visible)
        line.sms = true
        verify(!findChild(line, "tolvarConversationPresence").visible)
        verify(findChild(line, "tolvarSenderRow").visible)
        verify(line.senders.choice)
        line.sms = false
        line.room = {}
        verify(!findChild(line, "tolvarConversationPresence").visible, "no room, no presence")
    }
}
