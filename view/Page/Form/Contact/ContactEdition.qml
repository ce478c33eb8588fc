pragma ComponentBehavior: Bound
import QtCore
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Dialogs
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// Creates a contact or changes a stored one in place: picture, names, company, job, SIP addresses and phone
// numbers. Every field writes into the contact object; Save asks it to store itself and the edit ends when it
// reports that it is saved; closing with changes asks before the object drops them.
MainRightPanel {
    id: mainItem

    property FriendGui contact: null
    readonly property var contactCore: contact ? contact.core : null
    //: "Edit contact"
    property string title: qsTr("contact_editor_title")
    //: "Save"
    property string saveButtonText: qsTr("save")
    readonly property alias saveDelay: saveDelay
    readonly property alias contactLayout: contactLayout
    readonly property alias form: editionLayout
    // A new address handed to the contact: the field keeps it until taken, and with the reason when refused.
    property string pendingAddress: ""

    signal closeEdition(var redirectAddress)

    // The banner's picture buttons.
    component PictureButton: IconLabelButton {
        textSize: Typography.h4.pixelSize
        textWeight: Typography.h4.weight
        textColor: DefaultStyle.main2_700
        hoveredTextColor: DefaultStyle.main2_800
        pressedTextColor: DefaultStyle.main2_900
    }

    function close() {
        if (!contactCore || contactCore.isSaved) {
            closeEdition("")
            return
        }
        const core = contactCore
        //: "Changes will be discarded. Do you wish to continue?"
        Navigation.confirm("", qsTr("contact_editor_dialog_cancel_change_message"), "", confirmed => {
                               if (!confirmed)
                                   return
                               core.undo()
                               mainItem.closeEdition("")
                           }, mainItem)
    }

    // The checks of a save, then the save itself.
    function checkAndSave() {
        if (!contactCore)
            return
        if (contactCore.givenName.length === 0 && contactCore.organization.length === 0) {
            //: "Please enter a first name or a company name"
            givenNameItem.errorMessage = qsTr("contact_editor_mandatory_first_name_or_company_not_filled")
            return
        }
        if (addressRows.count === 0 && phoneRows.count === 0) {
            //: "Please enter a SIP address or phone number"
            addressesErrorText.text = qsTr("contact_editor_mandatory_address_or_number_not_filled")
            return
        }
        contactCore.save()
    }

    // Scrolls the form so that the item is visible.
    function ensureVisible(item) {
        Utils.ensureVisibleY(item, editionLayout)
    }

    // After a new row was committed: the next move of the new-row field (pushed down by the row) shows it.
    function ensureVisibleOnce() {
        const handler = item => {
            editionLayout.ensureVisibleRequested.disconnect(handler)
            mainItem.ensureVisible(item)
        }
        editionLayout.ensureVisibleRequested.connect(handler)
    }

    // A copy of the chosen file becomes the picture; a file that gives no copy changes nothing.
    function choosePicture(fileUrl) {
        const picture = UtilsCpp.createAvatar(fileUrl)
        if (picture.length > 0 && contactCore)
            contactCore.pictureUri = picture
    }

    function moveFocus(item, down) {
        if (item)
            item.forceActiveFocus(down ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    // The text field of a row of a repeater, null without that row.
    function rowField(rows, index) {
        const row = index >= 0 && index < rows.count ? rows.itemAt(index) : null
        return row ? row.field : null
    }

    function lastRowField(rows, otherwise) { return rows.count > 0 ? rowField(rows, rows.count - 1) : otherwise }

    panelColor: DefaultStyle.grey_0

    Connections {
        target: mainItem.contactCore
        function onIsSavedChanged() {
            if (mainItem.contactCore.isSaved)
                mainItem.closeEdition(mainItem.contactCore.defaultFullAddress)
        }
        function onAddressChanged() {
            if (mainItem.pendingAddress !== "" && newAddressTextField.text === mainItem.pendingAddress)
                newAddressTextField.clear()
            mainItem.pendingAddress = ""
        }
        function onAddressRefused(address, reason) {
            if (address === mainItem.pendingAddress)
                addressesErrorText.text = reason
            mainItem.pendingAddress = ""
        }
    }

    Timer {
        id: saveDelay
        objectName: "saveDelay"
        interval: 200
        onTriggered: mainItem.checkAndSave()
    }

    FileDialog {
        id: fileDialog
        objectName: "pictureDialog"
        fileMode: FileDialog.OpenFile
        currentFolder: StandardPaths.standardLocations(StandardPaths.PicturesLocation)[0]
        onAccepted: mainItem.choosePicture(selectedFile)
    }

    headerContentItem: RowLayout {
        Text {
            objectName: "editionTitle"
            text: mainItem.title
            font.pixelSize: Utils.getSizeWithScreenRatio(20)
            font.weight: Typography.h4.weight
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "closeEditionButton"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
            style: ButtonStyle.noBackground
            icon.source: AppIcons.closeX
            icon.width: Utils.getSizeWithScreenRatio(24)
            icon.height: Utils.getSizeWithScreenRatio(24)
            //: "Close %1"
            Accessible.name: qsTr("close_accessible_name").arg(mainItem.title)
            onClicked: mainItem.close()
        }
    }

    content: ContactLayout {
        id: contactLayout
        anchors.fill: parent
        contact: mainItem.contact
        button.text: mainItem.saveButtonText
        button.objectName: "saveButton"
        button.KeyNavigation.up: phoneNumberInputTextField
        button.onClicked: {
            contactLayout.button.forceActiveFocus()
            saveDelay.restart()
        }

        bannerContent: [
            PictureButton {
                id: addPictureButton
                objectName: "addPictureButton"
                visible: !mainItem.contactCore || mainItem.contactCore.pictureUri.length === 0
                icon.source: AppIcons.camera
                //: "Add an image"
                text: qsTr("contact_editor_add_image_label")
                KeyNavigation.down: givenNameEdit
                onClicked: fileDialog.open()
            },
            RowLayout {
                objectName: "pictureButtons"
                visible: !addPictureButton.visible
                spacing: Utils.getSizeWithScreenRatio(32)
                PictureButton {
                    id: editButton
                    objectName: "editPictureButton"
                    icon.source: AppIcons.pencil
                    //: "Edit"
                    text: qsTr("contact_details_edit")
                    //: "Edit contact image"
                    Accessible.name: qsTr("edit_contact_image_accessible_name")
                    KeyNavigation.right: removeButton
                    KeyNavigation.down: givenNameEdit
                    onClicked: fileDialog.open()
                }
                PictureButton {
                    id: removeButton
                    objectName: "removePictureButton"
                    icon.source: AppIcons.trashCan
                    //: "Delete"
                    text: qsTr("contact_details_delete")
                    //: "Delete contact image"
                    Accessible.name: qsTr("delete_contact_image_accessible_name")
                    KeyNavigation.left: editButton
                    KeyNavigation.down: givenNameEdit
                    onClicked: mainItem.contactCore.pictureUri = ""
                }
            },
            Item {
                Layout.fillWidth: true
            }
        ]

        content: Item {
            Flickable {
                id: editionLayout
                objectName: "editionLayout"
                anchors.fill: parent

                signal ensureVisibleRequested(Item item)

                contentWidth: width
                contentHeight: formColumn.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Control.ScrollBar.vertical: formScrollBar

                // A click beside the fields ends the edit of the one being typed in.
                MouseArea {
                    anchors.fill: parent
                    z: -1
                    onPressed: editionLayout.forceActiveFocus()
                }

                ColumnLayout {
                    id: formColumn
                    objectName: "formColumn"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(Utils.getSizeWithScreenRatio(421), editionLayout.width)
                    spacing: Utils.getSizeWithScreenRatio(20)

                    FormItemLayout {
                        id: givenNameItem
                        objectName: "givenNameItem"
                        Layout.fillWidth: true
                        //: "First name"
                        label: qsTr("contact_editor_first_name")
                        enableErrorText: true
                        contentItem: TextField {
                            id: givenNameEdit
                            objectName: "givenNameEdit"
                            width: givenNameItem.width
                            initialText: mainItem.contactCore ? mainItem.contactCore.givenName : ""
                            backgroundColor: DefaultStyle.grey_0
                            backgroundBorderColor: givenNameItem.errorMessage.length > 0 ? DefaultStyle.danger_500_main
                                                                                           : DefaultStyle.grey_200
                            Accessible.name: givenNameItem.label
                            onTextEdited: mainItem.contactCore.givenName = text
                            Keys.onUpPressed: event => {
                                mainItem.moveFocus(editButton.visible ? editButton : addPictureButton, false)
                                event.accepted = true
                            }
                            Keys.onDownPressed: event => {
                                mainItem.moveFocus(nameTextField, true)
                                event.accepted = true
                            }
                        }
                    }
                    FormItemLayout {
                        id: familyNameItem
                        Layout.fillWidth: true
                        //: "Last name"
                        label: qsTr("contact_editor_last_name")
                        contentItem: TextField {
                            id: nameTextField
                            objectName: "nameTextField"
                            width: familyNameItem.width
                            initialText: mainItem.contactCore ? mainItem.contactCore.familyName : ""
                            backgroundColor: DefaultStyle.grey_0
                            Accessible.name: familyNameItem.label
                            onTextEdited: mainItem.contactCore.familyName = text
                            Keys.onUpPressed: event => {
                                mainItem.moveFocus(givenNameEdit, false)
                                event.accepted = true
                            }
                            Keys.onDownPressed: event => {
                                mainItem.moveFocus(companyTextField, true)
                                event.accepted = true
                            }
                        }
                    }
                    FormItemLayout {
                        id: companyItem
                        Layout.fillWidth: true
                        //: "Company"
                        label: qsTr("contact_editor_company")
                        contentItem: TextField {
                            id: companyTextField
                            objectName: "companyTextField"
                            width: companyItem.width
                            initialText: mainItem.contactCore ? mainItem.contactCore.organization : ""
                            backgroundColor: DefaultStyle.grey_0
                            Accessible.name: companyItem.label
                            onTextEdited: mainItem.contactCore.organization = text
                            Keys.onUpPressed: event => {
                                mainItem.moveFocus(nameTextField, false)
                                event.accepted = true
                            }
                            Keys.onDownPressed: event => {
                                mainItem.moveFocus(jobTextField, true)
                                event.accepted = true
                            }
                        }
                    }
                    FormItemLayout {
                        id: jobItem
                        Layout.fillWidth: true
                        //: "Job"
                        label: qsTr("contact_editor_job_title")
                        contentItem: TextField {
                            id: jobTextField
                            objectName: "jobTextField"
                            width: jobItem.width
                            initialText: mainItem.contactCore ? mainItem.contactCore.job : ""
                            backgroundColor: DefaultStyle.grey_0
                            Accessible.name: jobItem.label
                            onTextEdited: mainItem.contactCore.job = text
                            Keys.onUpPressed: event => {
                                mainItem.moveFocus(companyTextField, false)
                                event.accepted = true
                            }
                            Keys.onDownPressed: event => {
                                mainItem.moveFocus(addressRows.count > 0 ? mainItem.rowField(addressRows, 0)
                                                                         : newAddressTextField, true)
                                event.accepted = true
                            }
                        }
                    }

                    Repeater {
                        id: addressRows
                        objectName: "addressRows"
                        model: VariantList {
                            model: mainItem.contactCore ? mainItem.contactCore.addresses : []
                        }
                        delegate: FormItemLayout {
                            id: addressRow
                            required property var modelData
                            required property int index
                            readonly property alias field: addressField
                            // The text the row shows: the user part alone while addresses are hidden.
                            readonly property string shownText: SettingsCpp.hideSipAddresses
                                                                ? UtilsCpp.getUsername(modelData.address)
                                                                : modelData.address
                            function up() {
                                mainItem.moveFocus(index > 0 ? mainItem.rowField(addressRows, index - 1) : jobTextField,
                                                   false)
                            }
                            function down() {
                                mainItem.moveFocus(index < addressRows.count - 1
                                                   ? mainItem.rowField(addressRows, index + 1) : newAddressTextField, true)
                            }
                            objectName: "addressRow" + index
                            Layout.fillWidth: true
                            label: modelData.label
                            contentItem: RowLayout {
                                width: addressRow.width
                                spacing: Utils.getSizeWithScreenRatio(10)
                                TextField {
                                    id: addressField
                                    objectName: "addressField"
                                    Layout.fillWidth: true
                                    initialText: addressRow.shownText
                                    backgroundColor: DefaultStyle.grey_0
                                    //: "SIP address number %1"
                                    Accessible.name: qsTr("sip_address_number_accessible_name").arg(addressRow.index + 1)
                                    // Only a changed text is written: the shown user part alone would move another
                                    // domain's address to the default one.
                                    onEditingFinished: {
                                        if (text.length > 0 && text !== addressRow.shownText)
                                            mainItem.contactCore.setAddressAt(addressRow.index, "", text)
                                    }
                                    Keys.onUpPressed: event => {
                                        addressRow.up()
                                        event.accepted = true
                                    }
                                    Keys.onDownPressed: event => {
                                        addressRow.down()
                                        event.accepted = true
                                    }
                                    // Right past the end of the text reaches the remove button.
                                    Keys.onRightPressed: event => {
                                        event.accepted = cursorPosition === length
                                        if (event.accepted)
                                            removeAddressButton.forceActiveFocus(Qt.TabFocusReason)
                                    }
                                }
                                Button {
                                    id: removeAddressButton
                                    objectName: "removeAddressButton"
                                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                                    Layout.alignment: Qt.AlignVCenter
                                    style: ButtonStyle.noBackground
                                    icon.source: AppIcons.closeX
                                    icon.width: Utils.getSizeWithScreenRatio(24)
                                    icon.height: Utils.getSizeWithScreenRatio(24)
                                    //: "Remove SIP address %1"
                                    Accessible.name: qsTr("remove_sip_address_accessible_name").arg(addressField.text)
                                    KeyNavigation.left: addressField
                                    Keys.onUpPressed: event => {
                                        addressRow.up()
                                        event.accepted = true
                                    }
                                    Keys.onDownPressed: event => {
                                        addressRow.down()
                                        event.accepted = true
                                    }
                                    onClicked: mainItem.contactCore.removeAddress(addressRow.index)
                                }
                            }
                        }
                    }
                    FormItemLayout {
                        id: newAddressItem
                        objectName: "newAddressItem"
                        Layout.fillWidth: true
                        //: "SIP address"
                        label: qsTr("sip_address")
                        onYChanged: editionLayout.ensureVisibleRequested(newAddressItem)
                        contentItem: TextField {
                            id: newAddressTextField
                            objectName: "newAddressTextField"
                            width: newAddressItem.width
                            backgroundColor: DefaultStyle.grey_0
                            //: "New SIP address"
                            Accessible.name: qsTr("new_sip_address_accessible_name")
                            onEditingFinished: {
                                if (text.length === 0 || text === mainItem.pendingAddress)
                                    return
                                mainItem.pendingAddress = text
                                mainItem.contactCore.appendAddress(text)
                                mainItem.ensureVisibleOnce()
                            }
                            Keys.onUpPressed: event => {
                                mainItem.moveFocus(mainItem.lastRowField(addressRows, jobTextField), false)
                                event.accepted = true
                            }
                            Keys.onDownPressed: event => {
                                mainItem.moveFocus(phoneRows.count > 0 ? mainItem.rowField(phoneRows, 0)
                                                                       : phoneNumberInputTextField, true)
                                event.accepted = true
                            }
                        }
                    }

                    Repeater {
                        id: phoneRows
                        objectName: "phoneRows"
                        model: VariantList {
                            model: mainItem.contactCore ? mainItem.contactCore.phoneNumbers : []
                        }
                        delegate: FormItemLayout {
                            id: phoneRow
                            required property var modelData
                            required property int index
                            readonly property alias field: phoneField
                            function up() {
                                mainItem.moveFocus(index > 0 ? mainItem.rowField(phoneRows, index - 1)
                                                             : newAddressTextField, false)
                            }
                            function down() {
                                mainItem.moveFocus(index < phoneRows.count - 1 ? mainItem.rowField(phoneRows, index + 1)
                                                                               : phoneNumberInputTextField, true)
                            }
                            objectName: "phoneRow" + index
                            Layout.fillWidth: true
                            label: modelData.label
                            contentItem: RowLayout {
                                width: phoneRow.width
                                spacing: Utils.getSizeWithScreenRatio(10)
                                TextField {
                                    id: phoneField
                                    objectName: "phoneField"
                                    Layout.fillWidth: true
                                    initialText: phoneRow.modelData.address
                                    backgroundColor: DefaultStyle.grey_0
                                    //: "Phone number number %1"
                                    Accessible.name: qsTr("phone_number_number_accessible_name").arg(phoneRow.index + 1)
                                    onEditingFinished: {
                                        if (text.length > 0)
                                            mainItem.contactCore.setPhoneNumberAt(phoneRow.index, "", text)
                                    }
                                    Keys.onUpPressed: event => {
                                        phoneRow.up()
                                        event.accepted = true
                                    }
                                    Keys.onDownPressed: event => {
                                        phoneRow.down()
                                        event.accepted = true
                                    }
                                    // Right past the end of the text reaches the remove button.
                                    Keys.onRightPressed: event => {
                                        event.accepted = cursorPosition === length
                                        if (event.accepted)
                                            removePhoneButton.forceActiveFocus(Qt.TabFocusReason)
                                    }
                                }
                                Button {
                                    id: removePhoneButton
                                    objectName: "removePhoneButton"
                                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                                    Layout.alignment: Qt.AlignVCenter
                                    style: ButtonStyle.noBackground
                                    icon.source: AppIcons.closeX
                                    icon.width: Utils.getSizeWithScreenRatio(24)
                                    icon.height: Utils.getSizeWithScreenRatio(24)
                                    //: "Remove phone number %1"
                                    Accessible.name: qsTr("remove_phone_number_accessible_name").arg(phoneField.text)
                                    KeyNavigation.left: phoneField
                                    Keys.onUpPressed: event => {
                                        phoneRow.up()
                                        event.accepted = true
                                    }
                                    Keys.onDownPressed: event => {
                                        phoneRow.down()
                                        event.accepted = true
                                    }
                                    onClicked: mainItem.contactCore.removePhoneNumber(phoneRow.index)
                                }
                            }
                        }
                    }
                    FormItemLayout {
                        id: newPhoneItem
                        objectName: "newPhoneItem"
                        Layout.fillWidth: true
                        //: "Phone"
                        label: qsTr("phone")
                        onYChanged: editionLayout.ensureVisibleRequested(newPhoneItem)
                        contentItem: TextField {
                            id: phoneNumberInputTextField
                            objectName: "phoneNumberInputTextField"
                            width: newPhoneItem.width
                            backgroundColor: DefaultStyle.grey_0
                            //: "New phone number"
                            Accessible.name: qsTr("new_phone_number_accessible_name")
                            onEditingFinished: {
                                if (text.length > 0) {
                                    mainItem.contactCore.appendPhoneNumber(qsTr("phone"), text)
                                    mainItem.ensureVisibleOnce()
                                }
                                clear()
                            }
                            Keys.onUpPressed: event => {
                                mainItem.moveFocus(mainItem.lastRowField(phoneRows, newAddressTextField), false)
                                event.accepted = true
                            }
                            Keys.onDownPressed: event => {
                                mainItem.moveFocus(contactLayout.button.enabled ? contactLayout.button : givenNameEdit,
                                                   true)
                                event.accepted = true
                            }
                        }
                    }
                    TemporaryText {
                        id: addressesErrorText
                        objectName: "addressesErrorText"
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        elide: Text.ElideRight
                        onTextChanged: {
                            if (text.length > 0)
                                mainItem.ensureVisible(addressesErrorText)
                        }
                    }
                }
            }
            ScrollBar {
                id: formScrollBar
                objectName: "formScrollBar"
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                visible: editionLayout.contentHeight > editionLayout.height
                active: visible
            }
        }
    }
}
