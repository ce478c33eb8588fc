pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// One CardDAV address book: name, server address, credentials and whether new contacts go there. Save stores it
// and synchronises it, the button spinning until the synchronisation reports; Delete removes it.
AbstractSettingsLayout {
    id: mainItem

    property alias carddavGui: mainItem.model
    property bool isNew: false
    property bool synchronizing: false

    function saveEntry() {
        const core = carddavGui.core
        if (!core.isValid()) {
            //: "Error", "Check that all information has been entered."
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                          qsTr("settings_contacts_carddav_popup_invalid_error"), false)
            return
        }
        core.save()
    }

    function deleteEntry() {
        //: "Delete CardDAV address book?"
        Navigation.confirm("", qsTr("settings_contacts_delete_carddav_server_title"), "", confirmed => {
                               if (!confirmed)
                                   return
                               mainItem.carddavGui.core.remove()
                               mainItem.container.pop()
                           }, mainItem)
    }

    width: parent ? parent.width : 0
    contentModel: [{
        //: "CardDAV address book"
        title: qsTr("settings_contacts_carddav_title"),
        //: "Add a CardDAV address book to sync your Tolvar contacts with a third-party address book."
        subTitle: qsTr("settings_contacts_carddav_subtitle"),
        contentComponent: carddavParametersComponent
    }]
    topbarOptionalComponent: topBar
    onSave: saveEntry()
    saveButton.enabled: !synchronizing
    saveButton.contentItem: StackLayout {
        objectName: "saveButtonPages"
        currentIndex: mainItem.synchronizing ? 1 : 0
        Text {
            text: qsTr("save")
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Typography.b2.pixelSize
            font.weight: Typography.b2.weight
            color: DefaultStyle.grey_0
        }
        BusyIndicator {
            objectName: "saveBusyIndicator"
            Layout.alignment: Qt.AlignCenter
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(25)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(25)
            indicatorColor: DefaultStyle.grey_0
            indicatorWidth: Utils.getSizeWithScreenRatio(25)
        }
    }

    Connections {
        target: mainItem.carddavGui ? mainItem.carddavGui.core : null
        function onSyncStarted() {
            mainItem.synchronizing = true
        }
        function onSaved(success, message) {
            if (success)
                //: "Success", "The CardDAV address book is synchronized."
                UtilsCpp.showInformationPopup(qsTr("information_popup_synchronization_success_title"),
                                              qsTr("settings_contacts_carddav_synchronization_success_message"),
                                              true)
            else
                //: "Error", "Synchronization error : %1"
                UtilsCpp.showInformationPopup(qsTr("settings_contacts_carddav_popup_synchronization_error_title"),
                                              qsTr("settings_contacts_carddav_popup_synchronization_error_message")
                                              .arg(Utils.unscapeHtml(message)), false)
            mainItem.synchronizing = false
        }
    }

    component EntryField: DecoratedTextField {
        Layout.fillWidth: true
        propertyOwnerGui: mainItem.carddavGui
        toValidate: true
    }

    Component {
        id: topBar
        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            BigButton {
                objectName: "deleteCarddavButton"
                visible: !mainItem.isNew
                style: ButtonStyle.noBackground
                icon.source: AppIcons.trashCan
                icon.width: Utils.getSizeWithScreenRatio(32)
                icon.height: Utils.getSizeWithScreenRatio(32)
                //: "Delete CardDAV address book?"
                Accessible.name: qsTr("settings_contacts_delete_carddav_server_title")
                onClicked: mainItem.deleteEntry()
            }
        }
    }

    Component {
        id: carddavParametersComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            Layout.leftMargin: Utils.getSizeWithScreenRatio(64)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(44)
            Layout.topMargin: Utils.getSizeWithScreenRatio(20)

            EntryField {
                objectName: "displayNameField"
                //: "Display name"
                title: qsTr("sip_address_display_name")
                propertyName: "displayName"
                canBeEmpty: false
            }
            EntryField {
                objectName: "uriField"
                //: "Server URL"
                title: qsTr("settings_contacts_carddav_server_url_title")
                propertyName: "uri"
                canBeEmpty: false
            }
            EntryField {
                objectName: "usernameField"
                //: "Username"
                title: qsTr("username")
                propertyName: "username"
            }
            EntryField {
                objectName: "passwordField"
                //: "Password"
                title: qsTr("password")
                propertyName: "password"
                hidden: true
            }
            EntryField {
                objectName: "realmField"
                //: "Authentication realm"
                title: qsTr("settings_contacts_carddav_realm_title")
                propertyName: "realm"
            }
            SwitchSetting {
                objectName: "storeNewFriendsSwitch"
                Layout.fillWidth: true
                //: "Store newly created contacts here"
                titleText: qsTr("settings_contacts_carddav_use_as_default_title")
                propertyOwnerGui: mainItem.carddavGui
                propertyName: "storeNewFriendsInIt"
            }
        }
    }
}
