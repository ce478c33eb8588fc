pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Control
import Vorlane
import UtilsCpp
import VorlaneScripts

// The message composer at the foot of a conversation: plain text with emoji, Return to send, files from a dialog or
// dropped, a height that follows the text up to a limit, and a voice page that records, previews, sends or discards
// a voice message. Text, files and the wish to send go to the owner; only the voice message is the composer's own.
Control.Control {
    id: mainItem

    property string text
    property var textArea: null
    property int selectedFilesCount: 0
    property bool dropEnabled: true
    property bool callOngoing: false
    property bool isEditing: false
    property bool textAreaHeightSetByUser: false
    // Set by the owner while handling `sendMessage` when the message could not go out: the text stays.
    property bool sendHeld: false
    property ChatGui chat
    // The text grows the composer until it is this high; then it scrolls.
    readonly property real growLimit: Utils.getSizeWithScreenRatio(100)
    // Above and below the text, inside the rounded input.
    readonly property real inputVerticalPadding: Utils.getSizeWithScreenRatio(12)
    readonly property bool voicePageShown: sendingAreaStackView.depth > 1

    signal focusTextArea
    signal dropped(var files)
    signal sendMessage

    // Keeps the local files of `files` (URLs or their texts), in order, and hands them to the owner.
    function _emitFiles(files) {
        const paths = []
        for (let index = 0; index < files.length; ++index) {
            const url = String(files[index])
            if (url.startsWith("file:"))
                paths.push(Utils.getSystemPathFromUri(url))
        }
        if (paths.length > 0)
            dropped(paths)
    }

    // The height rule of the text page: grows with the text until the limit, shrinks unless resized by the user.
    function _followText() {
        if (!textArea || voicePageShown)
            return
        const area = textArea as TextArea
        const frame = topPadding + bottomPadding + 2 * inputVerticalPadding
        // Until laid out the area has no width and its wrapped text no true height: the composer first takes one
        // line, so that its layouts give the area its width.
        if (area.width <= 0) {
            if (height < frame + area.cursorRectangle.height)
                height = frame + area.cursorRectangle.height
            return
        }
        const content = area.contentHeight
        if (content > height - frame && content < growLimit)
            height = content + frame
        if (textAreaHeightSetByUser)
            return
        if (content < height - frame)
            height = content + frame
    }

    onFocusTextArea: {
        if (visible && textArea)
            (textArea as TextArea).forceActiveFocus()
    }
    onTextChanged: {
        if (textArea && (textArea as TextArea).text !== text)
            (textArea as TextArea).text = text
    }
    // Asks the owner to send; its handlers read the text before the composer empties itself.
    function _requestSend() {
        sendHeld = false
        sendMessage()
        if (sendHeld) {
            sendHeld = false
            return
        }
        textAreaHeightSetByUser = false
        if (textArea)
            (textArea as TextArea).clear()
    }

    leftPadding: Utils.getSizeWithScreenRatio(15)
    rightPadding: Utils.getSizeWithScreenRatio(15)
    topPadding: Utils.getSizeWithScreenRatio(16)
    bottomPadding: Utils.getSizeWithScreenRatio(16)

    background: Rectangle {
        color: DefaultStyle.grey_100
    }

    // The file picker, made on the first attach and kept. Untyped: naming its type would load it with this file.
    Loader {
        id: fileDialog
        readonly property var picker: item
        objectName: "fileDialogLoader"
        active: false
        source: "ChatFileDialog.qml"
        onLoaded: picker.open()

        function open() {
            if (picker)
                picker.open()
            else
                active = true
        }
    }
    Connections {
        target: fileDialog.item
        function onAccepted() {
            mainItem._emitFiles(fileDialog.picker.selectedFiles)
        }
    }

    contentItem: sendingAreaStackView

    // The content, made with the control since other bindings read it by its id.
    Control.StackView {
        id: sendingAreaStackView
        objectName: "sendingAreaStackView"
        initialItem: textAreaComp
        onHeightChanged: mainItem.height = height + mainItem.topPadding + mainItem.bottomPadding
        // Back on the text page, the composer follows its text again.
        onDepthChanged: {
            if (depth === 1)
                Utils.callLater(mainItem, mainItem._followText)
        }
        pushEnter: null
        pushExit: null
        popEnter: null
        popExit: null
    }

    Component {
        id: textAreaComp
        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(16)

            PopupButton {
                id: emojiPickerButton
                objectName: "emojiPickerButton"
                visible: !mainItem.isEditing
                style: ButtonStyle.noBackground
                icon.source: popup.opened ? AppIcons.closeX : AppIcons.smiley
                popup.width: Utils.getSizeWithScreenRatio(393)
                popup.height: Utils.getSizeWithScreenRatio(291)
                popupY: -Utils.getSizeWithScreenRatio(291)
                popup.contentItem: EmojiPicker {
                    id: emojiPicker
                    objectName: "emojiPicker"
                    editor: sendingTextArea
                }
                // Closed from the picker (Escape), the keyboard goes back to the text; closed by a click elsewhere,
                // it stays where that click put it.
                property bool focusBack: false
                popup.onOpened: emojiPicker.forceActiveFocus()
                popup.onAboutToHide: focusBack = popup.activeFocus
                popup.onClosed: {
                    emojiPicker.clearSearchField()
                    if (focusBack)
                        sendingTextArea.forceActiveFocus()
                    focusBack = false
                }
            }

            BigButton {
                objectName: "attachButton"
                style: ButtonStyle.noBackground
                icon.source: AppIcons.paperclip
                onClicked: fileDialog.open()
            }

            Control.Control {
                id: sendingControl
                objectName: "sendingControl"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                Layout.preferredHeight: mainItem.height - mainItem.topPadding - mainItem.bottomPadding
                leftPadding: Utils.getSizeWithScreenRatio(24)
                rightPadding: Utils.getSizeWithScreenRatio(20)
                topPadding: mainItem.inputVerticalPadding
                bottomPadding: mainItem.inputVerticalPadding
                background: Rectangle {
                    color: DefaultStyle.grey_0
                    radius: Utils.getSizeWithScreenRatio(35)
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.IBeamCursor
                        onPressed: sendingTextArea.forceActiveFocus()
                    }
                }
                // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
                // assignment immediate.
                contentItem: composerRow
                readonly property RowLayout composerRow: RowLayout {
                    spacing: Utils.getSizeWithScreenRatio(8)
                    Flickable {
                        id: sendingAreaFlickable
                        objectName: "sendingAreaFlickable"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        contentWidth: width
                        contentHeight: sendingTextArea.contentHeight
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds

                        // Keeps the cursor's rectangle inside the visible part.
                        function ensureVisible(r) {
                            if (contentX >= r.x)
                                contentX = r.x
                            else if (contentX + width <= r.x + r.width)
                                contentX = r.x + r.width - width
                            if (contentY >= r.y)
                                contentY = r.y
                            else if (contentY + height <= r.y + r.height)
                                contentY = r.y + r.height - height
                        }

                        TextArea {
                            id: sendingTextArea
                            objectName: "sendingTextArea"
                            width: sendingAreaFlickable.width
                            height: implicitHeight
                            topPadding: 0
                            bottomPadding: 0
                            leftPadding: 0
                            rightPadding: 0
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.WordWrap
                            placeholderText: qsTr("chat_view_send_area_placeholder_text")
                            placeholderTextColor: DefaultStyle.main2_400
                            color: DefaultStyle.main2_700
                            font.pixelSize: Typography.p1.pixelSize
                            font.weight: Typography.p1.weight
                            Component.onCompleted: {
                                text = mainItem.text
                                mainItem.textArea = sendingTextArea
                                mainItem._followText()
                            }
                            onTextChanged: mainItem.text = text
                            onContentHeightChanged: mainItem._followText()
                            onCursorRectangleChanged: sendingAreaFlickable.ensureVisible(cursorRectangle)
                            // Before the area itself: Return sends, Shift+Return breaks the line, Tab moves on.
                            Keys.priority: Keys.BeforeItem
                            Keys.onPressed: event => {
                                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                        && !(event.modifiers & Qt.ShiftModifier)) {
                                    event.accepted = true
                                    mainItem._requestSend()
                                } else if (event.key === Qt.Key_Tab) {
                                    event.accepted = true
                                    if (recordButton.visible)
                                        recordButton.forceActiveFocus(Qt.TabFocusReason)
                                    else if (sendMessageButton.visible)
                                        sendMessageButton.forceActiveFocus(Qt.TabFocusReason)
                                }
                            }
                        }
                    }

                    Item {
                        Layout.fillHeight: true
                        Layout.preferredWidth: stackButton.implicitWidth
                        RowLayout {
                            id: stackButton
                            objectName: "stackButton"
                            spacing: 0
                            // Centred on the line however high the buttons are: they may reach into the padding.
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.right: parent.right
                            height: Math.max(recordButton.height, sendMessageButton.height)
                            BigButton {
                                id: recordButton
                                objectName: "recordButton"
                                visible: !mainItem.callOngoing && sendingTextArea.text.length === 0
                                         && mainItem.selectedFilesCount === 0 && !mainItem.isEditing
                                Layout.preferredWidth: visible ? implicitWidth : 0
                                style: ButtonStyle.noBackground
                                hoverEnabled: true
                                icon.source: AppIcons.microphone
                                onClicked: sendingAreaStackView.push(voiceMessageRecordComp)
                            }
                            BigButton {
                                id: sendMessageButton
                                objectName: "sendMessageButton"
                                visible: sendingTextArea.text.length > 0 || mainItem.selectedFilesCount > 0
                                Layout.preferredWidth: visible ? implicitWidth : 0
                                style: ButtonStyle.noBackgroundOrange
                                icon.source: mainItem.isEditing ? AppIcons.pencil : AppIcons.paperPlaneRight
                                // The button hides with the text it sent: the keyboard goes back to the text.
                                onClicked: {
                                    mainItem._requestSend()
                                    sendingTextArea.forceActiveFocus()
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: voiceMessageRecordComp
        RowLayout {
            id: voicePage
            // Set by cancel: a recorder closing as the page goes creates no message.
            property bool cancelled: false
            spacing: Utils.getSizeWithScreenRatio(16)

            RoundButton {
                objectName: "cancelVoiceButton"
                style: ButtonStyle.player
                shadowEnabled: true
                padding: Utils.getSizeWithScreenRatio(4)
                icon.source: AppIcons.closeX
                icon.width: Utils.getSizeWithScreenRatio(22)
                icon.height: Utils.getSizeWithScreenRatio(22)
                width: Utils.getSizeWithScreenRatio(30)
                Layout.preferredWidth: width
                Layout.preferredHeight: height
                onClicked: {
                    voicePage.cancelled = true
                    if (voiceMessage.chatMessage && mainItem.chat)
                        mainItem.chat.core.lDeleteMessage(voiceMessage.chatMessage)
                    sendingAreaStackView.pop()
                }
            }

            ChatAudioContent {
                id: voiceMessage
                objectName: "voiceMessage"
                Layout.fillWidth: true
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(48)
                Layout.minimumHeight: Utils.getSizeWithScreenRatio(48)
                recording: true
                chatMessageContentGui: chatMessage ? chatMessage.core.getVoiceRecordingContent() : null
                onHeightChanged: sendingAreaStackView.height = height
                onVoiceRecordingMessageCreationRequested: recorder => {
                    if (!voicePage.cancelled)
                        chatMessageObj = UtilsCpp.createVoiceRecordingMessage(recorder, mainItem.chat)
                }
                onChatMessageChanged: {
                    if (chatMessage && sendButton.sendVoiceRecordingOnCreated) {
                        sendButton.sendVoiceRecordingOnCreated = false
                        chatMessage.core.lSend()
                        sendingAreaStackView.pop()
                    }
                }
            }

            BigButton {
                id: sendButton
                objectName: "sendVoiceButton"
                property bool sendVoiceRecordingOnCreated: false
                style: ButtonStyle.noBackgroundOrange
                icon.source: AppIcons.paperPlaneRight
                icon.width: Utils.getSizeWithScreenRatio(22)
                icon.height: Utils.getSizeWithScreenRatio(22)
                onClicked: {
                    if (voiceMessage.chatMessage) {
                        voiceMessage.chatMessage.core.lSend()
                        sendingAreaStackView.pop()
                    } else {
                        sendVoiceRecordingOnCreated = true
                        voiceMessage.stopRecording()
                    }
                }
            }
        }
    }

    Rectangle {
        id: hoverContent
        objectName: "hoverContent"
        anchors.fill: parent
        color: DefaultStyle.main2_0
        radius: Utils.getSizeWithScreenRatio(20)
        visible: dropArea.state === "hover"
        EffectImage {
            anchors.centerIn: parent
            width: Utils.getSizeWithScreenRatio(37)
            height: Utils.getSizeWithScreenRatio(37)
            imageSource: AppIcons.filePlus
            colorizationColor: DefaultStyle.main2_500_main
        }
        DashRectangle {
            anchors.fill: parent
            radius: Utils.getSizeWithScreenRatio(20)
            color: DefaultStyle.main2_500_main
        }
    }

    DropArea {
        id: dropArea
        objectName: "dropArea"
        anchors.fill: parent
        z: 1
        visible: mainItem.dropEnabled
        keys: ["text/uri-list"]
        states: State {
            name: "hover"
        }
        onEntered: state = "hover"
        onExited: state = ""
        onDropped: drop => {
            state = ""
            if (drop.hasUrls)
                mainItem._emitFiles(drop.urls)
        }
    }
}
