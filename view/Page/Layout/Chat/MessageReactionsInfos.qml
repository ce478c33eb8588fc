pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane
import UtilsCpp
import VorlaneScripts

// The reactions to one message: a tab with all of them, one per emoji, and who reacted with which emoji; the user
// removes their own reaction by clicking its row.
MessageInfosLayout {
    id: mainItem

    readonly property var messageCore: chatMessageGui ? chatMessageGui.core : null
    // The emoji of the current tab, empty on the tab of all reactions.
    readonly property string shownBody: {
        const entries = messageCore ? messageCore.reactionsSingleton : []
        const index = tabbar.currentIndex - 1
        return index >= 0 && index < entries.length ? entries[index].body : ""
    }

    spacing: Utils.getSizeWithScreenRatio(25)
    title: qsTr("message_details_reactions_title")
    tabbarModel: messageCore ? messageCore.reactionsSingletonAsStrings : []
    listModel: EmojiProxy {
        reactions: mainItem.messageCore ? mainItem.messageCore.reactions : []
        filter: mainItem.shownBody
    }

    listView.delegate: Item {
        id: row
        required property var model
        readonly property var reaction: model["$modelData"]
        readonly property var contactObj: UtilsCpp.findFriendByAddress(reaction.address)
        readonly property var nameObj: UtilsCpp.getDisplayName(reaction.address)
        readonly property var isMeObj: UtilsCpp.isMe(reaction.address)
        readonly property bool isMine: isMeObj ? isMeObj.value === true : false
        width: mainItem.listView.width
        height: rowLayout.implicitHeight

        MouseArea {
            objectName: "removeArea"
            anchors.fill: parent
            enabled: row.isMine
            hoverEnabled: true
            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: {
                if (mainItem.messageCore)
                    mainItem.messageCore.lRemoveReaction()
            }
        }
        RowLayout {
            id: rowLayout
            anchors.fill: parent
            spacing: Utils.getSizeWithScreenRatio(16)
            Avatar {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                Layout.alignment: Qt.AlignHCenter
                contact: row.contactObj && row.contactObj.value ? row.contactObj.value : null
                _address: row.reaction.address
            }
            ColumnLayout {
                Text {
                    objectName: "reactionAuthor"
                    text: row.nameObj ? row.nameObj.value : ""
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                }
                Text {
                    objectName: "removeHint"
                    visible: row.isMine
                    text: qsTr("click_to_delete_reaction_info")
                    color: DefaultStyle.main2_400
                    font.pixelSize: Typography.p3.pixelSize
                    font.weight: Typography.p3.weight
                }
            }
            Item {
                Layout.fillWidth: true
            }
            // Remote text: shown as it is, never as markup.
            Text {
                objectName: "reactionEmoji"
                text: row.reaction.body
                textFormat: Text.PlainText
                font.pixelSize: Typography.h3.pixelSize
                font.weight: Typography.p3.weight
            }
        }
    }
}
