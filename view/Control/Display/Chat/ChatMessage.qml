import QtQuick
import QtQuick as Quick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Control
import Vorlane
import UtilsCpp
import VorlaneScripts

// One message of a SIP conversation: the sender in groups, the forwarded and reply headers, the bubble with its
// content and footer (ephemeral countdown, edited mark, time, delivery state), the reactions under it, and beside
// it while pointed at the message menu and the quick reactions.
Control.Control {
    id: mainItem

    property ChatMessageGui chatMessage
    property ChatGui chat
    property color backgroundColor
    property bool isFirstMessage
    property string searchedTextPart
    property real maxWidth: parent ? parent.width : Utils.getSizeWithScreenRatio(300)
    readonly property var core: chatMessage ? chatMessage.core : null
    readonly property string ownReaction: core ? core.ownReaction : ""
    readonly property string fromAddress: core ? core.fromAddress : ""
    readonly property bool isRemoteMessage: core ? core.isRemoteMessage : false
    readonly property bool isFromChatGroup: core ? core.isFromChatGroup : false
    readonly property bool isReply: core ? core.isReply : false
    readonly property bool isForward: core ? core.isForward : false
    readonly property string replyText: core ? core.replyText : ""
    readonly property string replyMessageId: core ? core.replyMessageId : ""
    readonly property int msgState: core ? core.messageState : VorlaneEnums.ChatMessageState.StateIdle
    readonly property bool isRetracted: core ? core.isRetracted : false
    readonly property var reactions: core ? core.reactionsSingleton : []
    readonly property bool showAvatar: isFromChatGroup && isRemoteMessage
    readonly property real groupMargin: isFromChatGroup ? Utils.getSizeWithScreenRatio(9) + avatarLoader.width : 0
    readonly property var actions: actionsLoader.item
    property int highlightRequests: 0
    readonly property bool actionsShown: hovered || (actions !== null && (actions.menu.hovered
                                                                          || actions.menu.popup.opened
                                                                          || actions.emoji.hovered
                                                                          || actions.emoji.popup.opened))
    // The delivery icon of an own message, "" for none.
    readonly property string deliveryIcon: {
        switch (msgState) {
        case VorlaneEnums.ChatMessageState.StateDelivered:
            return AppIcons.envelope
        case VorlaneEnums.ChatMessageState.StateDeliveredToUser:
            return AppIcons.check
        case VorlaneEnums.ChatMessageState.StateNotDelivered:
            return AppIcons.warningCircle
        case VorlaneEnums.ChatMessageState.StateDisplayed:
            return AppIcons.checks
        case VorlaneEnums.ChatMessageState.StatePendingDelivery:
        case VorlaneEnums.ChatMessageState.StateIdle:
            return AppIcons.hourglass
        default:
            return ""
        }
    }
    readonly property bool deliveryBusy: msgState === VorlaneEnums.ChatMessageState.StateInProgress
                                         || msgState === VorlaneEnums.ChatMessageState.StateFileTransferInProgress
    readonly property string replyLabel: {
        const repliedTo = core ? core.repliedToName : ""
        const from = core ? core.fromName : ""
        if (isRemoteMessage)
            return repliedTo !== "" ? qsTr("chat_message_remote_replied_to").arg(from).arg(repliedTo)
                                    : qsTr("chat_message_remote_replied").arg(from)
        return repliedTo !== "" ? qsTr("chat_message_user_replied_to").arg(repliedTo)
                                : qsTr("chat_message_user_replied")
    }

    signal messageDeletionRequested
    signal messageEditionRequested
    signal replyToMessageRequested
    signal forwardMessageRequested
    signal showImdnStatusForMessageRequested
    signal showReactionsForMessageRequested
    signal searchMessageByIdRequested(string id)
    signal endOfVoiceRecordingReached
    signal requestAutoPlayVoiceRecording

    function requestHighlight() {
        highlightLoader.active = true
        ++highlightRequests
    }

    function handleDefaultMouseEvent(event) {
        if (event.button !== Qt.RightButton)
            return
        actionsLoader.active = true
        actionsLoader.item.menu.open()
    }

    // Toggles the user's reaction: the own one is taken back, another replaces it.
    function react(emoji) {
        if (!core || emoji === "")
            return
        if (emoji === ownReaction)
            core.lRemoveReaction()
        else
            core.lSendReaction(emoji)
    }

    function copyText() {
        if (UtilsCpp.copyToClipboard(core ? core.text : ""))
            UtilsCpp.showInformationPopup(qsTr("chat_message_copied_to_clipboard_title"),
                                          qsTr("chat_message_copied_to_clipboard_toast"), true)
    }

    onRequestAutoPlayVoiceRecording: chatBubbleContent.requestAutoPlayVoiceRecording()

    hoverEnabled: true
    onHoveredChanged: {
        if (hovered)
            actionsLoader.active = true
    }
    leftPadding: isRemoteMessage ? Utils.getSizeWithScreenRatio(5) : 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0
    background: Item {}

    // Items with ids are set by reference: inside the deferred property they would be made at once anyway.
    contentItem: messageColumn

    ColumnLayout {
        id: messageColumn
        spacing: Utils.getSizeWithScreenRatio(5)

        // The bubble's own texts are plain Qt Quick texts, laid out once: a list holds many bubbles.
        Quick.Text {
            id: fromNameText
            objectName: "fromNameText"
            Layout.leftMargin: mainItem.groupMargin
            Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            visible: mainItem.isFromChatGroup && mainItem.isRemoteMessage && mainItem.isFirstMessage
                     && !mainItem.isReply
            text: mainItem.core ? mainItem.core.fromName : ""
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            color: DefaultStyle.main2_500_main
            font: Typography.p4
        }

        // The rarer parts of a bubble are made only for the messages that have them: a long list holds many.
        Loader {
            Layout.leftMargin: mainItem.groupMargin
            Layout.alignment: mainItem.isRemoteMessage ? Qt.AlignLeft : Qt.AlignRight
            active: mainItem.isForward
            visible: active
            sourceComponent: forwardComponent
        }

        Loader {
            id: replyLoader
            Layout.leftMargin: mainItem.groupMargin
            Layout.fillWidth: true
            active: mainItem.isReply
            visible: active
            sourceComponent: replyComponent
        }
        RowLayout {
            id: bubbleLayout
            objectName: "bubbleLayout"
            Layout.fillWidth: true
            Layout.topMargin: mainItem.isReply && mainItem.replyText !== "" ? Utils.getSizeWithScreenRatio(-20) : 0
            z: replyLoader.z + 1
            layoutDirection: mainItem.isRemoteMessage ? Qt.LeftToRight : Qt.RightToLeft
            spacing: 0

            // The light avatar of long lists, fed by one lookup of the sender's contact.
            Loader {
                id: avatarLoader
                objectName: "avatarLoader"
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: active ? 26 : 0
                Layout.preferredHeight: active ? 26 : 0
                active: mainItem.showAvatar
                sourceComponent: avatarComponent
            }

            Item {
                id: bubbleContainer
                objectName: "bubbleContainer"
                Layout.leftMargin: mainItem.isFromChatGroup ? Utils.getSizeWithScreenRatio(9) : 0
                Layout.preferredWidth: Math.max(chatBubble.width, reactionsLoader.active
                                                ? reactionsLoader.x + reactionsLoader.width : 0)
                Layout.preferredHeight: reactionsLoader.active ? reactionsLoader.y + reactionsLoader.height
                                                               : chatBubble.height

                Control.Control {
                    id: chatBubble
                    objectName: "chatBubble"
                    x: mainItem.isRemoteMessage || !reactionsLoader.active
                       ? 0 : Math.max(0, reactionsLoader.width - width)
                    topPadding: Utils.getSizeWithScreenRatio(12)
                    bottomPadding: Utils.getSizeWithScreenRatio(6)
                    leftPadding: Utils.getSizeWithScreenRatio(18)
                    rightPadding: Utils.getSizeWithScreenRatio(18)
                    spacing: Utils.getSizeWithScreenRatio(2)

                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.RightButton
                        onPressed: mouse => mainItem.handleDefaultMouseEvent(mouse)
                    }

                    background: bubbleBackground
                    contentItem: bubbleColumn

                    Item {
                        id: bubbleBackground
                        objectName: "bubbleBackground"
                        visible: !chatBubbleContent.isOnlyEmojis
                        Rectangle {
                            anchors.fill: parent
                            color: mainItem.backgroundColor
                            radius: Utils.getSizeWithScreenRatio(16)
                        }
                        // Squares the corner where a run of one sender starts: top left for a received message,
                        // bottom right for an own one.
                        Rectangle {
                            visible: mainItem.isFirstMessage
                            x: mainItem.isRemoteMessage ? 0 : parent.width - width
                            y: mainItem.isRemoteMessage ? 0 : parent.height - height
                            width: Utils.getSizeWithScreenRatio(parent.width / 4)
                            height: Utils.getSizeWithScreenRatio(parent.height / 4)
                            color: mainItem.backgroundColor
                        }
                        // Made at the first highlight.
                        Loader {
                            id: highlightLoader
                            anchors.fill: parent
                            active: false
                            sourceComponent: highlightComponent
                        }
                    }

                    ColumnLayout {
                        id: bubbleColumn
                        spacing: Utils.getSizeWithScreenRatio(5)
                        width: Math.min(implicitWidth, mainItem.maxWidth - chatBubble.leftPadding
                                        - chatBubble.rightPadding)

                        Loader {
                            Layout.fillWidth: true
                            Layout.maximumWidth: mainItem.maxWidth - chatBubble.leftPadding - chatBubble.rightPadding
                            active: mainItem.isRetracted
                            visible: active
                            sourceComponent: retractedComponent
                        }
                        ChatMessageContent {
                            id: chatBubbleContent
                            objectName: "chatBubbleContent"
                            Layout.fillWidth: true
                            Layout.maximumWidth: mainItem.maxWidth - chatBubble.leftPadding - chatBubble.rightPadding
                            visible: !mainItem.isRetracted
                            chatGui: mainItem.chat
                            chatMessageGui: mainItem.chatMessage
                            searchedTextPart: mainItem.searchedTextPart
                            // The room inside the bubble's paddings: a text as wide as the bubble's maximum ran past
                            // its edge.
                            maxWidth: mainItem.maxWidth - chatBubble.leftPadding - chatBubble.rightPadding
                            onMouseEvent: event => mainItem.handleDefaultMouseEvent(event)
                            onEndOfVoiceRecordingReached: mainItem.endOfVoiceRecordingReached()
                        }
                        // Positioners rather than layouts: every bubble has a footer.
                        Row {
                            id: footer
                            objectName: "footer"
                            Layout.alignment: mainItem.isRemoteMessage ? Qt.AlignLeft : Qt.AlignRight
                            layoutDirection: mainItem.isRemoteMessage ? Qt.RightToLeft : Qt.LeftToRight
                            spacing: Utils.getSizeWithScreenRatio(7)

                            Loader {
                                anchors.verticalCenter: parent.verticalCenter
                                active: mainItem.core ? mainItem.core.isEphemeral : false
                                visible: active
                                sourceComponent: ephemeralComponent
                            }
                            Row {
                                objectName: "timeGroup"
                                anchors.verticalCenter: parent.verticalCenter
                                layoutDirection: Qt.LeftToRight
                                spacing: mainItem.isRemoteMessage && !editedText.visible
                                         ? 0 : Utils.getSizeWithScreenRatio(5)
                                Quick.Text {
                                    id: editedText
                                    objectName: "editedText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: mainItem.core ? mainItem.core.isEdited : false
                                    text: qsTr("conversation_message_edited_label")
                                    textFormat: Text.PlainText
                                    color: DefaultStyle.main2_500_main
                                    font: Typography.p3
                                }
                                Quick.Text {
                                    objectName: "timeText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: mainItem.core ? UtilsCpp.formatDate(mainItem.core.timestamp, true, false,
                                                                              "dd/MM") : ""
                                    textFormat: Text.PlainText
                                    color: DefaultStyle.main2_500_main
                                    font: Typography.p3
                                }
                                Item {
                                    objectName: "deliveryState"
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: !mainItem.isRemoteMessage
                                    width: visible ? 14 : 0
                                    height: 14
                                    // An interface icon is tinted by its provider: a plain image is enough.
                                    Image {
                                        objectName: "deliveryIcon"
                                        anchors.fill: parent
                                        visible: !mainItem.deliveryBusy && mainItem.deliveryIcon !== ""
                                        sourceSize.width: 14
                                        sourceSize.height: 14
                                        source: !mainItem.isRemoteMessage && !mainItem.deliveryBusy
                                                && mainItem.deliveryIcon !== ""
                                                ? Utils.tintedIconSource(mainItem.deliveryIcon,
                                                                         DefaultStyle.main1_500_main) : ""
                                    }
                                    Loader {
                                        anchors.fill: parent
                                        active: mainItem.deliveryBusy
                                        sourceComponent: BusyIndicator {
                                            objectName: "deliveryBusy"
                                            indicatorWidth: width
                                            indicatorHeight: height
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Loader {
                    id: reactionsLoader
                    active: mainItem.reactions.length > 0
                    visible: active
                    y: chatBubble.height - Utils.getSizeWithScreenRatio(6)
                    x: mainItem.isRemoteMessage ? Math.max(0, chatBubble.width - width) : chatBubble.x
                    sourceComponent: reactionsBarComponent
                }
            }

            // The actions are made when the message is first pointed at (or its menu asked for): a long list holds
            // many bubbles.
            Loader {
                id: actionsLoader
                objectName: "actionsLoader"
                Layout.leftMargin: Utils.getSizeWithScreenRatio(8)
                Layout.rightMargin: Utils.getSizeWithScreenRatio(8)
                Layout.alignment: Qt.AlignVCenter
                active: false
                sourceComponent: actionsComponent
            }

            Item {
                Layout.fillWidth: true
            }
        }
    }

    // Qt 6.4's Loader cannot make components bound to this file (pragma ComponentBehavior: Bound): qmllint does not
    // see the file's ids inside them.
    // qmllint disable unqualified
    Component {
        id: replyComponent
        ChatMessageReply {
            isRemoteMessage: mainItem.isRemoteMessage
            label: mainItem.replyLabel
            quotedText: mainItem.replyText
            quotedRetracted: mainItem.core ? mainItem.core.replyRetracted : false
            maxWidth: mainItem.maxWidth - avatarLoader.Layout.preferredWidth
            onQuoteClicked: mainItem.searchMessageByIdRequested(mainItem.replyMessageId)
        }
    }

    Component {
        id: avatarComponent
        ListAvatar {
            readonly property var contactObj: UtilsCpp.findFriendByAddress(mainItem.fromAddress)
            width: 26
            height: 26
            contact: contactObj && contactObj.value ? contactObj.value : null
            displayNameVal: mainItem.core ? mainItem.core.fromName : ""
        }
    }

    Component {
        id: retractedComponent
        Text {
            objectName: "retractedText"
            text: mainItem.core ? mainItem.core.text : ""
            textFormat: Text.RichText
            font: Typography.p1i
            color: DefaultStyle.info_800_main
        }
    }

    Component {
        id: actionsComponent
        ChatMessageActions {
            isRemoteMessage: mainItem.isRemoteMessage
            shown: mainItem.actionsShown
            messageState: mainItem.msgState
            editable: mainItem.core ? mainItem.core.isEditable : false
            retracted: mainItem.isRetracted
            ownReaction: mainItem.ownReaction
            onResendRequested: {
                if (mainItem.core)
                    mainItem.core.lSend(false)
            }
            onReceptionInfoRequested: mainItem.showImdnStatusForMessageRequested()
            onEditRequested: mainItem.messageEditionRequested()
            onReplyRequested: mainItem.replyToMessageRequested()
            onCopyRequested: mainItem.copyText()
            onForwardRequested: mainItem.forwardMessageRequested()
            onDeletionRequested: mainItem.messageDeletionRequested()
            onReactionChosen: emoji => mainItem.react(emoji)
        }
    }

    Component {
        id: forwardComponent
        RowLayout {
            objectName: "forwardLayout"
            spacing: Utils.getSizeWithScreenRatio(8)
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(12)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(12)
                imageSource: AppIcons.forward
                colorizationColor: DefaultStyle.main2_500_main
            }
            Text {
                text: qsTr("chat_message_forwarded")
                color: DefaultStyle.main2_600
                font: Typography.p4
            }
        }
    }

    Component {
        id: ephemeralComponent
        RowLayout {
            objectName: "ephemeralGroup"
            spacing: Utils.getSizeWithScreenRatio(3)
            Text {
                objectName: "ephemeralText"
                text: mainItem.core ? UtilsCpp.formatDuration(mainItem.core.ephemeralDuration * 1000) : ""
                color: DefaultStyle.main2_500_main
                font: Typography.p3
            }
            EffectImage {
                Layout.preferredWidth: 14
                Layout.preferredHeight: 14
                imageSource: AppIcons.clockCountDown
                colorizationColor: DefaultStyle.main2_500_main
            }
        }
    }

    Component {
        id: reactionsBarComponent
        Button {
            objectName: "reactionsButton"
            padding: Utils.getSizeWithScreenRatio(8)
            onClicked: mainItem.showReactionsForMessageRequested()
            background: Rectangle {
                color: DefaultStyle.grey_100
                border.color: DefaultStyle.grey_0
                border.width: Utils.getSizeWithScreenRatio(2)
                radius: Utils.getSizeWithScreenRatio(20)
            }
            contentItem: reactionsRow

            Row {
                id: reactionsRow
                spacing: Utils.getSizeWithScreenRatio(6)
                Repeater {
                    model: mainItem.reactions
                    delegate: Row {
                        id: reactionEntry
                        required property var modelData
                        objectName: "reactionEntry"
                        spacing: Utils.getSizeWithScreenRatio(3)
                        // Remote text: shown as it is.
                        Text {
                            objectName: "reactionBody"
                            text: reactionEntry.modelData.body
                            textFormat: Text.PlainText
                            font.pixelSize: Utils.getSizeWithScreenRatio(15)
                            font.weight: Utils.getSizeWithScreenRatio(400)
                        }
                        Text {
                            objectName: "reactionCount"
                            anchors.bottom: parent.bottom
                            visible: reactionEntry.modelData.count > 1
                            text: reactionEntry.modelData.count
                            font: Typography.p4
                        }
                    }
                }
            }
        }
    }

    Component {
        id: highlightComponent
        HighlightFrame {
            baseColor: mainItem.backgroundColor
            shows: mainItem.highlightRequests
        }
    }

    // qmllint enable unqualified

    // The frame of a found message: shown, it fades after a second.
    component HighlightFrame: Rectangle {
        id: frame
        property color baseColor
        // Each new request shows the frame again.
        property int shows: 0
        onShowsChanged: show()
        function show() {
            opacity = 0.8
            if (!hideTimer.running)
                hideTimer.start()
        }
        objectName: "highlightRectangle"
        radius: Utils.getSizeWithScreenRatio(16)
        color: Qt.lighter(baseColor, 2)
        border.color: baseColor
        border.width: Utils.getSizeWithScreenRatio(2)
        opacity: 0
        Behavior on opacity {
            NumberAnimation {
                duration: 300
                easing.type: Easing.InOutQuad
            }
        }
        Timer {
            id: hideTimer
            interval: 1000
            onTriggered: frame.opacity = 0
        }
    }

}
