import QtQuick
import Vorlane

// Gallery page of the selection bar's delete confirmation, open over its window for three conversations.
Item {
    id: page

    implicitWidth: 520
    implicitHeight: 260

    // Only its confirmation is shown.
    ZarnithConversationSelection {
        id: bar
        visible: false
        ids: ["1", "2", "3"]
        selecting: true
        selected: ["1", "2", "3"]
    }

    Component.onCompleted: bar.confirmDelete()
}
