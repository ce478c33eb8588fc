pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The details page that forwards a message: a search field over the conversations, which fold away, and the
// contacts; choosing a contact without a conversation makes one.
MessageInfosLayout {
    id: mainItem

    // A conversation to forward to: one listed, or the one with a contact picked below.
    signal targetChosen(ChatGui chat)

    title: qsTr("forward_to_title")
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
                        onChatClicked: chat => mainItem.targetChosen(chat)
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
                                mainItem.targetChosen(chatForAddress)
                        }
                    }
                }
            }
        }
    ]
}
