import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp
import SettingsTest 1.0
import VorlaneScripts

// The conversations page over stand-in peers: the empty page and the default-item rule, a conversation opened from
// a contact or an address as the conference server creates or refuses it, group creation with its checks and its
// outcomes, the group button, a change of default account, and the conversation on screen for the notifier.
ChatTestCase {
    id: testCase
    name: "ChatPage"
    width: 1300
    height: 850
    visible: true
    when: windowShown

    property var chats: ({})

    SignalSpy { id: noticeSpy; target: Navigation; signalName: "informationRequested" }
    SignalSpy { id: loadingSpy; target: Navigation; signalName: "loadingRequested" }
    SignalSpy { id: loadingCloseSpy; target: Navigation; signalName: "loadingCloseRequested" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: pageComponent
        ChatPage {
            width: 1280
            height: 820
        }
    }
    Component {
        id: addresslessContactComponent
        FriendGui {}
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }
    // qmllint enable unqualified

    function pageOf() {
        const page = createTemporaryObject(pageComponent, testCase)
        // The list's pushes and pops complete at once, not after the style's slide of 400 ms: the checks wait for
        // the stack's state, not for its animation.
        for (const transition of ["pushEnter", "pushExit", "popEnter", "popExit", "replaceEnter", "replaceExit"])
            page.listStackView[transition] = null
        rendered(page)
        tryVerify(() => page.chatListPane !== null && page.chatView !== null, 5000)
        return page
    }

    function shown(item, name) {
        const child = findChild(item, name)
        return child !== null && child.visible
    }

    function notices() {
        const texts = []
        for (let i = 0; i < noticeSpy.count; ++i)
            texts.push(noticeSpy.signalArguments[i][2])
        return texts
    }

    function friendOf(user) {
        const found = UtilsCpp.findFriendByAddress(address(user))
        tryVerify(() => found.value !== null && found.value !== undefined, 10000)
        return found.value
    }

    // The account offers the conference server: one-to-one conversations are made there, groups may be created.
    // Saved, the account registers again: the page creates a group only once it is registered anew. An account that
    // already offers it so is left as it is.
    function offerConferenceServer(offered) {
        const account = (AppCpp.currentAccount as AccountGui).core
        const server = offered ? "https://keys.quickcalls.test" : ""
        const factory = offered ? "sip:conference-factory" + domain : ""
        if (account.quorinServerUrl === server && account.conferenceFactoryAddress === factory)
            return
        const registration = createTemporaryObject(spyComponent, testCase,
                                                   { target: account, signalName: "registrationStateChanged" })
        account.quorinServerUrl = server
        account.conferenceFactoryAddress = factory
        account.save()
        tryVerify(() => registration.count > 0
                  && account.registrationState === VorlaneEnums.RegistrationState.Ok, 15000)
    }

    // Whether the two handles stand for one conversation.
    function same(chat, other) {
        return !!chat && !!other && chat.core.identifier === other.core.identifier
    }

    function openNewChat(page) {
        mouseClick(page.chatListPane.newChatButton)
        tryCompare(page.listStackView, "busy", false, 5000)
        compare(page.listStackView.currentItem.objectName, "newChatItem")
        return page.listStackView.currentItem.form
    }

    // Whether the item and the layouts it sits in have been placed since their last change: a click sent before
    // lands where the item was.
    function laidOut(item, top) {
        for (let each = item; each && each !== top; each = each.parent) {
            if (isPolishScheduled(each))
                return false
        }
        return true
    }

    function openGroupForm(page) {
        const form = openNewChat(page)
        // The button shows once the account's conference server has reached the page; its layout places it after.
        tryVerify(() => form.groupCreationButton.visible && laidOut(form.groupCreationButton, page), 5000)
        mouseClick(form.groupCreationButton)
        tryCompare(page.listStackView, "busy", false, 5000)
        compare(page.listStackView.currentItem.objectName, "groupChatItem")
        return page.listStackView.currentItem
    }

    function chatListed(test) {
        for (let row = 0; row < AppCpp.chats.count; ++row) {
            const chat = AppCpp.chats.data(AppCpp.chats.index(row, 0), 0)
            if (chat && test(chat.core))
                return true
        }
        return false
    }

    // Before any conversation: the empty states of both panels; the new-conversation pane holds the default item
    // off.
    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(ChatTest.signIn())
        const page = pageOf()
        tryVerify(() => !page.chatListPane.listView.loading, 15000)
        verify(page.showDefaultItem)
        verify(shown(page, "noItemImage"))
        compare(findChild(page, "emptyListText").text, "No conversation")
        compare(findChild(page, "noItemButton").text, "New conversation")
        verify(shown(page, "chatListEmptyText"))
        compare(findChild(page, "chatListEmptyText").text, "No conversation in history")
        verify(!shown(page, "chatSearchBar"))
        mouseClick(findChild(page, "noItemButton"))
        tryCompare(page.listStackView, "busy", false, 5000)
        compare(page.listStackView.currentItem.objectName, "newChatItem")
        verify(!page.showDefaultItem)
        page.destroy()

        ChatTest.addContact("erin", "Erin Example")
        ChatTest.addContact("frank", "Frank Example")
        for (const user of ["erin", "frank"])
            verify(ChatTest.peerSends(user, "hello from " + user))
        chats.erin = chatWhere(core => !core.isGroupChat && core.peerAddress === address("erin"))
        chats.frank = chatWhere(core => !core.isGroupChat && core.peerAddress === address("frank"))
    }

    function init() {
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 15000)
        noticeSpy.clear()
        loadingSpy.clear()
        loadingCloseSpy.clear()
    }

    function cleanup() {
        offerConferenceServer(false)
    }

    function test_defaultItem_data() {
        return [
            { tag: "conversations, none selected", search: "", select: false, defaultItem: false, empty: false },
            { tag: "a search without match", search: "nobody-here", select: false, defaultItem: false, empty: true },
            { tag: "a selected conversation", search: "", select: true, defaultItem: false, empty: false }
        ]
    }

    function test_defaultItem(data) {
        const page = pageOf()
        const list = page.chatListPane.listView
        tryVerify(() => list.count >= 2 && !list.loading, 15000)
        if (data.select) {
            page.openChatRequested(chats.erin)
            tryVerify(() => same(page.selectedChatGui, chats.erin), 10000)
        }
        if (data.search.length > 0) {
            page.chatListPane.searchBar.text = data.search
            tryCompare(list, "count", 0, 10000)
            tryVerify(() => !list.loading, 10000)
            compare(findChild(page, "chatListEmptyText").text, "No result…")
        }
        compare(page.showDefaultItem, data.defaultItem)
        compare(shown(page, "chatListEmptyText"), data.empty)
        compare(shown(page, "selectedChatView"), data.select)
        if (data.select)
            tryVerify(() => same(page.chatView.chat, chats.erin), 5000)
        // The search cleared, the conversations are listed again.
        page.chatListPane.searchBar.text = ""
        tryVerify(() => list.count >= 2, 10000)
        verify(!page.showDefaultItem)
    }

    // A contact's conversation opens and the left panel returns to the list; the same contact again looks it up
    // again; a contact without an address opens nothing.
    function test_contactOpensItsConversation() {
        const page = pageOf()
        let form = openNewChat(page)
        form.contactClicked(friendOf("erin"))
        tryVerify(() => page.selectedChatGui !== null && page.selectedChatGui.core.peerAddress === address("erin"),
                  15000)
        tryVerify(() => page.listOnTop, 5000)
        tryCompare(page.listStackView, "busy", false, 5000)
        compare(page.chatView.chat, page.selectedChatGui)
        compare(AppCpp.currentChat, page.selectedChatGui)

        page.openChatRequested(chats.frank)
        tryVerify(() => page.selectedChatGui.core.peerAddress === address("frank"), 10000)
        form = openNewChat(page)
        verify(page.selectedChatGui !== null)
        form.contactClicked(friendOf("erin"))
        tryVerify(() => page.selectedChatGui.core.peerAddress === address("erin"), 15000)
        tryVerify(() => page.listOnTop, 5000)

        tryCompare(page.listStackView, "busy", false, 5000)
        form = openNewChat(page)
        const selected = page.selectedChatGui
        form.contactClicked(createTemporaryObject(addresslessContactComponent, testCase))
        compare(page.remoteAddress, "")
        compare(page.remoteChatObj, null)
        compare(page.listStackView.currentItem.objectName, "newChatItem")
        compare(page.selectedChatGui, selected)
    }

    function test_addressCreation_data() {
        return [
            { tag: "created", user: "gina", refused: false },
            // Nobody of that name is reachable: the conference server makes no room.
            { tag: "refused", user: "ghost", refused: true }
        ]
    }

    // A conversation made on the conference server: the loading popup while it is pending, then the conversation,
    // or the notice of its failure.
    function test_addressCreation(data) {
        if (!data.refused)
            verify(ChatTest.startPeer(data.user))
        offerConferenceServer(true)
        const page = pageOf()
        page.remoteAddress = address(data.user)
        tryCompare(loadingSpy, "count", 1, 15000)
        compare(loadingSpy.signalArguments[0][1], "Chat room is being created...")
        compare(loadingSpy.signalArguments[0][2], false)
        tryCompare(loadingCloseSpy, "count", 1, 15000)
        if (data.refused) {
            tryCompare(noticeSpy, "count", 1, 10000)
            compare(notices(), ["Chat room creation failed !"])
            compare(noticeSpy.signalArguments[0][3], false)
            verify(page.selectedChatGui === null || page.selectedChatGui.core.peerAddress !== address(data.user))
        } else {
            tryVerify(() => page.selectedChatGui !== null && page.selectedChatGui.core.peerAddress === address(data.user),
                      15000)
            compare(page.chatView.chat, page.selectedChatGui)
            compare(noticeSpy.count, 0)
        }
    }

    // Every check that fails is told at once, and nothing is created.
    function test_groupChecks() {
        offerConferenceServer(true)
        const page = pageOf()
        const pane = openGroupForm(page)
        const before = AppCpp.chats.count // qmllint disable
        page.isRegistered = false
        pane.groupCreationRequested()
        compare(pane.groupNameItem.errorMessage, "A name must be set for the group")
        compare(notices(), ["Please select at least one participant", "You are not connected"])
        compare(loadingSpy.count, 0)
        compare(pane.groupChatObj, null)
        compare(AppCpp.chats.count, before) // qmllint disable
    }

    function test_groupCreation_data() {
        return [
            { tag: "created", subject: "Harbour crew", refuse: "", cancel: false, opens: true, notice: "" },
            { tag: "refused", subject: "Refused crew", refuse: "ghost", cancel: false, opens: false,
                notice: "Creation failed" },
            { tag: "cancelled before it came", subject: "Cancelled crew", refuse: "", cancel: true, opens: false,
                notice: "" }
        ]
    }

    function test_groupCreation(data) {
        for (const user of ["erin", "frank"])
            verify(ChatTest.startPeer(user))
        offerConferenceServer(true)
        const page = pageOf()
        const pane = openGroupForm(page)
        pane.groupName.text = data.subject
        pane.addParticipantsLayout.selectedParticipants = [address("erin"), address(data.refuse || "frank")]
        compare(pane.selectedParticipantsCount, 2)
        verify(pane.groupCallButton.enabled)
        // A group that does not open is never shown, not even for a moment.
        const shownTitles = []
        page.selectedChatGuiChanged.connect(() => {
            if (page.selectedChatGui)
                shownTitles.push(page.selectedChatGui.core.title)
        })
        mouseClick(pane.groupCallButton)
        compare(loadingSpy.count, 1)
        compare(loadingSpy.signalArguments[0][1], "Chat creation pending…")
        compare(loadingSpy.signalArguments[0][2], true)
        if (data.cancel) {
            // The popup's cancel button, before the group has come back.
            verify(pane.groupChat === null)
            loadingSpy.signalArguments[0][3]()
        }
        const titled = core => core.isGroupChat && core.title === data.subject
        if (data.opens) {
            tryVerify(() => page.selectedChatGui !== null && page.selectedChatGui.core.title === data.subject, 15000)
            tryCompare(loadingCloseSpy, "count", 1, 5000)
            tryVerify(() => page.listOnTop, 5000)
            compare(page.chatView.chat, page.selectedChatGui)
        } else {
            tryVerify(() => pane.groupChat !== null, 15000)
            if (data.notice) {
                tryCompare(noticeSpy, "count", 1, 15000)
                compare(notices(), [data.notice])
                compare(loadingCloseSpy.count, 1)
            }
            tryVerify(() => !chatListed(titled), 15000)
            verify(page.selectedChatGui === null || page.selectedChatGui.core.title !== data.subject)
            compare(shownTitles.indexOf(data.subject), -1)
            compare(page.listStackView.currentItem, pane)
        }
    }

    function test_groupButton_data() {
        return [
            { tag: "conference server", offered: true, noAccount: false, visible: true },
            { tag: "no conference server", offered: false, noAccount: false, visible: false },
            { tag: "no default account", offered: true, noAccount: true, visible: false }
        ]
    }

    function test_groupButton(data) {
        offerConferenceServer(data.offered)
        const page = pageOf()
        if (data.noAccount)
            page.account = null
        const form = openNewChat(page)
        tryCompare(form.groupCreationButton, "visible", data.visible, 5000)
    }

    // Another default account clears the view at once; the next selection shows a conversation again.
    function test_defaultAccountChange() {
        const page = pageOf()
        page.openChatRequested(chats.erin)
        tryVerify(() => same(page.chatView.chat, chats.erin), 10000)
        AppCpp.defaultAccountChanged()
        compare(page.chatView.chat, null)
        page.openChatRequested(chats.frank)
        tryVerify(() => same(page.chatView.chat, chats.frank), 10000)
    }

    // The notifier's conversation on screen: none while the page is hidden.
    function test_currentChatFollowsVisibility() {
        const page = pageOf()
        page.openChatRequested(chats.frank)
        tryVerify(() => same(page.selectedChatGui, chats.frank), 10000)
        compare(AppCpp.currentChat, page.selectedChatGui)
        page.visible = false
        compare(AppCpp.currentChat, null)
        page.visible = true
        compare(AppCpp.currentChat, page.selectedChatGui)
    }

    // The header's menu marks every conversation read.
    function test_markAllAsRead() {
        const page = pageOf()
        verify(ChatTest.peerSends("erin", "unread one"))
        tryVerify(() => chats.erin.core.lastMessageText === "unread one" && chats.erin.core.unreadMessagesCount > 0,
                  15000)
        const menu = findChild(page, "chatOptions")
        mouseClick(menu)
        tryVerify(() => menu.popup.opened, 5000)
        mouseClick(findChild(page, "markAllAsReadButton"))
        verify(!menu.popup.opened)
        // Read once the application's window is the active one.
        verify(ChatTest.setMainWindowActive(true))
        tryCompare(chats.erin.core, "unreadMessagesCount", 0, 15000)
    }
}
