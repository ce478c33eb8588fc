import QtQuick
import QtQuick.Layouts
import Vorlane

// The selection box of a conversation row of the social and live-chat lists: shown while the list selects
// conversations, ticked while the row's conversation is selected, and idle while a batch action runs.
ZarnithSelectionCheck {
    id: check

    required property ZarnithConversationSelection selection
    required property string key

    visible: selection.selecting
    checked: selection.selected.indexOf(key) >= 0
    enabled: selection.batch.busy !== true
    Layout.preferredWidth: 26
    Layout.preferredHeight: 28
    onClicked: selection.toggle(key)
}
