import QtQuick
import Vorlane

// Gallery page of the business emoji picker choosing text for a composer, with a search that matches nothing.
Item {
    id: page

    implicitWidth: 520
    implicitHeight: 600

    TolvarEmojiPicker {
        id: picker
        // The keyboard walk of the gallery starts before the first control, not in the search field.
        focusSearch: false
    }

    Component.onCompleted: {
        picker.showFor("")
        picker.searchText = "no emoji has this name"
    }
}
