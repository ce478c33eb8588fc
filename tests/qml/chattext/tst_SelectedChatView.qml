import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp
import SettingsTest 1.0
import VorlaneScripts

// The conversation view over stand-in conversations: the header by kind of conversation, the group call question,
// the message search, the details panel's contents and what closes it, forwarding, and read marking on focus.
ChatTestCase {
    id: testCase
    name: "SelectedChatView"
    width: 1100
    height: 800
    visible: true
    when: windowShown

    property var chats: ({})

    SignalSpy { id: questionSpy; target: Navigation; signalName: "questionRequested" }
    SignalSpy { id: callWithContactSpy; target: Navigation; signalName: "callWithContactRequested" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: viewComponent
        SelectedChatView {
            width: 1000
            height: 760
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }
    Component {
        id: addresslessContactComponent
        FriendGui {}
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(ChatTest.signIn())
        ChatTest.addContact("frank", "Frank Example")
        verify(ChatTest.peerSends("frank", "hello from frank"))
        verify(ChatTest.peerSends("gina", "hello from gina"))
        chats.contact = chatWhere(core => !core.isGroupChat && core.peerAddress === address("frank"))
        chats.stranger = chatWhere(core => !core.isGroupChat && core.peerAddress === address("gina"))
        verify(ChatTest.peerSendsToGroup("erin", "Outing", "who comes?", ["frank"]))
        chats.group = chatWhere(core => core.isGroupChat && core.title === "Outing")
        verify(ChatTest.peerSendsToGroup("gina", "Old group", "bye", []))
        chats.left = chatWhere(core => core.isGroupChat && core.title === "Old group")
        chats.left.core.lLeave()
        tryVerify(() => chats.left.core.isReadOnly, 15000)
    }

    // The tests type into this window: a call window opened by a test must not keep the keyboard. A calls window
    // that shows again while the wait runs takes it once more: it is asked for at each check.
    function init() {
        const window = testCase.Window.window
        tryVerify(() => {
            if (!window.active)
                window.requestActivate()
            return window.active
        }, 15000)
    }

    function viewOf(chat, width) {
        const view = createTemporaryObject(viewComponent, testCase, { chat: chat, width: width || 1000 })
        rendered(view)
        return view
    }

    function shown(view, name) {
        return findChild(view, name).visible
    }

    function test_header_data() {
        return [
            { tag: "no conversation", chat: "", title: "", call: false, video: false, muted: false },
            { tag: "one-to-one", chat: "contact", title: "Frank Example", call: true, video: true, muted: false },
            { tag: "group", chat: "group", title: "Outing", call: true, video: false, muted: false },
            { tag: "read-only group", chat: "left", title: "Old group", call: false, video: false, muted: false }
        ]
    }

    function test_header(data) {
        const view = viewOf(data.chat ? chats[data.chat] : null)
        tryCompare(findChild(view, "chatTitle"), "text", data.title, 10000)
        compare(shown(view, "callButton"), data.call)
        compare(shown(view, "videoCallButton"), data.video)
        verify(shown(view, "searchInHistoryButton"))
        verify(shown(view, "detailsPanelButton"))
        compare(shown(view, "mutedIndicator"), data.muted)
        verify(!shown(view, "ephemeralIndicator"))
        // The stand-in account offers no encryption server: never the unencrypted indicator.
        verify(!shown(view, "unencryptedIndicator"))
    }

    // A conversation that turns read-only loses its call button, not its video call; an account that offers
    // encryption flags the conversations that are not encrypted.
    function test_headerStates() {
        const view = viewOf(chats.stranger)
        chats.stranger.core.isReadOnly = true
        verify(!shown(view, "callButton"))
        verify(shown(view, "videoCallButton"))
        chats.stranger.core.isReadOnly = false
        verify(shown(view, "callButton"))

        const account = AppCpp.currentAccount.core
        const url = account.quorinServerUrl
        const factory = account.conferenceFactoryAddress
        account.quorinServerUrl = "https://keys.quickcalls.test"
        account.conferenceFactoryAddress = "sip:conference-factory" + domain
        tryVerify(() => view.showEncryptedInfo, 10000)
        verify(shown(view, "unencryptedIndicator"))
        view.chat = chats.group
        verify(chats.group.core.isEncrypted)
        verify(!shown(view, "unencryptedIndicator"))
        account.quorinServerUrl = url
        account.conferenceFactoryAddress = factory
        tryVerify(() => !view.showEncryptedInfo, 10000)
    }

    function test_headerFollowsTheConversation() {
        const view = viewOf(chats.stranger)
        chats.stranger.core.muted = true
        tryVerify(() => shown(view, "mutedIndicator"), 10000)
        chats.stranger.core.muted = false
        tryVerify(() => !shown(view, "mutedIndicator"), 10000)
        // Narrow, the actions go under the title.
        const header = findChild(view, "chatHeader")
        verify(!header.useVerticalLayout)
        view.width = 330
        tryVerify(() => header.useVerticalLayout)
        const infos = findChild(view, "headerInfos")
        const actions = findChild(view, "headerActionButtons")
        tryVerify(() => actions.y >= infos.y + infos.height)
        view.width = 1000
        tryVerify(() => !header.useVerticalLayout)
    }

    function test_calls() {
        // A contact: through the window, which picks among its addresses.
        let view = viewOf(chats.contact)
        tryVerify(() => view.contact !== null, 10000)
        callWithContactSpy.clear()
        mouseClick(findChild(view, "videoCallButton"))
        tryCompare(callWithContactSpy, "count", 1)
        compare(callWithContactSpy.signalArguments[0][2], true)

        // A group asks first; Cancel does nothing.
        view = viewOf(chats.group)
        questionSpy.clear()
        const calls = AppCpp.calls ? AppCpp.calls.count : 0
        mouseClick(findChild(view, "callButton"))
        tryCompare(questionSpy, "count", 1)
        compare(questionSpy.signalArguments[0][1], "")
        compare(questionSpy.signalArguments[0][2], "Start a group call ?")
        questionSpy.signalArguments[0][4](0)
        if (AppCpp.calls)
            compare(AppCpp.calls.count, calls)
        compare(ChatTest.peerCallCount("erin") + ChatTest.peerCallCount("frank"), 0)

        // Confirm: a conference on the conversation's title that calls every participant.
        mouseClick(findChild(view, "callButton"))
        tryCompare(questionSpy, "count", 2)
        questionSpy.signalArguments[1][4](1)
        tryVerify(() => ChatTest.peerCallCount("erin") === 1 && ChatTest.peerCallCount("frank") === 1, 15000)
        // The calls end with the test: a call still ringing showed the calls window again in the next test.
        UtilsTest.endAllCalls()
        if (AppCpp.calls)
            tryVerify(() => AppCpp.calls.count === 0, 15000)
        UtilsCpp.closeCallsWindow()
    }

    function test_search() {
        const view = viewOf(chats.contact)
        const bar = findChild(view, "searchBarLayout")
        const field = findChild(view, "chatMessagesSearchBar")
        const list = view.chatMessagesListView
        const finds = createTemporaryObject(spyComponent, testCase, { target: list, signalName: "findIndexWithFilter" })
        verify(!bar.visible)

        // Ctrl+F opens and focuses the field; again, nothing changes.
        view.forceActiveFocus()
        keyClick(Qt.Key_F, Qt.ControlModifier)
        verify(bar.visible)
        verify(findChild(view, "searchInHistoryButton").checked)
        tryVerify(() => field.hasActiveFocus)
        keyClick(Qt.Key_F, Qt.ControlModifier)
        verify(bar.visible)

        // Typing alone does not search; Enter starts, Enter again goes on, Shift+Enter and the up arrow go back.
        keyClick(Qt.Key_H)
        keyClick(Qt.Key_E)
        compare(list.filterText, "")
        keyClick(Qt.Key_Return)
        compare(list.filterText, "he")
        compare(finds.count, 0)
        keyClick(Qt.Key_Return)
        compare(finds.count, 1)
        compare(finds.signalArguments[0][0], true)
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        compare(finds.signalArguments[1][0], false)
        mouseClick(findChild(view, "searchUpButton"))
        compare(finds.signalArguments[2][0], false)
        mouseClick(findChild(view, "searchDownButton"))
        compare(finds.signalArguments[3][0], true)

        // Escape closes and clears, and goes no further.
        const hostKeys = createTemporaryObject(spyComponent, testCase, { target: view.Keys, signalName: "pressed" })
        field.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        verify(!bar.visible)
        compare(hostKeys.count, 0)
        compare(list.filterText, "")
        verify(!findChild(view, "searchInHistoryButton").checked)
        mouseClick(findChild(view, "searchInHistoryButton"))
        verify(bar.visible)
        compare(field.text, "")

        // The close button and the toggle close it too.
        mouseClick(findChild(view, "searchCloseButton"))
        verify(!bar.visible)
    }

    function test_panel_data() {
        return [
            { tag: "shared media and back", request: "media", type: SelectedChatView.PanelType.Medias,
              back: "sharedFilesInfos", after: SelectedChatView.PanelType.None, open: true },
            { tag: "ephemeral settings and back", request: "ephemeral",
              type: SelectedChatView.PanelType.EphemeralSettings, back: "ephemeralSettings",
              after: SelectedChatView.PanelType.None, open: true },
            { tag: "participants and back", request: "participants",
              type: SelectedChatView.PanelType.ManageParticipants, back: "manageParticipants",
              after: SelectedChatView.PanelType.None, open: true }
        ]
    }

    function test_panel(data) {
        const view = viewOf(chats.group)
        const panel = view.detailsPanel
        const toggle = findChild(view, "detailsPanelButton")
        mouseClick(toggle)
        verify(panel.visible)
        compare(view.contentLoader.panelType, SelectedChatView.PanelType.None)
        const infos = view.contentLoader.item
        compare(infos.objectName, "conversationInfos")
        verify(shown(view, "detailsBackButton"))
        if (data.request === "media")
            infos.showSharedFilesRequested(true)
        else if (data.request === "ephemeral")
            infos.ephemeralSettingsRequested()
        else
            infos.manageParticipantsRequested()
        compare(view.contentLoader.panelType, data.type)
        compare(view.contentLoader.item.objectName, data.back)
        verify(!shown(view, "detailsBackButton"))
        if (data.request === "media")
            view.contentLoader.item.goBackRequested()
        else
            view.contentLoader.item.done()
        compare(view.contentLoader.panelType, data.after)
        compare(panel.visible, data.open)
        verify(toggle.checked)
        // The toggle closes it, and the next opening shows the information again.
        mouseClick(toggle)
        verify(!panel.visible)
        verify(!toggle.checked)
    }

    // At the window's minimum the view is about 628 px wide: the open panel gives way, so that the conversation
    // keeps more than 340 px; a wide view keeps the full panel.
    function test_panelGivesWayToTheConversation_data() {
        return [
            { tag: "minimum window", width: 628, panel: 280 },
            { tag: "wide window", width: 1000, panel: 387 }
        ]
    }

    function test_panelGivesWayToTheConversation(data) {
        // The sizes are those of a screen ratio of one.
        const view = viewOf(chats.group, Utils.getSizeWithScreenRatio(data.width))
        mouseClick(findChild(view, "detailsPanelButton"))
        const panel = view.detailsPanel
        verify(panel.visible)
        rendered(view)
        tryCompare(panel, "width", Utils.getSizeWithScreenRatio(data.panel))
        const conversation = view.width - panel.width - 1
        verify(conversation > Utils.getSizeWithScreenRatio(340), "conversation " + conversation)
        mouseClick(findChild(view, "detailsPanelButton"))
        verify(!panel.visible)
    }

    function test_messagePanels() {
        const view = viewOf(chats.contact)
        const list = view.chatMessagesListView
        const first = ChatTest.lastMessage("frank", false)
        verify(first)
        // Delivery status, then the reactions of the same message replace it; going back closes and forgets.
        list.showImdnStatusForMessageRequested(first)
        verify(view.detailsPanel.visible)
        verify(findChild(view, "detailsPanelButton").checked)
        compare(view.contentLoader.item.objectName, "imdnStatusInfos")
        list.showReactionsForMessageRequested(first)
        compare(view.contentLoader.item.objectName, "reactionsInfos")
        compare(view.chatMessage, first)
        view.contentLoader.item.goBackRequested()
        verify(!view.detailsPanel.visible)
        compare(view.chatMessage, null)
        compare(view.contentLoader.panelType, SelectedChatView.PanelType.None)

        // Another conversation closes the panel and ends a reply.
        list.forwardMessageRequested(first)
        view.replyingToMessage = true
        view.chat = chats.stranger
        verify(!view.detailsPanel.visible)
        verify(!view.replyingToMessage)
        compare(view.chatMessage, null)
    }

    function test_narrowPanelCovers() {
        const narrow = Math.floor(Utils.getSizeWithScreenRatio(387)) - 10
        const view = viewOf(chats.contact, narrow)
        mouseClick(findChild(view, "detailsPanelButton"))
        tryCompare(view.detailsPanel, "width", narrow)
        verify(!findChild(view, "detailsSeparator").visible)
        view.width = 1000
        tryVerify(() => findChild(view, "detailsSeparator").visible)
        tryCompare(view.detailsPanel, "width", Utils.getSizeWithScreenRatio(387))
    }

    function test_forwardToAConversation() {
        const view = viewOf(chats.contact)
        const message = ChatTest.lastMessage("frank", false)
        view.chatMessagesListView.forwardMessageRequested(message)
        const forward = view.contentLoader.item
        compare(forward.objectName, "forwardToList")
        const list = findChild(forward, "forwardChatList")
        tryVerify(() => list.count > 0, 10000)
        list.chatClicked(chats.stranger)
        compare(view.chat, chats.stranger)
        verify(!view.detailsPanel.visible)
        tryVerify(() => ChatTest.peerLastReceived("gina") === message.core.utf8Text, 15000)
    }

    function test_forwardToAContactWithoutConversation() {
        ChatTest.addContact("hank", "Hank Without Chat")
        const view = viewOf(chats.contact)
        const message = ChatTest.lastMessage("frank", false)
        view.chatMessagesListView.forwardMessageRequested(message)
        const contacts = findChild(view.contentLoader.item, "forwardContactList")
        const hank = UtilsCpp.findFriendByAddress(address("hank"))
        tryVerify(() => hank.value, 10000)
        contacts.contactSelected(hank.value)
        tryVerify(() => view.chat !== chats.contact, 15000)
        compare(view.chat.core.peerAddress, address("hank"))
        verify(!view.detailsPanel.visible)
    }

    // A contact whose conversation cannot be made: nothing is forwarded, the list stays open.
    function test_forwardToAContactWithoutAddress() {
        const view = viewOf(chats.contact)
        view.chatMessagesListView.forwardMessageRequested(ChatTest.lastMessage("frank", false))
        const forward = view.contentLoader.item
        const contacts = findChild(forward, "forwardContactList")
        const nobody = createTemporaryObject(addresslessContactComponent, testCase)
        const lookup = createTemporaryObject(spyComponent, testCase,
                                             { target: contacts, signalName: "chatForSelectedAddressObjChanged" })
        contacts.contactSelected(nobody)
        compare(lookup.count, 1)
        // The lookups are answered in order: once a later one is, this one has been too.
        const later = UtilsCpp.getChatForAddress(address("frank"))
        tryVerify(() => later.value, 15000)
        compare(contacts.chatForAddress, null)
        compare(view.chat, chats.contact)
        verify(view.detailsPanel.visible)
        compare(view.contentLoader.item, forward)
    }

    // Focus with the newest message in view marks the conversation read.
    function test_focusMarksRead() {
        const view = viewOf(chats.stranger)
        tryVerify(() => view.chatMessagesListView.lastItemVisible, 15000)
        const marks = createTemporaryObject(spyComponent, testCase,
                                            { target: chats.stranger.core, signalName: "lMarkAsRead" })
        view.focus = false
        testCase.forceActiveFocus()
        compare(marks.count, 0)
        view.forceActiveFocus()
        verify(view.activeFocus)
        verify(marks.count >= 1)
    }

    // The view holds the keyboard when a conversation opens, before the list placed the oldest loaded unread message
    // at the bottom: only that message is marked read.
    function test_opensOnTheOldestUnreadWithTheComposerFocused() {
        // The library marks read while the main window is active; the view then types in the test's window.
        verify(ChatTest.setMainWindowActive(true))
        verify(ChatTest.peerSends("ida", "read before"))
        const chat = chatWhere(core => !core.isGroupChat && core.peerAddress === address("ida"))
        tryCompare(chat.core, "unreadMessagesCount", 1, 10000)
        chat.core.lMarkAsRead()
        tryCompare(chat.core, "unreadMessagesCount", 0, 10000)
        const entries = []
        for (let i = 0; i < 120; ++i)
            entries.push({ text: "Nachricht " + i, unread: true })
        verify(ChatTest.fillConversation("ida", entries))
        chat.core.lUpdateUnreadCount()
        tryCompare(chat.core, "unreadMessagesCount", 120, 10000)

        const marks = createTemporaryObject(spyComponent, testCase, { target: chat.core, signalName: "lMarkAsRead" })
        init()
        const view = viewOf(null)
        view.forceActiveFocus()
        verify(view.activeFocus)
        view.chat = chat
        const list = view.chatMessagesListView
        tryVerify(() => !list.loading && list.count > 0, 15000)
        const row = 19
        const event = list.eventLogProxy.getEventAtIndex(row)
        compare(event.core.chatMessageGui.core.utf8Text, "Nachricht 100")
        tryVerify(() => {
                      const item = list.itemAtIndex(row)
                      return item !== null && Math.abs(item.y + item.height - (list.contentY + list.height)) <= 1
                  }, 5000, "the oldest loaded unread message is not at the bottom edge")
        verify(!list.lastItemVisible)
        compare(marks.count, 0)
        // The placed message is marked read once the main window is active again; the rest stays unread.
        verify(ChatTest.setMainWindowActive(true))
        tryCompare(chat.core, "unreadMessagesCount", 119, 10000)
        compare(marks.count, 0)
    }
    // qmllint enable unqualified
}
