import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts
import UtilsCpp
import SettingsTest 1.0

// The incoming-message window over conversations that peer cores write to.
TestCase {
    id: testCase
    name: "NotificationReceivedMessage"
    when: windowShown

    readonly property string domain: "@quickcalls.test"
    readonly property var chats: AppCpp.chats

    Component {
        id: cardComponent
        NotificationReceivedMessage {}
    }

    SignalSpy {
        id: openSpy
        signalName: "messageOpen"
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => AppCpp.chats !== null, 15000)
        verify(ChatTest.signIn())
    }

    // A handle of the application's conversation that satisfies `accept`, once there is one.
    function chatWhere(accept) {
        let found = null
        tryVerify(() => {
            for (let row = 0; row < chats.count; ++row) {
                const chat = chats.data(chats.index(row, 0), 0)
                if (chat && accept(chat.core)) {
                    found = chat
                    return true
                }
            }
            return false
        }, 15000)
        return found
    }

    function oneToOneWith(user, text) {
        verify(ChatTest.peerSends(user, text))
        return chatWhere(core => core.peerAddress === "sip:" + user + domain && core.lastMessageText === text)
    }

    // The map the notifier builds for a conversation.
    function cardFor(chat, sender, message) {
        const card = createTemporaryObject(cardComponent, testCase, {
            notificationData: {
                message: message,
                remoteAddress: sender,
                chatRoomName: chat.core.title,
                chatRoomAddress: chat.core.chatRoomAddress,
                avatarUri: chat.core.avatarUri,
                isGroupChat: chat.core.isGroupChat,
                chat: chat
            }
        })
        card.show()
        tryVerify(() => findChild(card.contentItem, "messageText") !== null
                  && findChild(card.contentItem, "messageText").visible, 15000)
        return card
    }

    function test_groupCardNamesTheSenderAndIsTaller() {
        verify(ChatTest.peerSendsToGroup("gina", "Sommerfest", "wer bringt den Grill mit?"))
        const group = chatWhere(core => core.isGroupChat && core.title === "Sommerfest")
        const groupCard = cardFor(group, "gina", "wer bringt den Grill mit?")
        const single = oneToOneWith("erin", "hello bob")
        const singleCard = cardFor(single, "erin", "hello bob")

        compare(groupCard.isGroupChat, true)
        compare(findChild(groupCard.contentItem, "conversationName").text, "Sommerfest")
        const sender = findChild(groupCard.contentItem, "senderLine")
        verify(sender.visible)
        compare(sender.text, "gina")

        compare(singleCard.isGroupChat, false)
        // Names show with capitals, as the rows and headers do.
        compare(findChild(singleCard.contentItem, "conversationName").text, "Erin")
        verify(!findChild(singleCard.contentItem, "senderLine").visible)
        // The sender line takes room in the text column only for the group.
        const groupColumn = findChild(groupCard.contentItem, "conversationName").parent
        const singleColumn = findChild(singleCard.contentItem, "conversationName").parent
        tryCompare(groupColumn, "implicitHeight", singleColumn.implicitHeight + sender.height, 15000)
        compare(groupCard.width, Utils.getSizeWithScreenRatio(400))
        let content = findChild(groupCard.contentItem, "messageText")
        while (content.parent && content.parent.parent !== groupCard.contentItem)
            content = content.parent
        compare(groupCard.height, content.height)
    }

    function test_longMessageIsCutAfterTwoLines() {
        const longText = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore "
                   + "et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi "
                   + "ut aliquip ex ea commodo consequat. Duis aute irure dolor in reprehenderit in voluptate velit."
        const chat = oneToOneWith("frank", longText)
        const card = cardFor(chat, "frank", longText)
        const text = findChild(card.contentItem, "messageText")
        tryCompare(text, "lineCount", 2, 15000)
        verify(text.truncated)
        // Markup from the peer is shown as written.
        card.notificationData = { chat: chat, message: "<b>bold</b>" }
        compare(text.textFormat, Text.PlainText)
        compare(text.text, "<b>bold</b>")
    }

    function test_openingTheConversationClosesOnlyItsCard() {
        const erin = oneToOneWith("erin", "are you there?")
        const frank = oneToOneWith("frank", "lunch?")
        const erinCard = cardFor(erin, "erin", "are you there?")
        const frankCard = cardFor(frank, "frank", "lunch?")
        UtilsCpp.openChat(erin)
        tryCompare(erinCard, "visible", false, 15000)
        compare(frankCard.visible, true)
    }

    function test_closeButtonClosesOnPressWithoutOpening() {
        const chat = oneToOneWith("erin", "close me")
        const card = cardFor(chat, "erin", "close me")
        openSpy.target = chat.core
        openSpy.clear()
        const close = findChild(card.contentItem, "closeButton")
        mousePress(close)
        compare(card.visible, false)
        mouseRelease(close)
        compare(openSpy.count, 0)
    }

    function test_clickOnTheCardOpensTheConversation() {
        const chat = oneToOneWith("frank", "open me")
        const card = cardFor(chat, "frank", "open me")
        openSpy.target = chat.core
        openSpy.clear()
        mouseClick(findChild(card.contentItem, "conversationName"))
        compare(openSpy.count, 1)
        compare(card.visible, false)
    }

    function test_withoutConversationAClickOnlyCloses() {
        const card = createTemporaryObject(cardComponent, testCase, { notificationData: { message: "orphan" } })
        card.show()
        tryVerify(() => findChild(card.contentItem, "conversationName") !== null, 15000)
        compare(card.chat, null)
        compare(card.chatRoomName, "")
        compare(card.isGroupChat, false)
        mouseClick(findChild(card.contentItem, "messageText"))
        compare(card.visible, false)
    }
}
