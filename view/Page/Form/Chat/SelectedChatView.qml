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
    readonly property alias searchBar: chatMessagesSearchBar
    readonly property alias searchBarLayout: searchBarLayout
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
        const text = chatMessagesSearchBar.text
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
        searchBarLayout.visible = false
        closePanel()
        messageSender.focusTextArea()
    }
    onActiveFocusChanged: markReadIfSeen()

    Keys.onPressed: event => {
        if (event.key === Qt.Key_F && (event.modifiers & Qt.ControlModifier)) {
            searchBarLayout.visible = true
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
            header.bottomPadding: Utils.getSizeWithScreenRatio(searchBarLayout.visible ? 3 : 6)
            header.leftPadding: Utils.getSizeWithScreenRatio(32)
            header.rightPadding: Utils.getSizeWithScreenRatio(32)

            headerContentItem: ColumnLayout {
                id: chatHeader
                objectName: "chatHeader"
                readonly property real minimumWidthForSwitchintToRowLayout: headerInfos.implicitWidth
                                                                             + headerActionButtons.implicitWidth
                readonly property bool useVerticalLayout: width < minimumWidthForSwitchintToRowLayout
                Layout.fillWidth: true
                // Takes the width it is given: its natural width changes with the layout it picks from that width.
                Layout.preferredWidth: 0
                Layout.leftMargin: mainItem.call ? 0 : Utils.getSizeWithScreenRatio(31)
                Layout.rightMargin: Utils.getSizeWithScreenRatio(41)
                spacing: searchBarLayout.visible ? Utils.getSizeWithScreenRatio(9) : 0

                GridLayout {
                    id: chatInfosLayout
                    objectName: "chatInfosLayout"
                    Layout.fillWidth: true
                    rows: chatHeader.useVerticalLayout ? 3 : 1
                    columns: chatHeader.useVerticalLayout ? 1 : 3

                    RowLayout {
                        id: headerInfos
                        objectName: "headerInfos"
                        spacing: Utils.getSizeWithScreenRatio(12)

                        RoundButton {
                            id: backButton
                            objectName: "chatBackButton"
                            visible: mainItem.backButtonVisible
                            style: ButtonStyle.noBackground
                            icon.source: AppIcons.leftArrow
                            Accessible.name: qsTr("return_accessible_name")
                            onPressed: mainItem.backButtonPressed()
                            // Back points to the start of the line in both directions.
                            transform: Scale {
                                origin.x: backButton.width / 2
                                xScale: headerInfos.LayoutMirroring.enabled ? -1 : 1
                            }
                        }
                        Avatar {
                            objectName: "chatAvatar"
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                            contact: mainItem.contact
                            _address: mainItem.chatCore ? mainItem.chatCore.peerAddress : ""
                            displayNameVal: mainItem.chatCore ? mainItem.chatCore.avatarUri : ""
                            secured: mainItem.chatCore !== null && mainItem.chatCore.isSecured
                        }
                        ColumnLayout {
                            spacing: 0
                            // A group's subject is remote text: shown as it is, never as markup.
                            Text {
                                objectName: "chatTitle"
                                // Its natural width, narrower when the row has no room for it.
                                Layout.fillWidth: true
                                Layout.maximumWidth: Math.ceil(implicitWidth)
                                text: mainItem.chatCore && mainItem.chatCore.title ? mainItem.chatCore.title : ""
                                textFormat: Text.PlainText
                                wrapMode: Text.NoWrap
                                color: DefaultStyle.main2_600
                                maximumLineCount: 1
                                font.pixelSize: Typography.h4.pixelSize
                                font.weight: Utils.getSizeWithScreenRatio(400)
                            }
                            RowLayout {
                                objectName: "ephemeralIndicator"
                                visible: mainItem.chatCore !== null && mainItem.chatCore.ephemeralEnabled
                                spacing: Utils.getSizeWithScreenRatio(5)
                                EffectImage {
                                    Layout.preferredWidth: visible ? Utils.getSizeWithScreenRatio(14) : 0
                                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                                    imageSource: AppIcons.clockCountDown
                                    colorizationColor: DefaultStyle.main1_500_main
                                }
                                Text {
                                    objectName: "ephemeralTime"
                                    text: mainItem.chatCore
                                          ? UtilsCpp.getEphemeralFormatedTime(mainItem.chatCore.ephemeralLifetime) : ""
                                    color: DefaultStyle.main1_500_main
                                    font: Typography.p3
                                }
                            }
                        }
                        RowLayout {
                            objectName: "unencryptedIndicator"
                            visible: mainItem.showEncryptedInfo && mainItem.chatCore !== null
                                     && !mainItem.chatCore.isEncrypted
                            spacing: Utils.getSizeWithScreenRatio(8)
                            EffectImage {
                                Layout.preferredWidth: visible ? Utils.getSizeWithScreenRatio(14) : 0
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                                imageSource: AppIcons.lockSimpleOpen
                                colorizationColor: DefaultStyle.warning_700
                            }
                        }
                        EffectImage {
                            objectName: "mutedIndicator"
                            visible: mainItem.chatCore !== null && mainItem.chatCore.muted
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                            Layout.alignment: Qt.AlignVCenter
                            imageSource: AppIcons.bellSlash
                            colorizationColor: DefaultStyle.main1_500_main
                        }
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    RowLayout {
                        id: headerActionButtons
                        objectName: "headerActionButtons"
                        spacing: Utils.getSizeWithScreenRatio(16)

                        RoundButton {
                            objectName: "callButton"
                            visible: mainItem.call === null && mainItem.chatCore !== null
                                     && !mainItem.chatCore.isReadOnly
                            style: ButtonStyle.noBackground
                            icon.source: AppIcons.phone
                            Accessible.name: qsTr("chat_view_call_accessible_name")
                            onPressed: {
                                if (mainItem.chatCore.isGroupChat)
                                    mainItem.groupCall()
                                else
                                    mainItem.oneOneCall(false)
                            }
                        }
                        RoundButton {
                            id: searchInHistoryButton
                            objectName: "searchInHistoryButton"
                            style: ButtonStyle.noBackground
                            icon.source: AppIcons.search
                            checkable: true
                            Accessible.name: qsTr("chat_view_search_accessible_name")
                            onCheckedChanged: searchBarLayout.visible = checked
                        }
                        RoundButton {
                            objectName: "videoCallButton"
                            visible: mainItem.call === null && mainItem.chatCore !== null
                                     && !mainItem.chatCore.isGroupChat
                            style: ButtonStyle.noBackground
                            icon.source: AppIcons.videoCamera
                            Accessible.name: qsTr("chat_view_video_call_accessible_name")
                            onPressed: mainItem.oneOneCall(true)
                        }
                        RoundButton {
                            id: detailsPanelButton
                            objectName: "detailsPanelButton"
                            visible: mainItem.call === null
                            style: ButtonStyle.noBackground
                            icon.source: AppIcons.info
                            checkable: true
                            checked: detailsPanel.visible
                            Accessible.name: qsTr("chat_view_details_accessible_name")
                            onCheckedChanged: {
                                if (checked !== detailsPanel.visible)
                                    detailsPanel.visible = checked
                            }
                        }
                    }
                }

                GridLayout {
                    id: searchBarLayout
                    objectName: "searchBarLayout"
                    visible: false
                    Layout.fillWidth: true
                    columnSpacing: Utils.getSizeWithScreenRatio(50)
                    columns: mainItem.call ? 1 : 3
                    onVisibleChanged: {
                        searchInHistoryButton.checked = visible
                        if (visible) {
                            chatMessagesSearchBar.forceActiveFocus()
                        } else {
                            chatMessagesSearchBar.clearText()
                            chatMessagesListView.filterText = ""
                        }
                    }

                    SearchBar {
                        id: chatMessagesSearchBar
                        objectName: "chatMessagesSearchBar"
                        Layout.fillWidth: true
                        Layout.rightMargin: Utils.getSizeWithScreenRatio(10)
                        delaySearch: false
                        placeholderText: qsTr("chat_view_search_placeholder")
                        Keys.onPressed: event => {
                            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                mainItem.searchStep(!(event.modifiers & Qt.ShiftModifier))
                                event.accepted = true
                            } else if (event.key === Qt.Key_Escape) {
                                searchBarLayout.visible = false
                                event.accepted = true
                            }
                        }
                    }
                    RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(10)
                        RoundButton {
                            objectName: "searchUpButton"
                            style: ButtonStyle.noBackground
                            icon.source: AppIcons.upArrow
                            Accessible.name: qsTr("chat_view_search_previous_accessible_name")
                            onPressed: mainItem.searchStep(false)
                        }
                        RoundButton {
                            objectName: "searchDownButton"
                            style: ButtonStyle.noBackground
                            icon.source: AppIcons.downArrow
                            Accessible.name: qsTr("chat_view_search_next_accessible_name")
                            onPressed: mainItem.searchStep(true)
                        }
                    }
                    RoundButton {
                        objectName: "searchCloseButton"
                        visible: mainItem.call === null
                        Layout.rightMargin: Utils.getSizeWithScreenRatio(20)
                        style: ButtonStyle.noBackground
                        icon.source: AppIcons.closeX
                        Accessible.name: qsTr("chat_view_search_close_accessible_name")
                        onPressed: {
                            chatMessagesListView.filterText = ""
                            searchBarLayout.visible = false
                        }
                    }
                }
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
                // qmllint disable unqualified
                handle: Rectangle {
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
                // qmllint enable unqualified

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
                            height: visible ? Math.min(participantInfoList.height, Utils.getSizeWithScreenRatio(200)) : 0
                            onVisibleChanged: console.log("participant list visible changed", visible, height)
                            background: Item { // qmllint disable deferred-property-id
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
                            contentItem: Flickable { // qmllint disable deferred-property-id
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

                    Control.Control {
                        id: selectedFilesArea
                        objectName: "selectedFilesArea"
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        visible: mainItem.contents.count > 0 || mainItem.replyingToMessage || mainItem.editingMessage
                        topPadding: Utils.getSizeWithScreenRatio(12)
                        bottomPadding: Utils.getSizeWithScreenRatio(12)
                        leftPadding: Utils.getSizeWithScreenRatio(19)
                        rightPadding: Utils.getSizeWithScreenRatio(19)

                        // A frame along the top edge and the upper third of the sides, open towards the composer.
                        background: Item { // qmllint disable deferred-property-id
                            Rectangle {
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                height: parent.height / 2
                                color: DefaultStyle.grey_0
                                border.width: Utils.getSizeWithScreenRatio(2)
                                border.color: DefaultStyle.main2_100
                            }
                            Rectangle {
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                height: 2 * parent.height / 3
                                color: DefaultStyle.grey_0
                            }
                        }

                        Button {
                            objectName: "stripCloseButton"
                            anchors.top: parent.top
                            anchors.right: parent.right
                            anchors.topMargin: selectedFilesArea.topPadding
                            anchors.rightMargin: selectedFilesArea.rightPadding
                            style: ButtonStyle.noBackground
                            icon.source: AppIcons.closeX
                            Accessible.name: qsTr("chat_view_close_strip_accessible_name")
                            onClicked: mainItem.closeStrip()
                        }

                        contentItem: ColumnLayout { // qmllint disable deferred-property-id
                            spacing: Utils.getSizeWithScreenRatio(5)

                            ColumnLayout {
                                id: replyLayout
                                objectName: "composingBanner"
                                readonly property var targetCore: mainItem.composedMessage
                                                                   ? mainItem.composedMessage.core : null
                                visible: targetCore !== null && (mainItem.replyingToMessage || mainItem.editingMessage)
                                spacing: 0
                                Layout.fillWidth: true
                                // Beside the close button, not under it.
                                Layout.rightMargin: Utils.getSizeWithScreenRatio(30)
                                Text {
                                    objectName: "bannerTitle"
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignLeft
                                    textFormat: Text.RichText
                                    color: DefaultStyle.main2_500_main
                                    font.pixelSize: Typography.p3.pixelSize
                                    font.weight: Typography.p3.weight
                                    // The author's name is escaped there before it is set in bold.
                                    text: !mainItem.replyingToMessage ? qsTr("conversation_editing_message_title")
                                          : qsTr("reply_to_label").arg(replyLayout.targetCore
                                                ? UtilsCpp.boldTextPart(replyLayout.targetCore.fromName,
                                                                        replyLayout.targetCore.fromName) : "")
                                }
                                Text {
                                    objectName: "bannerQuote"
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignLeft
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    color: DefaultStyle.main2_400
                                    font.pixelSize: Typography.p3.pixelSize
                                    font.weight: Typography.p3.weight
                                    text: replyLayout.targetCore ? replyLayout.targetCore.text : ""
                                }
                            }
                            Rectangle {
                                objectName: "stripSeparator"
                                visible: replyLayout.visible && selectedFiles.visible
                                Layout.fillWidth: true
                                Layout.preferredHeight: 1
                                color: DefaultStyle.main2_300
                            }
                            ListView {
                                id: selectedFiles
                                objectName: "selectedFiles"
                                orientation: ListView.Horizontal
                                visible: count > 0
                                spacing: Utils.getSizeWithScreenRatio(16)
                                Layout.fillWidth: true
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(104)
                                clip: true
                                model: mainItem.contents
                                Control.ScrollBar.horizontal: selectedFilesScrollbar
                                // qmllint disable unqualified
                                delegate: Item {
                                    id: fileCell
                                    required property var modelData
                                    required property int index
                                    objectName: "selectedFile" + index
                                    width: Utils.getSizeWithScreenRatio(80)
                                    height: Utils.getSizeWithScreenRatio(80)
                                    FileView {
                                        objectName: "selectedFileView"
                                        anchors.left: parent.left
                                        anchors.bottom: parent.bottom
                                        width: Utils.getSizeWithScreenRatio(69)
                                        height: Utils.getSizeWithScreenRatio(69)
                                        contentGui: fileCell.modelData
                                    }
                                    RoundButton {
                                        objectName: "removeFileButton"
                                        anchors.top: parent.top
                                        anchors.right: parent.right
                                        style: ButtonStyle.numericPad
                                        shadowEnabled: true
                                        padding: Utils.getSizeWithScreenRatio(3)
                                        icon.source: AppIcons.closeX
                                        icon.width: Utils.getSizeWithScreenRatio(12)
                                        icon.height: Utils.getSizeWithScreenRatio(12)
                                        Accessible.name: qsTr("chat_view_remove_file_accessible_name")
                                                         .arg(fileCell.modelData.core.name)
                                        onClicked: mainItem.contents.removeContent(fileCell.modelData)
                                    }
                                }
                                // qmllint enable unqualified
                            }
                        }
                        ScrollBar {
                            id: selectedFilesScrollbar
                            objectName: "selectedFilesScrollbar"
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            orientation: Qt.Horizontal
                            active: true
                        }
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
            Layout.preferredWidth: Math.min(Utils.getSizeWithScreenRatio(387), mainItem.width)
            onVisibleChanged: {
                if (!visible)
                    contentLoader.panelType = SelectedChatView.PanelType.None
            }
            background: Rectangle { // qmllint disable deferred-property-id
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
            contentItem: Loader { // qmllint disable deferred-property-id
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

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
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
        MessageInfosLayout {
            id: forwardList
            objectName: "forwardToList"
            title: qsTr("forward_to_title")
            onGoBackRequested: mainItem.closeMessagePanel()
            content: [
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: Utils.getSizeWithScreenRatio(31)
                    SearchBar {
                        id: forwardSearchBar
                        objectName: "forwardSearchBar"
                        Layout.fillWidth: true
                        placeholderText: qsTr("search_bar_look_for_contact_text")
                    }
                    Flickable {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        clip: true
                        contentWidth: width
                        contentHeight: forwardColumn.implicitHeight
                        boundsBehavior: Flickable.StopAtBounds
                        ColumnLayout {
                            id: forwardColumn
                            width: parent.width
                            spacing: Utils.getSizeWithScreenRatio(8)
                            RowLayout {
                                Text {
                                    text: qsTr("conversations_title")
                                    font.pixelSize: Typography.h4.pixelSize
                                    font.weight: Typography.h4.weight
                                }
                                Item {
                                    Layout.fillWidth: true
                                }
                                RoundButton {
                                    id: expandChatButton
                                    objectName: "expandChatButton"
                                    style: ButtonStyle.noBackground
                                    checkable: true
                                    checked: true
                                    icon.source: checked ? AppIcons.upArrow : AppIcons.downArrow
                                }
                            }
                            ChatListView {
                                objectName: "forwardChatList"
                                visible: expandChatButton.checked
                                Layout.fillWidth: true
                                Layout.preferredHeight: contentHeight
                                interactive: false
                                searchBar: forwardSearchBar
                                onChatClicked: chat => mainItem.forwardTo(chat)
                            }
                            AllContactListView {
                                id: forwardContactList
                                objectName: "forwardContactList"
                                property FriendGui selectedFriend: null
                                readonly property var chatForSelectedAddressObj: selectedFriend
                                    ? UtilsCpp.getChatForAddress(selectedFriend.core.defaultAddress) : null
                                readonly property var chatForAddress: chatForSelectedAddressObj
                                                                          && chatForSelectedAddressObj.value
                                                                          ? chatForSelectedAddressObj.value : null
                                Layout.fillWidth: true
                                Layout.preferredHeight: contentHeight
                                itemsRightMargin: 0
                                showActions: false
                                showContactMenu: false
                                showFavorites: false
                                searchBarText: forwardSearchBar.text
                                onContactSelected: contact => selectedFriend = contact
                                onChatForAddressChanged: {
                                    if (chatForAddress)
                                        mainItem.forwardTo(chatForAddress)
                                }
                            }
                        }
                    }
                }
            ]
        }
    }
    // qmllint enable unqualified
}
