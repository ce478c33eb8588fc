pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The softphone's conversations: a stack of panes on the left (the default account's conversations, a new
// conversation, a new group) and, on the right, the selected conversation in one view that lives with the page.
// A conversation opens by selection, from an address (found or created), or by creating a group.
AbstractMainPage {
    id: mainItem

    property AccountProxy accounts: AccountProxy {}
    property var account: accounts.defaultAccount
    property bool isRegistered: !!account && !!account.core
                                && account.core.registrationState === VorlaneEnums.RegistrationState.Ok
    readonly property bool groupChatAvailable: !!account && !!account.core
                                               && account.core.conferenceFactoryAddress !== ""
    property ChatGui selectedChatGui: null
    property string remoteAddress
    property var remoteChatObj: remoteAddress.length > 0 ? UtilsCpp.getChatForAddress(remoteAddress) : null
    property ChatGui remoteChat: remoteChatObj && remoteChatObj.value ? remoteChatObj.value : null
    // A group whose creation the user cancelled: the list may still announce it before its deletion reaches it,
    // and it is never opened.
    property string cancelledGroupId
    property ChatGui skippedChat: null

    // Set by the panes as they are made: the list pane stays at the bottom of the left stack, the conversation
    // view is the right stack's only item.
    property var chatListPane: null
    property var chatView: null
    readonly property alias listStackView: listStackView
    readonly property bool listOnTop: !!listStackView.currentItem
                                      && listStackView.currentItem.objectName === "chatListItem"

    signal openChatRequested(ChatGui chat)
    signal newChatItemOpen

    function goToNewChat() {
        if (!listStackView.currentItem || listStackView.currentItem.objectName !== "newChatItem")
            listStackView.push(newChatItem)
        newChatItemOpen()
    }

    function forceActiveFocus(reason) {
        if (listOnTop && chatListPane)
            chatListPane.newChatButton.forceActiveFocus(reason)
    }

    // The conversation on screen, for the notifier: none while the page is hidden.
    function publishCurrentChat() {
        AppCpp.currentChat = visible ? selectedChatGui : null
    }

    // The list's selection, unless it is the cancelled group or the row the list takes in its place once it has
    // gone: the page stays where the user was.
    function selectFromList(chat) {
        if (chat && cancelledGroupId.length > 0 && chat.core.identifier === cancelledGroupId) {
            skippedChat = chat
            return
        }
        const skipped = skippedChat
        skippedChat = null
        if (skipped && chatListPane && chatListPane.listView.chatProxy.findChatIndex(skipped) < 0)
            return
        selectedChatGui = chat
    }

    function showError(title, text) {
        Navigation.showInformation(title, text, false, mainItem)
    }

    objectName: "chatPage"
    //: "New conversation"
    noItemButtonText: qsTr("chat_start_title")
    //: "No conversation"
    emptyListText: qsTr("chat_empty_title")
    newItemIconSource: AppIcons.plusCircle
    showDefaultItem: {
        if (chatListPane && chatListPane.searchText.length > 0)
            return false
        if (chatView && chatView.chat && chatView.messagesLoading)
            return false
        return selectedChatGui === null && listOnTop && !!chatListPane && chatListPane.listView.count === 0
                && !chatListPane.listView.loading
    }
    onNoItemButtonPressed: goToNewChat()
    onVisibleChanged: publishCurrentChat()
    onSelectedChatGuiChanged: {
        if (selectedChatGui && !listOnTop) {
            listStackView.pop(null)
            if (listStackView.depth === 0 || !listOnTop)
                listStackView.push(chatListItem)
        }
        publishCurrentChat()
    }
    onRemoteChatChanged: {
        if (!remoteChat)
            return
        const state = remoteChat.core.state
        if (state === VorlaneEnums.ChatRoomState.Created)
            openChatRequested(remoteChat)
        else if (state === VorlaneEnums.ChatRoomState.CreationFailed)
            //: "Error", "Chat room creation failed !"
            showError(qsTr("info_popup_error_title"), qsTr("info_popup_chatroom_creation_failed"))
    }
    Component.onCompleted: {
        if (rightPanelStackView.depth === 0)
            rightPanelStackView.push(chatComponent, {}, Control.StackView.Immediate)
    }

    // The conversation found or made for the address, while it is being created.
    Connections {
        target: mainItem.remoteChat ? mainItem.remoteChat.core : null
        function onChatRoomStateChanged() {
            const chat = mainItem.remoteChat
            const state = chat.core.state
            if (state === VorlaneEnums.ChatRoomState.CreationPending) {
                //: "Chat room is being created..."
                Navigation.showLoading(qsTr("loading_popup_chatroom_creation_pending_message"), false, undefined,
                                       mainItem)
                return
            }
            Navigation.closeLoading(mainItem)
            if (state === VorlaneEnums.ChatRoomState.CreationFailed)
                mainItem.showError(qsTr("info_popup_error_title"), qsTr("info_popup_chatroom_creation_failed"))
            else if (state === VorlaneEnums.ChatRoomState.Created)
                mainItem.selectedChatGui = chat
        }
    }

    // A conversation of the previous default account is not shown for the new one.
    Connections {
        target: AppCpp // qmllint disable type
        function onDefaultAccountChanged() {
            if (mainItem.chatView)
                mainItem.chatView.chat = null
        }
    }

    leftPanelContent: Item {
        objectName: "chatPageLeftPanel"
        Layout.fillWidth: true
        Layout.fillHeight: true

        Control.StackView {
            id: listStackView
            objectName: "listStackView"
            anchors.fill: parent
            anchors.leftMargin: Utils.getSizeWithScreenRatio(45)
            clip: true
            initialItem: chatListItem
            focus: true
            onActiveFocusChanged: {
                if (activeFocus && currentItem)
                    currentItem.forceActiveFocus()
            }
        }
    }

    Component {
        id: chatListItem

        FocusScope {
            objectName: "chatListItem"

            readonly property alias listView: chatListView
            readonly property alias newChatButton: newChatButton
            readonly property alias searchBar: searchBar
            readonly property string searchText: searchBar.text

            Component.onCompleted: mainItem.chatListPane = this
            Component.onDestruction: {
                if (mainItem.chatListPane === this)
                    mainItem.chatListPane = null
            }

            Connections {
                target: mainItem
                function onOpenChatRequested(chat) {
                    chatListView.chatToSelect = chat
                }
                function onNewChatItemOpen() {
                    chatListView.currentIndex = -1
                }
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    objectName: "titleRow"
                    Layout.fillWidth: true
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(39)
                    Layout.fillHeight: false
                    spacing: Utils.getSizeWithScreenRatio(16)

                    Text {
                        objectName: "chatListTitle"
                        Layout.fillWidth: true
                        maximumLineCount: 1
                        // A longer translation ("Unterhaltungen") shrinks to fit before it is elided.
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Typography.h3.pixelSize
                        elide: Text.ElideRight
                        //: "Conversations"
                        text: qsTr("chat_list_title")
                        color: DefaultStyle.main2_700
                        font.pixelSize: Typography.h2.pixelSize
                        font.weight: Typography.h2.weight
                    }
                    PopupButton {
                        id: chatOptions
                        objectName: "chatOptions"
                        //: "Chat option"
                        popUpTitle: qsTr("chat_option_acccessibility_label")
                        Accessible.name: qsTr("chat_option_acccessibility_label")
                        popup.x: 0
                        KeyNavigation.right: newChatButton
                        KeyNavigation.down: searchBar
                        popup.contentItem: ColumnLayout {
                            IconLabelButton {
                                objectName: "markAllAsReadButton"
                                Layout.fillWidth: true
                                focus: visible
                                //: "Mark all as read"
                                text: qsTr("menu_mark_all_as_read")
                                icon.source: AppIcons.checks
                                style: ButtonStyle.hoveredBackground
                                onClicked: {
                                    chatListView.markAllAsRead()
                                    chatOptions.close()
                                }
                            }
                        }
                    }
                    Button {
                        id: newChatButton
                        objectName: "newChatButton"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(28)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.plusCircle
                        icon.width: Utils.getSizeWithScreenRatio(28)
                        icon.height: Utils.getSizeWithScreenRatio(28)
                        //: "New chat"
                        Accessible.name: qsTr("new_chat_acccessibility_label")
                        KeyNavigation.left: chatOptions
                        KeyNavigation.down: searchBar
                        onClicked: mainItem.goToNewChat()
                    }
                }

                SearchBar {
                    id: searchBar
                    objectName: "chatSearchBar"
                    Layout.fillWidth: true
                    Layout.topMargin: Utils.getSizeWithScreenRatio(18)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(39)
                    focus: true
                    //: "Search for a chat"
                    placeholderText: qsTr("chat_search_in_history")
                    visible: chatListView.count > 0 || text.length > 0
                    KeyNavigation.up: newChatButton
                    KeyNavigation.down: chatListView
                }

                Item {
                    id: listArea
                    objectName: "chatListArea"
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    ColumnLayout {
                        anchors.fill: parent
                        anchors.rightMargin: Utils.getSizeWithScreenRatio(39)
                        spacing: 0

                        Text {
                            objectName: "chatListEmptyText"
                            Layout.fillWidth: true
                            Layout.topMargin: Utils.getSizeWithScreenRatio(137)
                            visible: chatListView.count === 0 && !chatListView.loading
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            //: "No result…" / "No conversation in history"
                            text: searchBar.text.length > 0 ? qsTr("list_filter_no_result_found")
                                                            : qsTr("chat_list_empty_history")
                            font.pixelSize: Typography.h4.pixelSize
                            font.weight: Typography.h4.weight
                        }
                        ChatListView {
                            id: chatListView
                            objectName: "chatListView"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.topMargin: Utils.getSizeWithScreenRatio(39)
                            // The application's list: loaded once for every view of it.
                            chatProxy.model: AppCpp.chats // qmllint disable type
                            searchBar: searchBar
                            Control.ScrollBar.vertical: scrollBar
                            onResearchDone: searchBar.forceActiveFocus()
                            onCurrentChatGuiChanged: mainItem.selectFromList(currentChatGui)
                        }
                    }

                    ScrollBar {
                        id: scrollBar
                        objectName: "chatListScrollBar"
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.right: parent.right
                        anchors.rightMargin: Utils.getSizeWithScreenRatio(8)
                        visible: chatListView.contentHeight > listArea.height
                        active: visible
                        policy: Control.ScrollBar.AsNeeded
                    }
                }
            }
        }
    }

    Component {
        id: newChatItem

        FocusScope {
            objectName: "newChatItem"
            width: listStackView.width
            height: listStackView.height

            readonly property alias form: newChatForm

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    objectName: "newChatHeader"
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(10)

                    Button {
                        id: backButton
                        objectName: "backToChatListButton"
                        focus: true
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.leftArrow
                        icon.width: Utils.getSizeWithScreenRatio(24)
                        icon.height: Utils.getSizeWithScreenRatio(24)
                        //: "Back"
                        Accessible.name: qsTr("return_accessible_name")
                        KeyNavigation.down: listStackView
                        onClicked: {
                            listStackView.pop()
                            listStackView.forceActiveFocus()
                        }
                        // Back points to the start of the line in both directions.
                        transform: Scale {
                            origin.x: backButton.width / 2
                            xScale: backButton.LayoutMirroring.enabled ? -1 : 1
                        }
                    }
                    Text {
                        objectName: "newChatTitle"
                        Layout.fillWidth: true
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        //: "New conversation"
                        text: qsTr("chat_action_start_new_chat")
                        color: DefaultStyle.main2_700
                        font.pixelSize: Typography.h2m.pixelSize
                        font.weight: Typography.h2m.weight
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }

                NewChatForm {
                    id: newChatForm
                    objectName: "newChatForm"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(8)
                    Layout.topMargin: Utils.getSizeWithScreenRatio(18)
                    startGroupButtonVisible: mainItem.groupChatAvailable
                    onGroupCreationRequested: listStackView.push(groupChatItem)
                    // Emptied first: the same contact chosen again starts a new lookup.
                    onContactClicked: contact => {
                        if (!contact)
                            return
                        mainItem.remoteAddress = ""
                        mainItem.remoteAddress = contact.core.defaultAddress
                    }
                }
            }
        }
    }

    Component {
        id: groupChatItem

        GroupCreationFormLayout {
            id: groupChatPane
            objectName: "groupChatItem"

            property var groupChatObj: null
            property ChatGui groupChat: groupChatObj && groupChatObj.value ? groupChatObj.value : null
            // The user gave up waiting: the group is deleted, whenever it comes, and never opened.
            property bool cancelled: false

            // Checks every condition, so that all that fail are told at once; then asks for the group.
            function createGroup() {
                let failed = false
                if (groupName.text.length === 0) {
                    //: "A name must be set for the group"
                    groupNameItem.errorMessage = qsTr("group_chat_error_must_have_name")
                    failed = true
                }
                if (addParticipantsLayout.selectedParticipantsCount === 0) {
                    //: "Error", "Please select at least one participant"
                    mainItem.showError(qsTr("information_popup_error_title"),
                                       qsTr("group_chat_error_no_participant"))
                    failed = true
                }
                if (!mainItem.isRegistered) {
                    //: "Error", "You are not connected"
                    mainItem.showError(qsTr("information_popup_error_title"), qsTr("group_call_error_not_connected"))
                    failed = true
                }
                if (failed)
                    return
                cancelled = false
                //: "Chat creation pending…"
                Navigation.showLoading(qsTr("chat_creation_in_progress"), true, () => {
                                           groupChatPane.cancelled = true
                                           if (groupChatPane.groupChat)
                                               groupChatPane.discard()
                                       }, mainItem)
                groupChatObj = UtilsCpp.createGroupChat(groupName.text, addParticipantsLayout.selectedParticipants)
            }

            function discard() {
                mainItem.cancelledGroupId = groupChat.core.identifier
                groupChat.core.lDelete()
            }

            function opened() {
                Navigation.closeLoading(mainItem)
                mainItem.selectedChatGui = groupChat
            }

            //: "New group"
            formTitle: qsTr("chat_start_group_chat_title")
            //: "Create"
            createGroupButtonText: qsTr("chat_action_start_group_chat")

            Control.StackView.onActivated: addParticipantsLayout.forceActiveFocus()
            onReturnRequested: {
                listStackView.pop()
                if (listStackView.currentItem)
                    listStackView.currentItem.forceActiveFocus()
            }
            onGroupCreationRequested: createGroup()
            onGroupChatChanged: {
                if (!groupChat)
                    return
                if (cancelled)
                    discard()
                else if (groupChat.core.state === VorlaneEnums.ChatRoomState.Created)
                    opened()
            }

            Connections {
                target: groupChatPane.groupChat ? groupChatPane.groupChat.core : null
                enabled: !groupChatPane.cancelled
                function onChatRoomStateChanged() {
                    const chat = groupChatPane.groupChat
                    if (chat.core.state === VorlaneEnums.ChatRoomState.Created) {
                        groupChatPane.opened()
                    } else if (chat.core.state === VorlaneEnums.ChatRoomState.CreationFailed) {
                        Navigation.closeLoading(mainItem)
                        //: "Error", "Creation failed"
                        mainItem.showError(qsTr("information_popup_error_title"),
                                           qsTr("information_popup_chat_creation_failed_message"))
                        chat.core.lDelete()
                    }
                }
            }
        }
    }

    // The one conversation view of the page: switching conversations changes its conversation, so the composer
    // keeps the focus when the list's order changes.
    Component {
        id: chatComponent

        FocusScope {
            objectName: "chatViewScope"

            SelectedChatView {
                id: selectedChatView
                objectName: "selectedChatView"
                anchors.fill: parent
                chat: mainItem.selectedChatGui
                visible: !!chat
                Component.onCompleted: mainItem.chatView = selectedChatView
                // The view may have set its conversation itself (after a forward): the selection wins again.
                Connections {
                    target: mainItem
                    function onSelectedChatGuiChanged() {
                        selectedChatView.chat = mainItem.selectedChatGui
                    }
                }
            }
        }
    }
}
