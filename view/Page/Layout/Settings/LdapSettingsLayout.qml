pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// One LDAP server of the contact search: address, credentials, search base and filter, limits and attribute names.
// The fields write into the entry; Save stores it (and says so once it is stored); Delete removes it.
AbstractSettingsLayout {
    id: mainItem

    property alias ldapGui: mainItem.model
    property bool isNew: false
    // Waiting for the entry to report the save that Save started.
    property bool announcing: false

    function saveEntry() {
        const core = ldapGui.core
        if (!core.isValid()) {
            //: "Error", "An error occurred, the LDAP configuration was not saved!"
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), qsTr("settings_contacts_ldap_error_toast"),
                                          false)
            return
        }
        // Marked unsaved first: the entry's report of this save is a change, whatever it was before.
        core.saved = false
        announcing = true
        core.save()
    }

    function deleteEntry() {
        //: "Delete LDAP server ?"
        Navigation.confirm("", qsTr("settings_contacts_ldap_delete_confirmation_message"), "", confirmed => {
                               if (!confirmed)
                                   return
                               mainItem.ldapGui.core.remove()
                               mainItem.container.pop()
                           }, mainItem)
    }

    width: parent ? parent.width : 0
    contentModel: [{
        //: "LDAP servers"
        title: qsTr("settings_contacts_ldap_title"),
        //: "Add your LDAP servers to be able to search in the magic search bar."
        subTitle: qsTr("settings_contacts_ldap_subtitle"),
        contentComponent: ldapParametersComponent
    }]
    topbarOptionalComponent: topBar
    onSave: saveEntry()

    Connections {
        target: mainItem.ldapGui ? mainItem.ldapGui.core : null
        function onSavedChanged() {
            if (!mainItem.announcing || !mainItem.ldapGui.core.saved)
                return
            mainItem.announcing = false
            //: "Success", "LDAP server has been saved"
            UtilsCpp.showInformationPopup(qsTr("information_popup_success_title"),
                                          qsTr("settings_contacts_ldap_success_toast"), true)
        }
    }

    // A text field bound to a property of the entry, written a moment after the last key.
    component EntryField: DecoratedTextField {
        Layout.fillWidth: true
        propertyOwnerGui: mainItem.ldapGui
        toValidate: true
        canBeEmpty: true
    }
    component NumberField: EntryField {
        validator: RegularExpressionValidator {
            regularExpression: /[0-9]+/
        }
    }
    component EntrySwitch: SwitchSetting {
        Layout.fillWidth: true
        propertyOwnerGui: mainItem.ldapGui
    }

    Component {
        id: topBar
        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            Button {
                objectName: "deleteLdapServerButton"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(38)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(38)
                visible: !mainItem.isNew
                style: ButtonStyle.noBackground
                icon.source: AppIcons.trashCan
                icon.width: Utils.getSizeWithScreenRatio(30)
                icon.height: Utils.getSizeWithScreenRatio(30)
                //: "Delete LDAP server"
                Accessible.name: qsTr("delete_ldap_server_accessible_name")
                onClicked: mainItem.deleteEntry()
            }
        }
    }

    Component {
        id: ldapParametersComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            Layout.leftMargin: Utils.getSizeWithScreenRatio(64)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(44)
            Layout.topMargin: Utils.getSizeWithScreenRatio(20)

            EntryField {
                objectName: "serverUrlField"
                //: "Server URL (can not be empty)"
                title: qsTr("settings_contacts_ldap_server_url_title")
                propertyName: "serverUrl"
            }
            EntryField {
                objectName: "bindDnField"
                //: "Bind DN"
                title: qsTr("settings_contacts_ldap_bind_dn_title")
                propertyName: "bindDn"
            }
            EntryField {
                objectName: "passwordField"
                //: "Password"
                title: qsTr("settings_contacts_ldap_password_title")
                propertyName: "password"
                hidden: true
            }
            EntrySwitch {
                objectName: "tlsSwitch"
                //: "Use TLS"
                titleText: qsTr("settings_contacts_ldap_use_tls_title")
                propertyName: "tls"
            }
            EntryField {
                objectName: "baseObjectField"
                //: "Research base (can not be empty)"
                title: qsTr("settings_contacts_ldap_search_base_title")
                propertyName: "baseObject"
            }
            EntryField {
                objectName: "filterField"
                //: "Filter"
                title: qsTr("settings_contacts_ldap_search_filter_title")
                propertyName: "filter"
            }
            NumberField {
                objectName: "limitField"
                //: "Max results"
                title: qsTr("settings_contacts_ldap_max_results_title")
                propertyName: "limit"
            }
            NumberField {
                objectName: "delayField"
                //: "Delay between two queries (in milliseconds)"
                title: qsTr("settings_contacts_ldap_request_delay_title")
                propertyName: "delay"
            }
            NumberField {
                objectName: "timeoutField"
                //: "Timeout (in seconds)"
                title: qsTr("settings_contacts_ldap_request_timeout_title")
                propertyName: "timeout"
            }
            NumberField {
                objectName: "minCharactersField"
                //: "Minimum number of characters for the query"
                title: qsTr("settings_contacts_ldap_min_characters_title")
                propertyName: "minCharacters"
            }
            EntryField {
                objectName: "nameAttributeField"
                //: "Name attributes"
                title: qsTr("settings_contacts_ldap_name_attributes_title")
                propertyName: "nameAttribute"
            }
            EntryField {
                objectName: "sipAttributeField"
                //: "SIP attributes"
                title: qsTr("settings_contacts_ldap_sip_attributes_title")
                propertyName: "sipAttribute"
            }
            EntryField {
                objectName: "sipDomainField"
                //: "SIP domain"
                title: qsTr("settings_contacts_ldap_sip_domain_title")
                propertyName: "sipDomain"
            }
            EntrySwitch {
                objectName: "debugSwitch"
                //: "Debug"
                titleText: qsTr("settings_contacts_ldap_debug_title")
                propertyName: "debug"
            }
        }
    }
}
