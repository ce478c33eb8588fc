import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import UtilsCpp
import VorlaneScripts

// The desktop window of a received message: the conversation, for a group its sender, and the first two lines of
// the message. A click opens the conversation; the card closes then, on its close button, and whenever the
// conversation is opened any other way.
Notification {
    id: mainItem

    property var chat: notificationData && notificationData.chat ? notificationData.chat : null
    property string avatarUri: notificationData && notificationData.avatarUri ? notificationData.avatarUri : ""
    property string chatRoomName: notificationData && notificationData.chatRoomName ? notificationData.chatRoomName : ""
    property string remoteAddress: notificationData && notificationData.remoteAddress ? notificationData.remoteAddress
                                                                                      : ""
    property bool isGroupChat: !!notificationData && notificationData.isGroupChat === true
    property string message: notificationData && notificationData.message ? notificationData.message : ""

    // Only picture addresses make a picture: the conversation's avatar value may be a plain name.
    readonly property string pictureUri: /^(file|qrc|image|https?):/i.test(avatarUri) ? avatarUri : ""

    function openConversation() {
        if (chat)
            UtilsCpp.openChat(chat)
        close()
    }

    radius: Utils.getSizeWithScreenRatio(10)
    backgroundColor: DefaultStyle.grey_600
    backgroundOpacity: 0.8
    overriddenWidth: Utils.getSizeWithScreenRatio(400)
    overriddenHeight: content.implicitHeight

    Connections {
        target: mainItem.chat ? mainItem.chat.core : null
        enabled: mainItem.chat !== null
        function onMessageOpen() {
            mainItem.close()
        }
    }

    Popup {
        id: content
        objectName: "notificationContent"
        visible: mainItem.visible
        width: mainItem.width
        closePolicy: Control.Popup.NoAutoClose
        leftPadding: Utils.getSizeWithScreenRatio(18)
        rightPadding: Utils.getSizeWithScreenRatio(18)
        topPadding: Utils.getSizeWithScreenRatio(32)
        bottomPadding: Utils.getSizeWithScreenRatio(18)

        background: Item {
            width: content.width
            height: content.height
            LayoutMirroring.enabled: content.layoutMirrored
            LayoutMirroring.childrenInherit: true

            RowLayout {
                anchors.top: parent.top
                anchors.topMargin: Utils.getSizeWithScreenRatio(9)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Utils.getSizeWithScreenRatio(4)

                Image {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(16)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(16)
                    fillMode: Image.PreserveAspectFit
                    sourceSize.width: 48
                    sourceSize.height: 48
                    source: AppIcons.logo
                }
                Text {
                    text: "Zarnith"
                    color: DefaultStyle.grey_0
                    font.pixelSize: Utils.getSizeWithScreenRatio(12)
                    font.weight: Typography.b3.weight
                    font.capitalization: Font.Capitalize
                }
            }
            MouseArea {
                objectName: "cardArea"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: mainItem.openConversation()
            }
            Button {
                objectName: "closeButton"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: Utils.getSizeWithScreenRatio(9)
                anchors.rightMargin: Utils.getSizeWithScreenRatio(12)
                width: Utils.getSizeWithScreenRatio(14)
                height: Utils.getSizeWithScreenRatio(14)
                padding: 0
                background: Item {}
                icon.source: AppIcons.closeX
                icon.width: Utils.getSizeWithScreenRatio(14)
                icon.height: Utils.getSizeWithScreenRatio(14)
                contentImageColor: DefaultStyle.grey_0
                hoveredImageColor: DefaultStyle.grey_0
                pressedImageColor: DefaultStyle.grey_0
                //: "Close"
                Accessible.name: qsTr("notification_close_accessible_name")
                Control.ToolTip.text: Accessible.name
                onPressed: mainItem.close()
            }
        }

        contentItem: ColumnLayout {
            LayoutMirroring.enabled: content.layoutMirrored
            LayoutMirroring.childrenInherit: true
            spacing: Utils.getSizeWithScreenRatio(9)

            RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(14)

                Avatar {
                    objectName: "conversationAvatar"
                    // Built with the window, as its background (see Notification).
                    asynchronous: false
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(60)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(60)
                    Layout.alignment: Qt.AlignTop
                    _address: ""
                    computedAvatarUri: mainItem.pictureUri
                    displayNameVal: mainItem.chatRoomName
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    Text {
                        objectName: "conversationName"
                        Layout.fillWidth: true
                        // Explicit, so that it mirrors right to left.
                        horizontalAlignment: Text.AlignLeft
                        maximumLineCount: 1
                        text: UtilsCpp.capitalizeWords(mainItem.chatRoomName)
                        color: DefaultStyle.grey_100
                        font.pixelSize: Typography.h4.pixelSize
                        font.weight: Typography.h4.weight
                    }
                    Text {
                        objectName: "senderLine"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        visible: mainItem.isGroupChat
                        maximumLineCount: 1
                        text: mainItem.remoteAddress
                        color: DefaultStyle.main2_100
                        font.pixelSize: Typography.p4.pixelSize
                        font.weight: Typography.p4.weight
                    }
                    Text {
                        objectName: "messageText"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        maximumLineCount: 2
                        text: mainItem.message
                        color: DefaultStyle.grey_300
                        font.pixelSize: Typography.p1s.pixelSize
                        font.weight: Typography.p1s.weight
                    }
                }
            }
        }
    }
}
