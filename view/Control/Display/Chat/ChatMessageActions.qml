import QtQuick
import QtQuick.Layouts
import Vorlane
import ConstantsCpp
import VorlaneScripts

// The two buttons beside a message: its menu (send again, reception info, edit, reply, copy, forward, delete) and the
// quick reactions with the full picker. The entries only ask; the message carries the request out. Each entry closes
// the menu.
RowLayout {
    id: mainItem

    property bool isRemoteMessage: false
    // Shown while the message or one of the popups is pointed at or open.
    property bool shown: false
    property int messageState: VorlaneEnums.ChatMessageState.StateIdle
    property bool editable: false
    property bool retracted: false
    property string ownReaction: ""
    readonly property alias menu: optionsMenu
    readonly property alias emoji: emojiButton

    signal resendRequested
    signal receptionInfoRequested
    signal editRequested
    signal replyRequested
    signal copyRequested
    signal forwardRequested
    signal deletionRequested
    signal reactionChosen(string emoji)

    // Emits an entry's request, then closes the menu.
    function closing(request) {
        request()
        optionsMenu.close()
    }

    objectName: "actionsLayout"
    layoutDirection: isRemoteMessage ? Qt.LeftToRight : Qt.RightToLeft
    spacing: Utils.getSizeWithScreenRatio(7)
    opacity: shown ? 1 : 0
    enabled: opacity > 0

    // The popups take their entries' height: left to itself a popup kept the height it first opened with and was
    // placed for it, its entries past the window's edge. The entries are made when a popup is first about to show,
    // before it is placed: a message only pointed at makes its two buttons alone (the quick reactions' colour emoji
    // cost their glyphs' decoding).
    PopupButton {
        id: optionsMenu
        objectName: "optionsMenu"
        popup.padding: 0
        popup.height: popup.implicitHeight
        popup.contentItem: Loader {
            id: menuLoader
            active: false
            sourceComponent: menuComponent
        }
    }
    Connections {
        target: optionsMenu.popup
        function onAboutToShow() {
            menuLoader.active = true
        }
    }

    PopupButton {
        id: emojiButton
        objectName: "emojiButton"
        style: ButtonStyle.noBackground
        icon.source: AppIcons.smiley
        popup.height: popup.implicitHeight
        popup.contentItem: Loader {
            id: reactionsLoader
            active: false
            sourceComponent: reactionsComponent
        }
    }
    Connections {
        target: emojiButton.popup
        function onAboutToShow() {
            reactionsLoader.active = true
        }
    }

    // Qt 6.4's Loader cannot make components bound to this file (pragma ComponentBehavior: Bound): qmllint does not
    // see the file's ids inside them.
    // qmllint disable unqualified
    Component {
        id: menuComponent
        ColumnLayout {
            spacing: 0
            MenuEntry {
                objectName: "resendEntry"
                visible: mainItem.messageState === VorlaneEnums.ChatMessageState.StateNotDelivered
                text: qsTr("chat_message_send_again")
                icon.source: AppIcons.chatTeardropText
                onClicked: mainItem.resendRequested()
            }
            MenuEntry {
                objectName: "receptionInfoEntry"
                text: qsTr("chat_message_reception_info")
                icon.source: AppIcons.chatTeardropText
                onClicked: mainItem.closing(mainItem.receptionInfoRequested)
            }
            MenuEntry {
                objectName: "editEntry"
                visible: mainItem.editable
                text: qsTr("menu_edit_chat_message")
                icon.source: AppIcons.pencil
                onClicked: mainItem.closing(mainItem.editRequested)
            }
            MenuEntry {
                objectName: "replyEntry"
                visible: !mainItem.retracted
                text: qsTr("chat_message_reply")
                icon.source: AppIcons.reply
                onClicked: mainItem.closing(mainItem.replyRequested)
            }
            MenuEntry {
                objectName: "copyEntry"
                visible: !mainItem.retracted
                text: qsTr("chat_message_copy")
                icon.source: AppIcons.copy
                onClicked: mainItem.closing(mainItem.copyRequested)
            }
            MenuEntry {
                objectName: "forwardEntry"
                visible: !mainItem.retracted
                text: qsTr("chat_message_forward")
                icon.source: AppIcons.forward
                onClicked: mainItem.closing(mainItem.forwardRequested)
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(1)
                color: DefaultStyle.main2_400
            }
            MenuEntry {
                objectName: "deleteEntry"
                text: qsTr("chat_message_delete")
                icon.source: AppIcons.trashCan
                style: ButtonStyle.hoveredBackgroundRed
                onClicked: mainItem.closing(mainItem.deletionRequested)
            }
        }
    }

    Component {
        id: reactionsComponent
        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(4)
            Repeater {
                model: ConstantsCpp.reactionsList
                delegate: Button {
                    id: reactionButton
                    required property string modelData
                    objectName: "quickReaction"
                    style: ButtonStyle.noBackground
                    padding: Utils.getSizeWithScreenRatio(4)
                    background: Rectangle {
                        visible: reactionButton.modelData === mainItem.ownReaction
                        color: DefaultStyle.grey_200
                        radius: reactionButton.width * 4
                    }
                    contentItem: Text {
                        text: reactionButton.modelData
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Utils.getSizeWithScreenRatio(15)
                    }
                    onClicked: {
                        mainItem.reactionChosen(modelData)
                        emojiButton.close()
                    }
                }
            }
            PopupButton {
                id: emojiPickerButton
                objectName: "emojiPickerButton"
                style: ButtonStyle.noBackground
                icon.source: AppIcons.plusCircle
                popup.width: Utils.getSizeWithScreenRatio(393)
                popup.height: Utils.getSizeWithScreenRatio(291)
                // Made when first opened.
                popup.contentItem: Loader {
                    active: emojiPickerButton.popup.opened || item !== null
                    sourceComponent: EmojiPicker {
                        onEmojiClicked: emoji => {
                            mainItem.reactionChosen(emoji)
                            emojiPickerButton.close()
                            emojiButton.close()
                        }
                    }
                }
            }
        }
    }

    // qmllint enable unqualified

    component MenuEntry: IconLabelButton {
        Layout.fillWidth: true
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
        inverseLayout: true
    }
}
