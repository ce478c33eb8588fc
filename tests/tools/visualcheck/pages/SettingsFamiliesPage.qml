import QtQuick
import QtQuick.Layouts
import Vorlane

// The Call forward (forwarding to an address being typed), Conversations, Meetings and Network families, and the
// file-encryption layout that no family opens.
Rectangle {
    id: page

    readonly property bool ready: settled.done

    color: DefaultStyle.grey_200

    function typeAddress() {
        forward.draft.forwarding = true
        forward.draft.voicemail = false
        forward.draft.address = "+49 40 1234567"
    }

    // Forwarding to an address being typed, once the layout loaded its draft.
    Component.onCompleted: Qt.callLater(typeAddress) // qmllint disable

    QuietTimer {
        id: settled
        property bool done: false
        running: true
        interval: 1500
        onTriggered: done = true
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 8
        columns: 3
        rowSpacing: 8
        columnSpacing: 8

        Item {
            id: forwardCell
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            CallForwardSettingsLayout {
                id: forward
                container: forwardCell
                titleText: qsTranslate("SettingsPage", "settings_call_forward")
            }
        }
        Item {
            id: chatCell
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            ChatSettingsLayout {
                container: chatCell
                titleText: qsTranslate("SettingsPage", "settings_conversations_title")
            }
        }
        Item {
            id: meetingsCell
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            MeetingsSettingsLayout {
                container: meetingsCell
                titleText: qsTranslate("SettingsPage", "settings_meetings_title")
            }
        }
        Item {
            id: networkCell
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            NetworkSettingsLayout {
                container: networkCell
                titleText: qsTranslate("SettingsPage", "settings_network_title")
            }
        }
        Item {
            id: securityCell
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            SecuritySettingsLayout {
                container: securityCell
                titleText: "Security"
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
        }
    }
}
