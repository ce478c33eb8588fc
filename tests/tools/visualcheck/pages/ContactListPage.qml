import QtQuick
import QtQuick.Layouts
import Vorlane

// The contact list with its three sections (favourites, contacts, suggestions from the call history) and a
// highlighted contact, beside the participant picker with three chosen participants.
Rectangle {
    id: page

    // Both searches have ended and the picker's cells are laid out.
    readonly property bool ready: !contactList.loading && contactList.suggestionsList.count >= 3
                                  && contactList.favoritesList.count >= 2 && !picker.contactList.loading
                                  && picker.participantList.count === 3 && contactList.highlightedContact !== null

    function highlightCarla() {
        contactList.selectContact("sip:carla@tolvar.test")
    }

    color: DefaultStyle.grey_0

    // Each result set clears the highlight: one contact is highlighted again after each.
    Connections {
        target: contactList.mainModel
        function onResultsProcessed() {
            Qt.callLater(page.highlightCarla) // qmllint disable
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 40

        ColumnLayout {
            Layout.preferredWidth: 420
            Layout.maximumWidth: 420
            Layout.fillHeight: true
            spacing: 10

            SearchBar {
                id: searchBar
                Layout.fillWidth: true
                Layout.rightMargin: 28
                placeholderText: "Find contacts"
            }
            AllContactListView {
                id: contactList
                objectName: "contactList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                itemsRightMargin: 28
                searchBarText: searchBar.text
            }
        }

        AddParticipantsForm {
            id: picker
            objectName: "participantPicker"
            Layout.preferredWidth: 420
            Layout.maximumWidth: 420
            Layout.fillHeight: true
            selectedParticipants: ["sip:anna.berg@tolvar.test",
                "sip:brigitte.schneider-hohenzollern.von.weissenfels-langenau@kundenbetreuung.tolvar.test",
                "sip:hotline@tolvar.test"]
        }
    }
}
