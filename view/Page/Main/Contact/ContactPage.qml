import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The Contacts tab: the contact list on the left, a contact's detail or the contact editor on the right.
AbstractMainPage {
    id: mainItem

    // An address to select; kept until the list has a contact with it.
    property string initialFriendToDisplay
    // The contact being created in the editor: given name, family name and address; null while no editor is open.
    property var editedContact: null

    function createContact(name, address) {
        if (editedContact !== null)
            return
        editedContact = {
            "givenName": UtilsCpp.getGivenNameFromFullName(name),
            "familyName": UtilsCpp.getFamilyNameFromFullName(name),
            "address": address
        }
    }

    objectName: "contactPage"
    emptyListText: qsTr("contacts_list_empty")
    noItemButtonText: qsTr("contacts_add")
    newItemIconSource: AppIcons.plusCircle
    showDefaultItem: rightPanelStackView.depth === 0 && editedContact === null
    onNoItemButtonPressed: createContact("", "")
    onVisibleChanged: {
        if (!visible) {
            rightPanelStackView.clear()
            editedContact = null
        }
    }

    leftPanelContent: Text {
        objectName: "contactPageTitle"
        Layout.fillWidth: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(45)
        Layout.topMargin: Utils.getSizeWithScreenRatio(20)
        text: qsTr("contacts_title")
        font.pixelSize: Typography.h2.pixelSize
        font.weight: Typography.h2.weight
    }
}
