pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The strip above the composer: the banner of the message replied to or edited, and the files about to be sent,
// each with its remove button. Its close button asks the view to end the reply or edit and drop the files.
Control.Control {
    id: mainItem

    // The attached files.
    property ChatMessageContentProxy contents: null
    property bool replying: false
    property bool editing: false
    // The message replied to or edited.
    property ChatMessageGui composedMessage: null

    signal closeRequested

    visible: mainItem.contents !== null && mainItem.contents.count > 0 || mainItem.replying || mainItem.editing
    topPadding: Utils.getSizeWithScreenRatio(12)
    bottomPadding: Utils.getSizeWithScreenRatio(12)
    leftPadding: Utils.getSizeWithScreenRatio(19)
    rightPadding: Utils.getSizeWithScreenRatio(19)

    // A frame along the top edge and the upper third of the sides, open towards the composer.
    background: Item {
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
        anchors.topMargin: mainItem.topPadding
        anchors.rightMargin: mainItem.rightPadding
        style: ButtonStyle.noBackground
        icon.source: AppIcons.closeX
        Accessible.name: qsTr("chat_view_close_strip_accessible_name")
        onClicked: mainItem.closeRequested()
    }

    contentItem: stripColumn

    ColumnLayout {
        id: stripColumn
        spacing: Utils.getSizeWithScreenRatio(5)

        ColumnLayout {
            id: replyLayout
            objectName: "composingBanner"
            readonly property var targetCore: mainItem.composedMessage
                                               ? mainItem.composedMessage.core : null
            visible: targetCore !== null && (mainItem.replying || mainItem.editing)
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
                text: !mainItem.replying ? qsTr("conversation_editing_message_title")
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
