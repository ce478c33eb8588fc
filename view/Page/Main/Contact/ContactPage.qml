pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// The Contacts tab: the contacts, favourites first, with a search and an add button on the left; on the right a
// stack whose bottom is the selected contact's details, with the contact editor or the shared files above it.
// Items of the stack are told apart by their object names.
AbstractMainPage {
    id: mainItem

    property FriendGui selectedContact: null
    // An address to select; kept until the list has a contact with it.
    property string initialFriendToDisplay
    readonly property bool editorOnTop: !!rightPanelStackView.currentItem
                                        && rightPanelStackView.currentItem.objectName === "contactEdition"
    readonly property bool leftPanelEnabled: !editorOnTop
    readonly property alias contactList: contactList
    readonly property alias searchBar: searchBar
    readonly property alias createContactButton: createContactButton
    readonly property alias verifyDevicePopup: verifyDevicePopup
    readonly property alias trustInfoDialog: trustInfoDialog
    readonly property Component contactSharedFilesComponent: contactSharedFiles
    // The contact made by createContact, released when its editor goes.
    property FriendGui createdContact: null

    function goToContactDetails(focusEditButton) {
        const stack = rightPanelStackView
        if (!selectedContact) {
            stack.clear()
            return
        }
        const bottom = stack.depth > 0 ? stack.get(0, Control.StackView.ForceLoad) : null
        if (bottom && bottom.objectName === "contactDetail") {
            stack.pop(bottom, Control.StackView.Immediate)
        } else if (stack.depth > 0) {
            stack.replace(bottom, contactDetail, {}, Control.StackView.Immediate)
            stack.pop(null, Control.StackView.Immediate)
        } else {
            stack.push(contactDetail, {}, Control.StackView.Immediate)
        }
        if (focusEditButton)
            stack.get(0).focusEditButton()
    }

    function createContact(name, address) {
        if (editorOnTop)
            return
        const contact = newContactComponent.createObject(mainItem) as FriendGui
        contact.core.givenName = UtilsCpp.getGivenNameFromFullName(name)
        contact.core.familyName = UtilsCpp.getFamilyNameFromFullName(name)
        contact.core.appendAddress(address)
        releaseCreatedContact()
        createdContact = contact
        rightPanelStackView.push(contactEdition, {
                                     "contact": contact,
                                     //: "New contact"
                                     "title": qsTr("contact_new_title"),
                                     //: "Create"
                                     "saveButtonText": qsTr("create")
                                 })
    }

    function editContact(friendGui) {
        if (!friendGui)
            return
        rightPanelStackView.push(contactEdition, {
                                     "contact": friendGui,
                                     //: "Edit contact"
                                     "title": qsTr("contact_edit_title"),
                                     "saveButtonText": qsTr("save")
                                 })
    }

    function deleteContact(contact) {
        if (!contact || !contact.core)
            return
        const core = contact.core
        const name = core.fullName
        //: "Delete %1?"
        Navigation.confirm(qsTr("contact_dialog_delete_title").arg(name),
                           //: "This contact will be permanently deleted."
                           qsTr("contact_dialog_delete_message"), "", confirmed => {
                               if (!confirmed)
                                   return
                               mainItem.announceRemoval(core, name)
                               core.remove()
                               contactList.resetSelections()
                           }, mainItem)
    }

    // The notice follows the library's report that the contact is gone, not the request.
    function announceRemoval(core, name) {
        const handler = () => {
            core.removed.disconnect(handler)
            //: "Contact deleted", "%1 has been deleted"
            Navigation.showInformation(qsTr("contact_deleted_toast"),
                                       qsTr("contact_deleted_message").arg(Utils.unscapeHtml(name)), true, mainItem)
        }
        core.removed.connect(handler)
    }

    function forceActiveFocus(reason) {
        createContactButton.forceActiveFocus(reason === undefined ? Qt.OtherFocusReason : reason)
    }

    function trySelectInitialFriend() {
        const address = initialFriendToDisplay
        if (address.length === 0)
            return
        if (contactList.selectContact(address) !== -1)
            initialFriendToDisplay = ""
        else
            console.warn("Abstract not selected yet: " + address)
    }

    // An editor that goes without saving leaves a stored contact as it was stored.
    function dropEditor() {
        const editor = editorOnTop ? rightPanelStackView.currentItem as ContactEdition : null
        const core = editor && editor.contact ? editor.contact.core : null
        if (core && core.isStored && !core.isSaved)
            core.undo()
    }

    function releaseCreatedContact() {
        if (createdContact) {
            createdContact.destroy()
            createdContact = null
        }
    }

    function editionClosed(editor, redirectAddress) {
        // A dropped editor lives on until the stack deletes it: its late reports change nothing.
        if (editor !== rightPanelStackView.currentItem)
            return
        goToContactDetails(true)
        if (editor.contact === createdContact)
            releaseCreatedContact()
        if (redirectAddress && redirectAddress.length > 0)
            initialFriendToDisplay = redirectAddress
    }

    objectName: "contactPage"
    //: "Add a contact"
    noItemButtonText: qsTr("contacts_add")
    //: "No contact at the moment"
    emptyListText: qsTr("contacts_list_empty")
    newItemIconSource: AppIcons.plusCircle
    showDefaultItem: rightPanelStackView.depth === 0 && !contactList.haveContacts && searchBar.text.length === 0
    onNoItemButtonPressed: createContact("", "")
    onSelectedContactChanged: {
        if (editorOnTop)
            return
        console.info("selected contact changed, go to contact details")
        goToContactDetails(false)
    }
    onInitialFriendToDisplayChanged: trySelectInitialFriend()
    onVisibleChanged: {
        if (visible)
            return
        dropEditor()
        rightPanelStackView.clear()
        releaseCreatedContact()
        contactList.resetSelections()
    }

    leftPanelContent: FocusScope {
        objectName: "contactPageLeftPanel"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(45)

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            RowLayout {
                objectName: "titleRow"
                Layout.fillWidth: true
                Layout.fillHeight: false
                Layout.rightMargin: Utils.getSizeWithScreenRatio(39)
                spacing: Utils.getSizeWithScreenRatio(16)

                Text {
                    objectName: "contactPageTitle"
                    Layout.fillWidth: true
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    //: "Contacts"
                    text: qsTr("bottom_navigation_contacts_label")
                    color: DefaultStyle.main2_700
                    font.pixelSize: Typography.h2.pixelSize
                    font.weight: Typography.h2.weight
                    horizontalAlignment: Text.AlignLeft
                }
                Button {
                    id: createContactButton
                    objectName: "createContactButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(28)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
                    visible: !mainItem.editorOnTop
                    focus: true
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.plusCircle
                    icon.width: Utils.getSizeWithScreenRatio(28)
                    icon.height: Utils.getSizeWithScreenRatio(28)
                    //: "Create new contact"
                    Accessible.name: qsTr("create_contact_accessible_name")
                    KeyNavigation.down: searchBar
                    onClicked: mainItem.createContact("", "")
                }
            }

            ColumnLayout {
                objectName: "contactListColumn"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(18)
                enabled: mainItem.leftPanelEnabled
                spacing: Utils.getSizeWithScreenRatio(18)

                SearchBar {
                    id: searchBar
                    objectName: "contactSearchBar"
                    Layout.fillWidth: true
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(39)
                    //: "Find contact"
                    placeholderText: qsTr("search_bar_look_for_contact_text")
                    visible: contactList.haveContacts || text.length > 0
                    KeyNavigation.up: createContactButton
                    KeyNavigation.down: contactList
                }
                Text {
                    objectName: "contactListEmptyText"
                    Layout.fillWidth: true
                    Layout.topMargin: Utils.getSizeWithScreenRatio(137)
                    visible: !contactList.loading && !contactList.haveContacts
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    //: "No result…", "No contact at the moment"
                    text: searchBar.text.length > 0 ? qsTr("list_filter_no_result_found") : qsTr("contact_list_empty")
                    font.pixelSize: Typography.h4.pixelSize
                    font.weight: Typography.h4.weight
                }
                AllContactListView {
                    id: contactList
                    objectName: "contactList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    searchBarText: searchBar.text
                    hideSuggestions: true
                    sourceFlags: VorlaneEnums.MagicSearchSource.Friends
                                 | VorlaneEnums.MagicSearchSource.FavoriteFriends
                                 | VorlaneEnums.MagicSearchSource.LdapServers
                                 | VorlaneEnums.MagicSearchSource.RemoteCardDAV
                    onHighlightedContactChanged: mainItem.selectedContact = highlightedContact
                    onContactDeletionRequested: contact => mainItem.deleteContact(contact)
                    onLoadingChanged: {
                        if (!loading && mainItem.initialFriendToDisplay.length > 0)
                            Utils.callLater(mainItem, mainItem.trySelectInitialFriend)
                    }
                    // A contact saved meanwhile joins the list without a new search.
                    onCountChanged: {
                        if (!loading && mainItem.initialFriendToDisplay.length > 0)
                            Utils.callLater(mainItem, mainItem.trySelectInitialFriend)
                    }
                }
            }
        }
    }

    Component {
        id: newContactComponent
        FriendGui {}
    }
    Component {
        id: contactDetail
        ContactDetail {
            page: mainItem
        }
    }
    Component {
        id: contactEdition
        ContactEdition {
            id: editor
            objectName: "contactEdition"
            onCloseEdition: redirectAddress => mainItem.editionClosed(editor, redirectAddress)
        }
    }
    Component {
        id: contactSharedFiles
        ContactSharedFiles {
            contact: mainItem.selectedContact
            onClose: mainItem.rightPanelStackView.pop()
        }
    }

    // Asked before a verification call, unless the user said not to.
    Dialog {
        id: verifyDevicePopup
        objectName: "verifyDevicePopup"

        property string deviceName
        property string deviceAddress

        parent: mainItem
        width: Utils.getSizeWithScreenRatio(637)
        leftPadding: Utils.getSizeWithScreenRatio(30)
        rightPadding: Utils.getSizeWithScreenRatio(30)
        topPadding: Utils.getSizeWithScreenRatio(30)
        bottomPadding: Utils.getSizeWithScreenRatio(30)
        //: "Increase trust level"
        title: qsTr("contact_dialog_devices_trust_popup_title")
        //: "To increase trust level you must call your contact's devices and validate a code.\nYou are about to call "%1" do you want to continue?"
        text: qsTr("contact_dialog_devices_trust_popup_message").arg(deviceName)
        onAboutToHide: neverDisplayAgainCheckbox.checked = false
        buttons: [
            RowLayout {
                objectName: "verifyButtonsRow"
                Layout.preferredWidth: verifyDevicePopup.availableWidth
                spacing: Utils.getSizeWithScreenRatio(15)

                CheckBox {
                    id: neverDisplayAgainCheckbox
                    objectName: "neverDisplayAgainCheckbox"
                }
                Text {
                    objectName: "neverDisplayAgainText"
                    //: "Do not show again"
                    text: qsTr("popup_do_not_show_again")
                    font.pixelSize: Utils.getSizeWithScreenRatio(14)
                    MouseArea {
                        anchors.fill: parent
                        onClicked: neverDisplayAgainCheckbox.toggle()
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                BigButton {
                    objectName: "verifyCancelButton"
                    style: ButtonStyle.secondary
                    //: "Cancel"
                    text: qsTr("cancel")
                    onClicked: verifyDevicePopup.close()
                }
                BigButton {
                    objectName: "verifyCallButton"
                    style: ButtonStyle.main
                    //: "Call"
                    text: qsTr("dialog_call")
                    onClicked: {
                        SettingsCpp.setDisplayDeviceCheckConfirmation(!neverDisplayAgainCheckbox.checked)
                        UtilsCpp.createCall(verifyDevicePopup.deviceAddress, {}, VorlaneEnums.MediaEncryption.Zrtp)
                        verifyDevicePopup.close()
                    }
                }
            }
        ]
    }

    // What the trust level means.
    Dialog {
        id: trustInfoDialog
        objectName: "trustInfoDialog"

        parent: mainItem
        width: Utils.getSizeWithScreenRatio(637)
        //: "Trust level"
        title: qsTr("contact_dialog_devices_trust_help_title")
        //: "Verify your contact's devices to confirm that your communications will be secure and uncompromised. When all are verified, you will reach the maximum trust level."
        text: qsTr("contact_dialog_devices_trust_help_message")
        content: RowLayout {
            objectName: "trustIllustration"
            spacing: Utils.getSizeWithScreenRatio(50)
            Avatar {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                displayNameVal: "A C"
            }
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                imageSource: AppIcons.arrowRight
                colorizationColor: DefaultStyle.main2_600
            }
            Avatar {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                displayNameVal: "A C"
                secured: true
            }
        }
        buttons: [
            MediumButton {
                objectName: "trustInfoOkButton"
                style: ButtonStyle.main
                leftPadding: Utils.getSizeWithScreenRatio(30)
                rightPadding: Utils.getSizeWithScreenRatio(30)
                //: "Ok"
                text: qsTr("dialog_ok")
                onClicked: trustInfoDialog.close()
            }
        ]
    }
}
