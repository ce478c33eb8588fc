import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// One conversation of the VoIP side: a header with the conversation's identity and an optional back button
// above the conversation's body.
FocusScope {
    id: mainItem

    property ChatGui chat: null
    property bool backButtonVisible: false
    property var contactObj: chat ? UtilsCpp.findFriendByAddress(chat.core.peerAddress) : null
    property var contact: contactObj && contactObj.value ? contactObj.value : null
    property alias callHeaderContent: chatHeader

    signal backButtonPressed

    MouseArea {
        anchors.fill: parent
        onPressed: mainItem.forceActiveFocus()
    }

    MainRightPanel {
        id: splitPanel
        objectName: "splitPanel"
        anchors.fill: parent
        panelColor: DefaultStyle.grey_0
        clip: true
        header.topPadding: Utils.getSizeWithScreenRatio(6)
        header.bottomPadding: Utils.getSizeWithScreenRatio(6)
        header.leftPadding: Utils.getSizeWithScreenRatio(32)
        header.rightPadding: Utils.getSizeWithScreenRatio(32)

        headerContentItem: ColumnLayout {
            id: chatHeader
            objectName: "chatHeader"
            spacing: 0

            RowLayout {
                id: headerInfos
                objectName: "headerInfos"
                Layout.fillWidth: true
                Layout.leftMargin: Utils.getSizeWithScreenRatio(31)
                Layout.rightMargin: Utils.getSizeWithScreenRatio(41)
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
                    _address: mainItem.chat ? mainItem.chat.core.peerAddress : ""
                    displayNameVal: mainItem.chat ? mainItem.chat.core.avatarUri : ""
                    secured: mainItem.chat !== null && mainItem.chat.core.isSecured
                }
                Text {
                    objectName: "chatTitle"
                    // Its natural width, narrower when the row has no room for it.
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    text: mainItem.chat ? mainItem.chat.core.title : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.NoWrap
                    color: DefaultStyle.main2_600
                    maximumLineCount: 1
                    font.pixelSize: Typography.h4.pixelSize
                    font.weight: 400
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }
        content: Item {
            objectName: "chatContent"
        }
    }
}
