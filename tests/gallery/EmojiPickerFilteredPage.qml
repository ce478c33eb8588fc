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
        // The keyboard walk of the gallery starts before the first control, not in the search field.
        focusSearch: false
        tone: 3
    }

    Component.onCompleted: {
        picker.showFor("no such message")
        picker.searchText = "hand"
    }
}
