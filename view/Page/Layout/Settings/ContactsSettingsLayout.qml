pragma ComponentBehavior: Bound
import QtQuick
import Vorlane

// The "Contacts" family: the LDAP servers the contact search queries and the CardDAV address book the contacts are
// synchronised with; each entry opens its editor on the settings stack, and Save saves every entry.
AbstractSettingsLayout {
    id: mainItem

    function layoutUrl(name) {
        return Qt.resolvedUrl(name + ".qml")
    }

    width: parent ? parent.width : 0
    contentModel: [
        {
            //: "LDAP servers"
            title: qsTr("settings_contacts_ldap_title"),
            //: "Add your LDAP servers to be able to search in the magic search bar."
            subTitle: qsTr("settings_contacts_ldap_subtitle"),
            contentComponent: ldapParametersComponent
        },
        {
            //: "CardDAV address book"
            title: qsTr("settings_contacts_carddav_title"),
            //: "Add a CardDAV address book to sync your Tolvar contacts with a third-party address book."
            subTitle: qsTr("settings_contacts_carddav_subtitle"),
            contentComponent: carddavParametersComponent
        }
    ]

    // New entries: made without arguments, owned by the layout.
    Component {
        id: ldapGuiComponent
        LdapGui {}
    }
    Component {
        id: carddavGuiComponent
        CarddavGui {}
    }

    Component {
        id: ldapParametersComponent
        ContactsSettingsProviderLayout {
            id: ldapProvider
            objectName: "ldapProvider"
            //: "Add a LDAP server"
            addText: qsTr("settings_contacts_add_ldap_server_title")
            //: "Edit a LDAP server"
            editText: qsTr("settings_contacts_edit_ldap_server_title")
            //: "Edit the LDAP server %1"
            accessibleEditButtonText: qsTr("edit_ldap_server_accessible_name")
            //: "Use the LDAP server %1"
            accessibleUseButtonText: qsTr("use_ldap_server_accessible_name")
            proxyModel: LdapProxy {}
            // A call made later finds the section gone once the page was left: its ids are gone too.
            property bool leaving: false
            Component.onDestruction: leaving = true
            // Made once the section is complete: one new entry for as long as the section lives.
            function makeNewItem() {
                if (!leaving && ldapGuiComponent)
                    newItemGui = ldapGuiComponent.createObject(mainItem)
            }
            Component.onCompleted: makeLater.start()
            // The section's own timer goes with it: a call queued by Qt.callLater outlived the section, ran once
            // it was deleted and crashed.
            Timer {
                id: makeLater
                interval: 0
                onTriggered: ldapProvider.makeNewItem()
            }
            settingsLayout: mainItem.layoutUrl("LdapSettingsLayout")
            owner: mainItem
            titleProperty: "serverUrl"
            supportsEnableDisable: true
            showAddButton: true
            Connections {
                target: mainItem
                function onSave() {
                    ldapProvider.save()
                }
            }
        }
    }
    Component {
        id: carddavParametersComponent
        ContactsSettingsProviderLayout {
            id: carddavProvider
            objectName: "carddavProvider"
            //: "Add a CardDAV address book"
            addText: qsTr("settings_contacts_add_carddav_server_title")
            //: "Edit a CardDAV address book"
            editText: qsTr("settings_contacts_edit_carddav_server_title")
            //: "Edit the CardDAV address book %1"
            accessibleEditButtonText: qsTr("edit_cardav_server_accessible_name")
            //: "Use the CardDAV address book %1"
            accessibleUseButtonText: qsTr("use_cardav_server_accessible_name")
            // Until its list first loads, the section offers nothing; then Add while it holds no book.
            property bool loaded: false
            // A call made later finds the section gone once the page was left: its ids are gone too.
            property bool leaving: false
            Component.onDestruction: leaving = true
            function renewNewItem() {
                if (!leaving && carddavGuiComponent)
                    newItemGui = carddavGuiComponent.createObject(mainItem)
            }
            showAddButton: loaded && proxyModel.count === 0
            proxyModel: CarddavProxy {
                // Each reset gives the next Add an empty book.
                onModelReset: {
                    carddavProvider.loaded = true
                    renewLater.restart()
                }
            }
            Component.onCompleted: renewLater.start()
            // The section's own timer goes with it, as the LDAP section's does.
            Timer {
                id: renewLater
                interval: 0
                onTriggered: carddavProvider.renewNewItem()
            }
            settingsLayout: mainItem.layoutUrl("CarddavSettingsLayout")
            owner: mainItem
            titleProperty: "displayName"
            Connections {
                target: mainItem
                function onSave() {
                    carddavProvider.save()
                }
            }
        }
    }
}
