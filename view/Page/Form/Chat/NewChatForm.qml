import QtQuick
import Vorlane

// The picker of whom to write to: the contact picker with an entry that starts a group conversation.
CreationFormLayout {
    //: "New group"
    startGroupButtonText: qsTr("chat_start_group_chat_title")
}
