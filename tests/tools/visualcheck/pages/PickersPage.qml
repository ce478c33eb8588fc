import QtQuick
import QtQuick.Layouts
import Vorlane

// The new-call picker (group button, dial-pad button, favourites, contacts and suggestions) beside the group form
// with a named group and two chosen participants.
Rectangle {
    id: page

    readonly property bool ready: !creation.contactList.loading && creation.contactList.favoritesList.count >= 2
                                  && creation.contactList.suggestionsList.count >= 3
                                  && !group.addParticipantsLayout.contactList.loading
                                  && group.addParticipantsLayout.contactList.favoritesList.count >= 2
                                  && group.addParticipantsLayout.contactList.contactsList.count >= 3
                                  && group.addParticipantsLayout.participantList.count === 2

    color: DefaultStyle.grey_0

    NumericPadPopup {
        id: numPad
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 40

        CreationFormLayout {
            id: creation
            objectName: "creationForm"
            Layout.preferredWidth: 420
            Layout.maximumWidth: 420
            Layout.fillHeight: true
            startGroupButtonText: "Group call"
            numPadPopup: numPad
        }

        GroupCreationFormLayout {
            id: group
            objectName: "groupCreationForm"
            Layout.preferredWidth: 420
            Layout.maximumWidth: 420
            Layout.fillHeight: true
            formTitle: "Group call"
            createGroupButtonText: "Start"
            addParticipantsLayout.selectedParticipants: ["sip:anna.berg@tolvar.test", "sip:hotline@tolvar.test"]
            groupName.initialText: "Kundenbetreuung Nordrhein-Westfalen, Wochenbesprechung Außendienst"
        }
    }
}
