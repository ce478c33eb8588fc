import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

TestCase {
    name: "ChatGui"

    readonly property int displayed: 7
    readonly property int deletedState: 8
    readonly property string domain: "@quickcalls.test"
    // The list as a model: its rows are read through the model interface.
    readonly property var chats: AppCpp.chats

    SignalSpy { id: insertedSpy; signalName: "eventsInserted" }
    SignalSpy { id: mutedSpy; signalName: "mutedChanged" }
    SignalSpy { id: markSpy; signalName: "lMarkAsRead" }
    SignalSpy { id: deletedSpy; signalName: "deleted" }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        tryVerify(() => AppCpp.chats !== null, 5000)
        verify(ChatTest.signIn())
        verify(ChatTest.setMainWindowActive(true))
    }

    // A handle of the conversation of AppCpp.chats with that peer, or null.
    function handleOf(user) {
        for (let row = 0; row < chats.count; ++row) {
            const chat = chats.data(chats.index(row, 0), 0)
            if (chat && chat.core.peerAddress === "sip:" + user + domain)
                return chat
        }
        return null
    }

    function chatCount() {
        return chats.count
    }

    function chatWith(user) {
        const handle = handleOf(user)
        return handle ? handle.core : null
    }

    function test_firstMessageBringsTheConversation() {
        verify(ChatTest.peerSends("erin", "hello bob"))
        tryVerify(() => chatWith("erin") !== null, 5000)
        const chat = chatWith("erin")
        compare(chat.title, "erin")
        tryCompare(chat, "unreadMessagesCount", 1, 5000)
        tryCompare(chat, "lastMessageText", "hello bob", 5000)
        compare(chat.isGroupChat, false)

        // Written from QML, sent to the peer, inserted once, followed until the peer read it.
        insertedSpy.target = chat
        insertedSpy.clear()
        chat.lSendTextMessage("   ")
        chat.lSendTextMessage("hello erin")
        tryCompare(insertedSpy, "count", 1, 5000)
        compare(insertedSpy.signalArguments[0][0].length, 1)
        tryCompare(chat, "lastMessageText", "hello erin", 5000)
        tryVerify(() => ChatTest.peerLastReceived("erin") === "hello erin", 5000)
        ChatTest.peerReadsAll("erin")
        tryCompare(chat, "lastMessageState", displayed, 5000)
        compare(insertedSpy.count, 1)

        // A contact for the peer names the conversation.
        ChatTest.addContact("erin", "Erin Example")
        tryCompare(chat, "title", "Erin Example", 5000)
        compare(chat.avatarUri, "Erin Example")
    }

    function test_markedAsReadOnceBackInTheWindow() {
        verify(ChatTest.peerSends("frank", "are you there?"))
        tryVerify(() => chatWith("frank") !== null && chatWith("frank").unreadMessagesCount === 1, 5000)
        const chat = chatWith("frank")
        markSpy.target = chat
        markSpy.clear()
        const reads = ChatTest.roomReadCount

        verify(ChatTest.setMainWindowActive(false))
        chat.lMarkAsRead()
        chat.lMarkAsRead()
        chat.lMarkAsRead()
        compare(chat.unreadMessagesCount, 1)
        compare(ChatTest.roomReadCount, reads)

        verify(ChatTest.setMainWindowActive(true))
        tryCompare(chat, "unreadMessagesCount", 0, 5000)
        // The count reaching 0 asks once more, which marks the room a second time.
        tryCompare(markSpy, "count", 4, 5000)
        tryCompare(ChatTest, "roomReadCount", reads + 2, 5000)
    }

    function test_mutedFollowsTheRoomAndDeletionRemoves() {
        verify(ChatTest.peerSends("frank", "one more"))
        tryVerify(() => chatWith("frank") !== null && chatWith("frank").lastMessageText === "one more", 5000)
        // The handle keeps the conversation alive once the list lets it go.
        const handle = handleOf("frank")
        const chat = handle.core
        mutedSpy.target = chat
        mutedSpy.clear()
        chat.muted = true
        compare(chat.muted, false)
        tryCompare(chat, "muted", true, 5000)
        compare(mutedSpy.count, 1)

        const rows = chatCount()
        deletedSpy.target = chat
        deletedSpy.clear()
        chat.lDelete()
        tryCompare(deletedSpy, "count", 1, 5000)
        tryCompare(chat, "state", deletedState, 5000)
        tryVerify(() => chatCount() === rows - 1, 5000)
        compare(chatWith("frank"), null)
        compare(handle.core.state, deletedState)
    }
}
