import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import QtQuick.Templates as T
import UtilsCpp
import Vorlane
import VorlaneScripts

// One conversation of the VoIP side: a header with its identity, state and actions, a message search, the messages,
// and a details panel at the right (the conversation's information, a message's reactions or delivery status, the
// shared files, the participants, the ephemeral settings or the forward-to list). In the call window (`call` set)
// the window shows the header in its own panel header and the header's call actions are hidden.
FocusScope {
    id: mainItem

    enum PanelType {
        MessageReactions,
        SharedFiles,
        Medias,
        ImdnStatus,
        ForwardToList,
        ManageParticipants,
        EphemeralSettings,
        None
    }

    property ChatGui chat: null
    property ChatMessageGui chatMessage: null
    property var contactObj: chat ? UtilsCpp.findFriendByAddress(chat.core.peerAddress) : null
    property var contact: contactObj && contactObj.value ? contactObj.value : null
    property alias messagesLoading: chatMessagesListView.loading
    property CallGui call: null
    property alias callHeaderContent: chatHeader
    property bool replyingToMessage: false
    property bool editingMessage: false
    property bool backButtonVisible: false
    property string lastChar
    // The message a reply or an edit is about: kept while the details panel shows other messages.
    property ChatMessageGui composedMessage: null
    // The files attached in the shown conversation; each conversation keeps its own.
    property ChatMessageContentProxy contents: noAttachments
    property var attachmentLists: ({})
    readonly property bool composerShown: chatCore === null || !chatCore.isReadOnly
    property AccountGui currentAccount: AppCpp.currentAccount as AccountGui
    readonly property bool showEncryptedInfo: currentAccount !== null && currentAccount.core.quorinServerUrl !== ""
                                              && currentAccount.core.conferenceFactoryAddress !== ""
    readonly property var chatCore: chat ? chat.core : null
    readonly property alias detailsPanel: detailsPanel
    readonly property alias contentLoader: contentLoader
    readonly property alias searchBar: chatHeader.searchBar
    readonly property alias searchBarLayout: chatHeader.searchBarLayout
    readonly property alias chatMessagesListView: chatMessagesListView
    readonly property alias messageSender: messageSender
    readonly property alias participantListPopup: participantListPopup

    signal oneOneCall(bool video)
    signal groupCall
    signal backButtonPressed

    // Shows the details panel with a content: the type first, then the panel.
    function showPanel(type) {
        contentLoader.panelType = type
        detailsPanel.visible = true
    }

    function closePanel() {
        detailsPanel.visible = false
    }

    // The panel is hidden, then the message it was about is forgotten.
    function closeMessagePanel() {
        closePanel()
        chatMessage = null
    }

    // Forwards the message to the conversation and shows that conversation.
    function forwardTo(target) {
        UtilsCpp.forwardMessageTo(chatMessage, target)
        chat = target
        closePanel()
    }

    // One search step: a new text starts a search from the top of the view, the same text moves to the next or the
    // previous hit.
    function searchStep(forward) {
        const text = chatHeader.searchBar.text
        if (chatMessagesListView.filterText !== text) {
            chatMessagesListView.searchForward = true
            chatMessagesListView.filterText = text
        } else {
            chatMessagesListView.findIndexWithFilter(forward)
        }
    }

    // The attachment list of a conversation, made when first needed; none without a conversation.
    function attachmentsOf(conversation) {
        if (!conversation)
            return noAttachments
        const key = conversation.core.identifier
        let list = attachmentLists[key]
        if (!list) {
            list = attachmentsComponent.createObject(mainItem)
            attachmentLists[key] = list
        }
        return list
    }

    function replyTo(message) {
        chatMessage = message
        composedMessage = message
        editingMessage = false
        if (!replyingToMessage) {
            replyingToMessage = true
            messageSender.focusTextArea()
        }
    }

    function edit(message) {
        chatMessage = message
        composedMessage = message
        replyingToMessage = false
        editingMessage = true
        messageSender.text = message && message.core ? message.core.text : ""
    }

    function endComposing() {
        replyingToMessage = false
        editingMessage = false
        composedMessage = null
    }

    // The composer asks to send its text: a reply, an edit, or a message with or without files. Without the
    // message replied to or edited the notice tells so, and the text and the files stay.
    function send() {
        const text = messageSender.text
        const files = contents.getAll()
        if ((replyingToMessage || editingMessage) && !composedMessage) {
            if (replyingToMessage)
                UtilsCpp.sendReplyMessage(null, chat, text, files)
            else
                UtilsCpp.sendReplaceMessage(null, chat, text, files)
            messageSender.sendHeld = true
            return
        }
        if (replyingToMessage)
            UtilsCpp.sendReplyMessage(composedMessage, chat, text, files)
        else if (editingMessage)
            UtilsCpp.sendReplaceMessage(composedMessage, chat, text, files)
        else if (chatCore && files.length === 0)
            chatCore.lSendTextMessage(text)
        else if (chatCore)
            chatCore.lSendMessage(text, files)
        endComposing()
        contents.clear()
    }

    // The strip's close button: the files go; a reply keeps the text, an edit drops it.
    function closeStrip() {
        contents.clear()
        const wasEditing = !replyingToMessage && editingMessage
        endComposing()
        if (wasEditing)
            messageSender.text = ""
    }

    function mention(username) {
        messageSender.text = messageSender.text + username + " "
        const area = messageSender.textArea
        if (area)
            area.cursorPosition = area.length
    }

    function composerTextChanged(text) {
        if (text.length > 0 && chatCore)
            chatCore.lCompose()
        lastChar = text.length > 0 ? text.charAt(text.length - 1) : ""
        if (chatCore)
            chatCore.sendingText = text
    }

    function markReadIfSeen() {
        if (activeFocus && chatCore && chatMessagesListView.lastItemVisible)
            chatCore.lMarkAsRead()
    }

    onOneOneCall: video => {
        if (contact)
            Navigation.startCallWithContact(contact, video, mainItem)
        else if (chatCore)
            UtilsCpp.createCall(chatCore.peerAddress, {"localVideoEnabled": video})
    }
    onGroupCall: {
        const chatCoreNow = chatCore
        Navigation.confirm("", qsTr("chat_view_group_call_toast_message"), "", confirmed => {
                               // The participants' addresses in their order, read without making their handles.
                               if (confirmed && chatCoreNow)
                                   UtilsCpp.createGroupCall(chatCoreNow.title, chatCoreNow.participantsAddresses)
                           }, mainItem)
    }
    onChatChanged: {
        chatMessage = null
        endComposing()
        contents = attachmentsOf(chat)
        chatHeader.searchBarLayout.visible = false
        closePanel()
        messageSender.focusTextArea()
    }
    onActiveFocusChanged: markReadIfSeen()

    Keys.onPressed: event => {
        if (event.key === Qt.Key_F && (event.modifiers & Qt.ControlModifier)) {
            chatHeader.searchBarLayout.visible = true
            event.accepted = true
        } else {
            event.accepted = false
        }
    }

    Connections {
        target: chatMessagesListView
        function onLastItemVisibleChanged() {
            mainItem.markReadIfSeen()
        }
    }

    MouseArea {
        anchors.fill: parent
        onPressed: mainItem.forceActiveFocus()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        MainRightPanel {
            id: splitPanel
            objectName: "splitPanel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            panelColor: DefaultStyle.grey_0
            clip: true
            header.visible: mainItem.call === null
            header.topPadding: Utils.getSizeWithScreenRatio(6)
            header.bottomPadding: Utils.getSizeWithScreenRatio(chatHeader.searchBarLayout.visible ? 3 : 6)
            header.leftPadding: Utils.getSizeWithScreenRatio(32)
            header.rightPadding: Utils.getSizeWithScreenRatio(32)

            headerContentItem: ChatViewHeader {
                id: chatHeader
                objectName: "chatHeader"
                Layout.fillWidth: true
                // Takes the width it is given: its natural width changes with the layout it picks from that width.
                Layout.preferredWidth: 0
                Layout.leftMargin: mainItem.call ? 0 : Utils.getSizeWithScreenRatio(31)
                Layout.rightMargin: Utils.getSizeWithScreenRatio(41)
                chatCore: mainItem.chatCore
                contact: mainItem.contact
                inCall: mainItem.call !== null
                backButtonVisible: mainItem.backButtonVisible
                showEncryptedInfo: mainItem.showEncryptedInfo
                detailsShown: detailsPanel.visible
                onOneOneCall: video => mainItem.oneOneCall(video)
                onGroupCall: mainItem.groupCall()
                onBackButtonPressed: mainItem.backButtonPressed()
                onDetailsToggled: shown => detailsPanel.visible = shown
                onSearchStep: forward => mainItem.searchStep(forward)
                onSearchClosed: chatMessagesListView.filterText = ""
            }

            content: Control.SplitView {
                id: splitView
                objectName: "messagesSplitView"
                orientation: Qt.Vertical
                // Dragging the handle fixes the composer's height until the next send.
                onResizingChanged: {
                    if (resizing)
                        messageSender.textAreaHeightSetByUser = true
                }
                handle: handleComponent

                ColumnLayout {
                    objectName: "messageColumn"
                    spacing: 0
                    T.SplitView.fillHeight: true

                    Item {
                        objectName: "messageArea"
                        Layout.fillWidth: true
                        Layout.fillHeight: true

                        ChatMessagesListView {
                            id: chatMessagesListView
                            objectName: "chatMessagesListView"
                            anchors.fill: parent
                            anchors.leftMargin: Utils.getSizeWithScreenRatio(18)
                            anchors.rightMargin: Utils.getSizeWithScreenRatio(18)
                            chat: mainItem.chat
                            backgroundColor: splitPanel.panelColor
                            clip: true
                            Control.ScrollBar.vertical: scrollbar
                            onShowReactionsForMessageRequested: message => {
                                mainItem.chatMessage = message
                                mainItem.showPanel(SelectedChatView.PanelType.MessageReactions)
                            }
                            onShowImdnStatusForMessageRequested: message => {
                                mainItem.chatMessage = message
                                mainItem.showPanel(SelectedChatView.PanelType.ImdnStatus)
                            }
                            onReplyToMessageRequested: message => mainItem.replyTo(message)
                            onForwardMessageRequested: message => {
                                mainItem.chatMessage = message
                                if (mainItem.editingMessage)
                                    mainItem.endComposing()
                                mainItem.showPanel(SelectedChatView.PanelType.ForwardToList)
                            }
                            onEditMessageRequested: message => mainItem.edit(message)
                        }
                        ScrollBar {
                            id: scrollbar
                            objectName: "messagesScrollBar"
                            visible: chatMessagesListView.contentHeight > parent.height
                            active: visible
                            anchors.top: chatMessagesListView.top
                            anchors.bottom: chatMessagesListView.bottom
                            anchors.right: parent.right
                            anchors.rightMargin: Utils.getSizeWithScreenRatio(5)
                            policy: Control.ScrollBar.AsNeeded
                        }
                        Control.Control {
                            id: participantListPopup
                            objectName: "participantListPopup"
                            anchors.left: chatMessagesListView.left
                            anchors.right: chatMessagesListView.right
                            anchors.bottom: chatMessagesListView.bottom
                            visible: mainItem.lastChar === "@"
                            // Whole rows, four at most; more scroll.
                            height: visible ? Math.min(participantInfoList.height, participantInfoList.heightOfRows(4)) : 0
                            // Items with ids are set by reference: inside the deferred property they would be made
                            // at once anyway.
                            background: participantListFrame
                            contentItem: participantListFlickable

                            Item {
                                id: participantListFrame
                                Rectangle {
                                    id: participantListBackground
                                    anchors.fill: parent
                                    color: DefaultStyle.grey_0
                                    radius: Utils.getSizeWithScreenRatio(20)
                                }
                                DropShadowEffect {
                                    anchors.fill: participantListBackground
                                    source: participantListBackground
                                    shadowColor: DefaultStyle.grey_1000
                                    blur: 0.5
                                    shadowOpacity: 0.3
                                }
                                // Only the upper corners are round: the list sits on the composer.
                                Rectangle {
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.bottom: parent.bottom
                                    height: parent.height / 2
                                    color: DefaultStyle.grey_0
                                }
                            }
                            Flickable {
                                id: participantListFlickable
                                clip: true
                                contentHeight: participantInfoList.height
                                boundsBehavior: Flickable.StopAtBounds
                                ParticipantInfoListView {
                                    id: participantInfoList
                                    objectName: "participantInfoList"
                                    width: participantListPopup.width
                                    height: contentHeight
                                    interactive: false
                                    chatGui: mainItem.chat
                                    delegateHoverRectangleRadius: Utils.getSizeWithScreenRatio(20)
                                    onParticipantClicked: username => mainItem.mention(username)
                                }
                            }
                        }
                    }

                    ComposerStrip {
                        id: selectedFilesArea
                        objectName: "selectedFilesArea"
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        contents: mainItem.contents
                        replying: mainItem.replyingToMessage
                        editing: mainItem.editingMessage
                        composedMessage: mainItem.composedMessage
                        onCloseRequested: mainItem.closeStrip()
                    }
                }

                ChatDroppableTextArea {
                    id: messageSender
                    objectName: "messageSender"
                    visible: mainItem.composerShown
                    enabled: mainItem.composerShown && mainItem.chat !== null
                    T.SplitView.preferredHeight: mainItem.composerShown ? messageSender.height : 0
                    T.SplitView.minimumHeight: mainItem.composerShown ? Utils.getSizeWithScreenRatio(79) : 0
                    chat: mainItem.chat
                    selectedFilesCount: mainItem.contents.count
                    callOngoing: mainItem.call !== null
                    isEditing: mainItem.editingMessage
                    onChatChanged: {
                        if (chat)
                            text = chat.core.sendingText
                    }
                    onTextChanged: mainItem.composerTextChanged(text)
                    onSendMessage: mainItem.send()
                    onDropped: files => mainItem.contents.addFiles(files)
                }
            }
        }

        Rectangle {
            objectName: "detailsSeparator"
            visible: detailsPanel.visible && detailsPanel.width < mainItem.width
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            color: DefaultStyle.main2_200
        }

        Control.Control {
            id: detailsPanel
            objectName: "detailsPanel"
            visible: false
            Layout.fillHeight: true
            // Narrower, down to 280 px, while the conversation beside it would get less than 360 px; wider than
            // the view only when the view itself is narrower than the panel.
            Layout.preferredWidth: mainItem.width < Utils.getSizeWithScreenRatio(387) ? mainItem.width
                                   : Math.min(Utils.getSizeWithScreenRatio(387),
                                              Math.max(Utils.getSizeWithScreenRatio(280),
                                                       mainItem.width - Utils.getSizeWithScreenRatio(360)))
            onVisibleChanged: {
                if (!visible)
                    contentLoader.panelType = SelectedChatView.PanelType.None
            }
            background: detailsBackground
            contentItem: contentLoader

            Rectangle {
                id: detailsBackground
                color: DefaultStyle.grey_0
                RoundButton {
                    id: detailsBackButton
                    objectName: "detailsBackButton"
                    anchors.top: parent.top
                    anchors.left: parent.left
                    visible: contentLoader.panelType === SelectedChatView.PanelType.None
                    style: ButtonStyle.noBackgroundOrange
                    icon.source: AppIcons.leftArrow
                    Accessible.name: qsTr("return_accessible_name")
                    onClicked: mainItem.closePanel()
                    transform: Scale {
                        origin.x: detailsBackButton.width / 2
                        xScale: detailsBackButton.LayoutMirroring.enabled ? -1 : 1
                    }
                }
            }
            Loader {
                id: contentLoader
                objectName: "detailsContentLoader"
                property int panelType: SelectedChatView.PanelType.None
                anchors.fill: parent
                anchors.topMargin: Utils.getSizeWithScreenRatio(39)
                anchors.rightMargin: Utils.getSizeWithScreenRatio(15)
                active: detailsPanel.visible
                sourceComponent: panelType === SelectedChatView.PanelType.EphemeralSettings ? ephemeralSettingsComponent
                               : panelType === SelectedChatView.PanelType.MessageReactions ? reactionsComponent
                               : panelType === SelectedChatView.PanelType.ImdnStatus ? imdnStatusComponent
                               : panelType === SelectedChatView.PanelType.SharedFiles
                                 || panelType === SelectedChatView.PanelType.Medias ? sharedFilesComponent
                               : panelType === SelectedChatView.PanelType.ForwardToList ? forwardComponent
                               : panelType === SelectedChatView.PanelType.ManageParticipants ? manageComponent
                               : infosComponent
            }
        }
    }

    ChatMessageContentProxy {
        id: noAttachments
        filterType: ChatMessageContentProxy.File
    }
    Component {
        id: attachmentsComponent
        ChatMessageContentProxy {
            filterType: ChatMessageContentProxy.File
        }
    }
    // A message replied to or edited that is deleted can no longer be the target.
    Connections {
        target: mainItem.composedMessage ? mainItem.composedMessage.core : null
        function onDeleted() {
            mainItem.composedMessage = null
        }
    }

    // Qt 6.4's Loader cannot make components bound to this file (pragma ComponentBehavior: Bound): qmllint does not
    // see the file's ids inside them.
    // qmllint disable unqualified
    Component {
        id: handleComponent
        Rectangle {
            objectName: "splitViewHandle"
            implicitHeight: Utils.getSizeWithScreenRatio(8)
            color: T.SplitHandle.hovered ? DefaultStyle.grey_200 : DefaultStyle.grey_100
            visible: mainItem.composerShown
            enabled: visible
            // The split view shows and hides its handles itself: the conversation's state wins.
            onVisibleChanged: {
                if (visible !== mainItem.composerShown)
                    visible = Qt.binding(() => mainItem.composerShown)
            }
        }
    }
    Component {
        id: infosComponent
        ConversationInfos {
            objectName: "conversationInfos"
            chatGui: mainItem.chat
            onEphemeralSettingsRequested: contentLoader.panelType = SelectedChatView.PanelType.EphemeralSettings
            onShowSharedFilesRequested: showMedias => contentLoader.panelType = showMedias
                                        ? SelectedChatView.PanelType.Medias : SelectedChatView.PanelType.SharedFiles
            onManageParticipantsRequested: contentLoader.panelType = SelectedChatView.PanelType.ManageParticipants
            onOneOneCall: video => mainItem.oneOneCall(video)
            onGroupCall: mainItem.groupCall()
        }
    }
    Component {
        id: reactionsComponent
        MessageReactionsInfos {
            objectName: "reactionsInfos"
            chatMessageGui: mainItem.chatMessage
            onGoBackRequested: mainItem.closeMessagePanel()
        }
    }
    Component {
        id: imdnStatusComponent
        MessageImdnStatusInfos {
            objectName: "imdnStatusInfos"
            chatMessageGui: mainItem.chatMessage
            onGoBackRequested: mainItem.closeMessagePanel()
        }
    }
    Component {
        id: sharedFilesComponent
        MessageSharedFilesInfos {
            readonly property bool medias: contentLoader.panelType === SelectedChatView.PanelType.Medias
            objectName: "sharedFilesInfos"
            chatGui: mainItem.chat
            showAsSquare: medias
            title: medias ? qsTr("shared_medias_title") : qsTr("shared_documents_title")
            filter: medias ? ChatMessageFileProxy.Medias : ChatMessageFileProxy.Documents
            onGoBackRequested: contentLoader.panelType = SelectedChatView.PanelType.None
        }
    }
    Component {
        id: manageComponent
        ManageParticipants {
            objectName: "manageParticipants"
            chatGui: mainItem.chat
            onDone: contentLoader.panelType = SelectedChatView.PanelType.None
        }
    }
    Component {
        id: ephemeralSettingsComponent
        EphemeralSettings {
            objectName: "ephemeralSettings"
            chatGui: mainItem.chat
            onDone: contentLoader.panelType = SelectedChatView.PanelType.None
        }
    }
    Component {
        id: forwardComponent
        ForwardToList {
            objectName: "forwardToList"
            onGoBackRequested: mainItem.closeMessagePanel()
            onTargetChosen: chat => mainItem.forwardTo(chat)
        }
    }
    // qmllint enable unqualified
}
