import QtQuick
import UtilsCpp
import Vorlane

// The contact editor on the seeded contact, scrolled to its addresses and numbers.
Rectangle {
    id: page

    readonly property var lookup: UtilsCpp.findFriendByAddress("sip:jonas@tolvar.test")
    readonly property var contact: lookup && lookup.value ? lookup.value : null
    readonly property bool ready: editor.item !== null && settled.done

    color: DefaultStyle.grey_200

    QuietTimer {
        id: settled
        property bool done: false
        running: editor.item !== null
        interval: 1500
        onTriggered: {
            // The form's end: the address rows, with their labels, and the numbers.
            const form = editor.item.form
            form.contentY = Math.max(0, form.contentHeight - form.height)
            done = true
        }
    }

    // Made with its contact, as the contacts tab makes it: the fields take their texts when made.
    Loader {
        id: editor
        anchors.fill: parent
        anchors.margins: 16
        active: page.contact !== null
        sourceComponent: ContactEdition {
            contact: page.contact // qmllint disable unqualified
        }
    }
}
