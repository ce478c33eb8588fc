import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

// The message list's model over a conversation of the application with a peer core.
TestCase {
    name: "EventLogProxy"

    EventLogProxy { id: history; displayItemsStep: 20 }
    SignalSpy { id: updated; target: history; signalName: "modelUpdated" }
    ChatProxy { id: chats }

    property var chat: null

    function chatOf(user) {
        for (let row = 0; row < chats.count; ++row) {
            const candidate = chats.getAt(row)
            if (candidate.core.peerAddress.indexOf(user + "@") === 4)
                return candidate
        }
        return null
    }

    function textAt(row) {
        const event = history.getEventAtIndex(row)
        return event && event.core.chatMessageGui ? event.core.chatMessageGui.core.text : ""
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        tryVerify(() => AppCpp.chats !== null, 5000)
        chats.model = AppCpp.chats
        verify(ChatTest.signIn())
        verify(ChatTest.peerSends("gina", "hello from gina"))
        tryVerify(() => chatOf("gina") !== null, 10000)
        verify(ChatTest.fillHistory("gina", 30))
        verify(ChatTest.peerSends("gina", "latest from gina"))
        chat = chatOf("gina")
        tryCompare(chat.core, "lastMessageText", "latest from gina", 10000)
    }

    function test_pagesAndReadMark() {
        updated.clear()
        history.chatGui = chat
        tryVerify(() => updated.count > 0, 10000)
        compare(history.count, 20)
        compare(textAt(0), "latest from gina")
        compare(textAt(1), "message 30")
        compare(history.getEventAtIndex(-1), null)
        compare(history.getEventAtIndex(history.count), null)
        const sender = history.getEventAtIndex(0).core.chatMessageGui.core.fromAddress
        verify(sender.indexOf("gina@") === 4, sender)
        compare(history.senderAddressAt(0), sender)
        compare(history.senderAddressAt(19), sender)
        compare(history.senderAddressAt(-1), "")
        compare(history.senderAddressAt(history.count), "")

        history.displayMore()
        tryCompare(history, "count", 32, 10000)
        compare(textAt(30), "message 1")
        compare(textAt(31), "hello from gina")

        verify(!ChatTest.peerLastSentDisplayed("gina"))
        history.markIndexAsRead(0)
        tryVerify(() => ChatTest.peerLastSentDisplayed("gina"), 10000)
    }
}
