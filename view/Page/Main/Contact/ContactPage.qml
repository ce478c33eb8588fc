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
    // The contact being created in the editor, while one is open.
    property bool editorOpen: false
    property string editedGivenName
    property string editedFamilyName
    property string editedAddress

    function createContact(name, address) {
        if (editorOpen)
            return
        editedGivenName = UtilsCpp.getGivenNameFromFullName(name)
        editedFamilyName = UtilsCpp.getFamilyNameFromFullName(name)
        editedAddress = address
        editorOpen = true
    }

    objectName: "contactPage"
    emptyListText: qsTr("contacts_list_empty")
    noItemButtonText: qsTr("contacts_add")
    newItemIconSource: AppIcons.plusCircle
    showDefaultItem: rightPanelStackView.depth === 0 && !editorOpen
    onNoItemButtonPressed: createContact("", "")
    onVisibleChanged: {
        if (!visible) {
            rightPanelStackView.clear()
            editorOpen = false
        }
    }

    leftPanelContent: Text {
        objectName: "contactPageTitle"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(45)
        Layout.topMargin: Utils.getSizeWithScreenRatio(20)
        text: qsTr("contacts_title")
        font.pixelSize: Typography.h2.pixelSize
        font.weight: Typography.h2.weight
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignTop
    }
}
