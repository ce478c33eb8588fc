import QtQuick
import QtQuick.Controls.Basic as Control
import Vorlane
import VorlaneScripts

// The editor of an account's custom status, bounded by the account's limit: a change that would pass it is undone
// whole, a paste as much as a typed character. Save writes the note and says so with `isSet`.
Column {
    id: mainItem

    property AccountGui accountGui
    readonly property int maximum: accountGui ? accountGui.core.maxPresenceNoteSize : 0
    property string lastAccepted: ""

    signal isSet

    anchors.centerIn: parent
    spacing: Utils.getSizeWithScreenRatio(20)

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        //: "Set a custom status message"
        text: qsTr("contact_presence_button_set_custom_status_title")
        color: DefaultStyle.main2_600
        font: Typography.p2
    }
    Rectangle {
        width: mainItem.width
        height: Utils.getSizeWithScreenRatio(150)
        color: "transparent"
        border.width: Utils.getSizeWithScreenRatio(1)
        border.color: DefaultStyle.main1_500_main
        radius: Utils.getSizeWithScreenRatio(8)

        Control.TextArea {
            id: editor
            objectName: "noteEditor"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: counter.top
            anchors.margins: Utils.getSizeWithScreenRatio(10)
            padding: 0
            background: null
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            color: DefaultStyle.main2_500_main
            font: Typography.p1
            Component.onCompleted: {
                text = mainItem.accountGui ? mainItem.accountGui.core.presenceNote : ""
                mainItem.lastAccepted = text
            }
            onTextChanged: {
                if (text.length > mainItem.maximum) {
                    text = mainItem.lastAccepted
                    cursorPosition = text.length
                } else {
                    mainItem.lastAccepted = text
                }
            }
        }
        Text {
            id: counter
            objectName: "noteCounter"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: Utils.getSizeWithScreenRatio(10)
            text: editor.text.length + " / " + mainItem.maximum
            color: DefaultStyle.main2_400
            font: Typography.p1
        }
    }
    Item {
        width: mainItem.width
        height: saveButton.height
        SmallButton {
            id: saveButton
            objectName: "saveNoteButton"
            anchors.right: parent.right
            enabled: editor.text.length > 0
            style: ButtonStyle.secondary
            //: "Save"
            text: qsTr("contact_presence_button_save_custom_status")
            onClicked: {
                mainItem.accountGui.core.presenceNote = editor.text
                mainItem.isSet()
            }
        }
    }
}
