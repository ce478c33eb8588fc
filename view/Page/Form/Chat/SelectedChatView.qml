import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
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
    property AccountGui currentAccount: AppCpp.currentAccount as AccountGui
    readonly property bool showEncryptedInfo: currentAccount !== null && currentAccount.core.quorinServerUrl !== ""
                                              && currentAccount.core.conferenceFactoryAddress !== ""
    readonly property var chatCore: chat ? chat.core : null
    readonly property alias detailsPanel: detailsPanel
    readonly property alias contentLoader: contentLoader
    readonly property alias searchBar: chatMessagesSearchBar
    readonly property alias searchBarLayout: searchBarLayout
    readonly property alias chatMessagesListView: chatMessagesListView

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
        replyingToMessage = false
        editingMessage = false
        searchBarLayout.visible = false
        closePanel()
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

            content: ChatMessagesListView {
                id: chatMessagesListView
                objectName: "chatMessagesListView"
                chat: mainItem.chat
                backgroundColor: DefaultStyle.grey_0
                onShowReactionsForMessageRequested: message => {
                    mainItem.chatMessage = message
                    mainItem.showPanel(SelectedChatView.PanelType.MessageReactions)
                }
                onShowImdnStatusForMessageRequested: message => {
                    mainItem.chatMessage = message
                    mainItem.showPanel(SelectedChatView.PanelType.ImdnStatus)
                }
                onForwardMessageRequested: message => {
                    mainItem.chatMessage = message
                    mainItem.editingMessage = false
                    mainItem.showPanel(SelectedChatView.PanelType.ForwardToList)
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
