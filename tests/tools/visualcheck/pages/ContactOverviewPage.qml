import QtQuick
import Vorlane

// The contacts tab over the seeded contacts with one contact's details on the right; the list pane keeps to the
// reading direction's start (the right when mirrored).
Rectangle {
    id: root

    readonly property bool ready: page.selectedContact !== null && page.rightPanelStackView.depth === 1
                                  && !page.rightPanelStackView.busy && settled.done

    color: DefaultStyle.grey_0

    ImmediateTransitions {
        stacks: [page.rightPanelStackView]
    }

    // Opens the contact once the list shows the contacts, as the tab does for an address.
    Timer {
        interval: 20
        running: page.initialFriendToDisplay === "" && page.selectedContact === null
        repeat: true
        onTriggered: {
            if (!page.contactList.loading && page.contactList.haveContacts)
                page.initialFriendToDisplay = "sip:jonas@tolvar.test"
        }
    }

    QuietTimer {
        id: settled
        property bool done: false
        running: page.selectedContact !== null
        interval: 2000
        onTriggered: done = true
    }

    ContactPage {
        id: page
        anchors.fill: parent
    }
}
