import QtQuick
import QtQuick.Layouts
import Vorlane

// The contacts settings with one saved LDAP server, beside the LDAP editor on that server and the CardDAV editor on a
// book being added.
Rectangle {
    id: page

    readonly property bool ready: shown && settled.done
    property bool shown: false

    color: DefaultStyle.grey_200

    LdapGui {
        id: directory
    }
    CarddavGui {
        id: book
    }

    Component.onCompleted: {
        const ldap = directory.core
        ldap.serverUrl = "ldaps://verzeichnis.stadtwerke-nord.example"
        ldap.bindDn = "uid=leser,ou=personen,dc=stadtwerke-nord,dc=example"
        ldap.baseObject = "ou=personen,dc=stadtwerke-nord,dc=example"
        ldap.filter = "(|(cn=*%s*)(mail=*%s*))"
        ldap.nameAttribute = "cn"
        ldap.sipAttribute = "mobile,telephoneNumber"
        ldap.sipDomain = "stadtwerke-nord.example"
        book.core.displayName = "Team-Adressbuch"
        book.core.uri = "https://dav.stadtwerke-nord.example/anna/kontakte/"
        book.core.username = "anna.kowalski"
        book.core.realm = "Stadtwerke Nord"
        saveLater.start()
    }

    // Saved once its values came back from the library; the views are made after, with the values in place.
    Timer {
        id: saveLater
        interval: 500
        onTriggered: {
            directory.core.save()
            page.shown = true
        }
    }
    QuietTimer {
        id: settled
        property bool done: false
        running: page.shown
        interval: 1500
        onTriggered: done = true
    }

    // Qt 6.4's qmllint does not see the file's ids from inside the components.
    // qmllint disable unqualified
    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        Item {
            id: listCell
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            Loader {
                active: page.shown
                anchors.fill: parent
                sourceComponent: ContactsSettingsLayout {
                    container: listCell
                    titleText: qsTranslate("SettingsPage", "settings_contacts_title")
                }
            }
        }
        Item {
            id: ldapCell
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            Loader {
                active: page.shown
                anchors.fill: parent
                sourceComponent: LdapSettingsLayout {
                    container: ldapCell
                    model: directory
                    titleText: qsTranslate("ContactsSettingsLayout", "settings_contacts_edit_ldap_server_title")
                }
            }
        }
        Item {
            id: carddavCell
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            Loader {
                active: page.shown
                anchors.fill: parent
                sourceComponent: CarddavSettingsLayout {
                    container: carddavCell
                    model: book
                    isNew: true
                    titleText: qsTranslate("ContactsSettingsLayout", "settings_contacts_add_carddav_server_title")
                }
            }
        }
    }
    // qmllint enable unqualified
}
