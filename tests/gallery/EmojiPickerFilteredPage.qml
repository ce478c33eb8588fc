import QtQuick
import Vorlane

// Gallery page of the business emoji picker on a message without reactions: a search for hands in the medium
// skin tone, every cell disabled.
Item {
    id: page

    implicitWidth: 520
    implicitHeight: 600

    TolvarEmojiPicker {
        id: picker
        tone: 3
    }

    Component.onCompleted: {
        picker.showFor("no such message")
        picker.searchText = "hand"
    }
}
