import QtQuick
import Vorlane

// Gallery page of the business emoji picker choosing a reaction to a social message that takes one.
Item {
    id: page

    implicitWidth: 520
    implicitHeight: 600

    QtObject {
        id: social

        property KeyedRowModel messageModel: KeyedRowModel {
            rows: [{id: 101, text: "Hi"}]
        }
        property var pageState: ({actionBusy: false})

        function canReact(message) {
            return message.id === 101
        }
    }

    TolvarEmojiPicker {
        id: picker
        // The keyboard walk of the gallery starts before the first control, not in the search field.
        focusSearch: false
        reactionService: social
        socialReaction: true
    }

    Component.onCompleted: picker.showFor("101")
}
