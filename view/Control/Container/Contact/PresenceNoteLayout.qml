import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The note a contact published with its presence, in a rounded box under a title.
Rectangle {
    id: mainItem

    property FriendGui friendGui

    color: DefaultStyle.grey_0
    radius: Utils.getSizeWithScreenRatio(20)
    border.width: Utils.getSizeWithScreenRatio(2)
    border.color: DefaultStyle.main2_200

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: Utils.getSizeWithScreenRatio(16)
        anchors.rightMargin: Utils.getSizeWithScreenRatio(16)
        spacing: Utils.getSizeWithScreenRatio(8)

        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(6)
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(17)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(17)
                fillMode: Image.PreserveAspectFit
                imageSource: AppIcons.presenceNote
                colorizationColor: DefaultStyle.main2_600
            }
            Text {
                objectName: "presenceNoteTitle"
                //: "Custom message"
                text: qsTr("contact_presence_note_title")
                font: Typography.p2
                color: DefaultStyle.main2_600
            }
        }
        // Remote text: shown as it is, never as markup.
        Text {
            objectName: "presenceNoteText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: mainItem.friendGui ? mainItem.friendGui.core.presenceNote : ""
            textFormat: Text.PlainText
            font: Typography.p3
            color: DefaultStyle.main2_500_main
            wrapMode: Text.Wrap
        }
    }
}
