import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Vorlane

// The contact header of the seeded contact at both arrangements, wide with the note on its strip and narrow with
// the note in the banner column, beside the contact editor on that contact.
Rectangle {
    id: page

    readonly property var lookup: UtilsCpp.findFriendByAddress("sip:jonas@tolvar.test")
    readonly property var contact: lookup && lookup.value ? lookup.value : null
    readonly property bool ready: contact !== null && settled.done

    color: DefaultStyle.grey_200

    // The note the contact published.
    onContactChanged: {
        if (contact)
            contact.core.presenceNote = "Diese Woche im Homeoffice, ab Montag wieder im Büro in der Hafenstraße."
    }

    Timer {
        id: settled
        property bool done: false
        running: page.contact !== null
        interval: 1500
        onTriggered: done = true
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        ColumnLayout {
            Layout.fillHeight: true
            Layout.preferredWidth: 900
            spacing: 16
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 420
                color: DefaultStyle.grey_0
                ContactLayout {
                    objectName: "wideHeader"
                    anchors.fill: parent
                    contact: page.contact
                    button.text: "Bearbeiten"
                }
            }
            Rectangle {
                Layout.preferredWidth: 560
                Layout.fillHeight: true
                color: DefaultStyle.grey_0
                ContactLayout {
                    objectName: "narrowHeader"
                    anchors.fill: parent
                    contact: page.contact
                    button.text: "Bearbeiten"
                }
            }
        }
        // Made with its contact, as the contacts tab makes it: the fields take their texts when made.
        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: page.contact !== null
            sourceComponent: ContactEdition {
                contact: page.contact
            }
        }
    }
}
