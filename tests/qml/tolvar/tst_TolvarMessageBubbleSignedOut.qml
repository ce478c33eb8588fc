import QtQuick
import QtTest
import Vorlane

// The message bubble while the business singleton is signed out: no user id, so no team message is the user's own,
// a message without a sender included; an SMS still takes its direction from the message.
TestCase {
    id: testCase
    name: "TolvarMessageBubbleSignedOut"
    width: 500
    height: 300
    visible: true
    when: windowShown

    Component {
        id: bubbleComponent
        TolvarMessageBubble {
            width: 400
        }
    }

    function test_direction_data() {
        return [
            {tag: "team message without a sender", sms: false, message: {id: "a", msg: "Hi"}, outgoing: false},
            {tag: "team message with an empty sender", sms: false, message: {id: "a", msg: "Hi", from: ""},
             outgoing: false},
            {tag: "SMS without dir", sms: true, message: {id: "a", msg: "Hi"}, outgoing: true},
            {tag: "incoming SMS", sms: true, message: {id: "a", msg: "Hi", dir: "i"}, outgoing: false}
        ]
    }

    function test_direction(data) {
        compare(Tolvar.currentUserId, "")
        const bubble = createTemporaryObject(bubbleComponent, testCase, {message: data.message, sms: data.sms})
        verify(bubble)
        compare(bubble.outgoing, data.outgoing)
        if (!data.sms)
            compare(findChild(bubble, "tolvarMessageSender").text, "Team member ")
    }
}
