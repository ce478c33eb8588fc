import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp
import SettingsTest 1.0

// The forward page on its own: a listed conversation or a contact's conversation is the target, the conversations
// fold away, and the back arrow asks to go back.
ChatTestCase {
    id: testCase
    name: "ForwardToList"
    width: 500
    height: 700
    visible: true
    when: windowShown

    property var chat: null

    Component {
        id: forwardComponent
        ForwardToList {
            width: 400
            height: 650
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(ChatTest.signIn())
        verify(ChatTest.peerSends("gina", "hello from gina"))
        chat = chatWhere(core => !core.isGroupChat && core.peerAddress === address("gina"))
        ChatTest.addContact("frank", "Frank Forward")
    }

    function pageOf() {
        const page = createTemporaryObject(forwardComponent, testCase)
        verify(page)
        rendered(page)
        return page
    }

    function spyOn(page, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: page, signalName: signalName })
    }

    function test_conversationIsTheTarget() {
        const page = pageOf()
        const spy = spyOn(page, "targetChosen")
        const list = findChild(page, "forwardChatList")
        tryVerify(() => list.count > 0, 10000)
        list.chatClicked(chat)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], chat)
    }

    function test_contactsConversationIsTheTarget() {
        const page = pageOf()
        const spy = spyOn(page, "targetChosen")
        const frank = UtilsCpp.findFriendByAddress(address("frank"))
        tryVerify(() => frank.value, 10000)
        findChild(page, "forwardContactList").contactSelected(frank.value)
        tryCompare(spy, "count", 1, 15000)
        compare(spy.signalArguments[0][0].core.peerAddress, address("frank"))
    }

    function test_foldAndBack() {
        const page = pageOf()
        const list = findChild(page, "forwardChatList")
        verify(list.visible)
        mouseClick(findChild(page, "expandChatButton"))
        verify(!list.visible)
        mouseClick(findChild(page, "expandChatButton"))
        verify(list.visible)
        const back = spyOn(page, "goBackRequested")
        mouseClick(findChild(page, "backButton"))
        compare(back.count, 1)
    }
}
