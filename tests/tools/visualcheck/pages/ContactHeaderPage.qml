import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Vorlane

// The contact header of the seeded contact at both arrangements: wide with the note on its strip, narrow with the
// note in the banner column and the button below.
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

    QuietTimer {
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

        Rectangle {
            Layout.preferredWidth: 900
            Layout.fillHeight: true
            color: DefaultStyle.grey_0
            ContactLayout {
                objectName: "wideHeader"
                anchors.fill: parent
                contact: page.contact
                button.text: "Bearbeiten"
            }
        }
        Rectangle {
            Layout.fillWidth: true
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
}
