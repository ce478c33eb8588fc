pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// Chooses the conversation that receives a forward: team rooms by their label, SMS parties by their stored number,
// or a typed number of at least three digits. The host places the forward and either closes the dialog or puts
// its refusal into `notice`. The tab stays on the one used last.
TolvarMessagingDialog {
    id: dialog

    property string notice: ""
    // The host's labels of a room and of a stored number.
    property var roomLabel: room => TeamRows.conversation(room).id
    property var numberLabel: phone => String(phone)
    readonly property bool smsTab: tabs.currentIndex === 1
    readonly property string query: search.text.toLowerCase()
    // The destinations while the dialog shows; read again only when the service's list of the tab changes.
    readonly property var rows: !visible ? []
                                         : smsTab ? Array.from(Tolvar.smsParties).filter(
                                                        party => TeamRows.conversation(party).phone.toLowerCase().indexOf(
                                                            query) >= 0)
                                                  : Array.from(Tolvar.rooms).filter(
                                                        room => String(roomLabel(room)).toLowerCase().indexOf(
                                                            query) >= 0)

    // A destination: `target` is the room's id or the number as typed or stored.
    signal chosen(bool sms, string target, string title)

    objectName: "tolvarForwardDialog"
    title: "Forward to a conversation"
    maximumWidth: 480
    maximumHeight: 560

    onAboutToShow: {
        notice = ""
        search.text = ""
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Basic.Label {
            Layout.fillWidth: true
            text: "Choose a destination, then review the draft before sending."
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: BusinessPalette.slate_584
        }
        Basic.TextField {
            id: search
            objectName: "tolvarForwardSearch"
            Layout.fillWidth: true
            placeholderText: "Find a conversation or phone number"
            Accessible.name: placeholderText
            selectByMouse: true
        }
        Basic.TabBar {
            id: tabs
            objectName: "tolvarForwardTabs"
            Layout.fillWidth: true
            Basic.TabButton {
                objectName: "tolvarForwardTeamTab"
                text: "Team chat"
            }
            Basic.TabButton {
                objectName: "tolvarForwardSmsTab"
                text: "SMS"
            }
        }
        ListView {
            id: destinations
            objectName: "tolvarForwardList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 96
            clip: true
            spacing: 4
            model: dialog.rows
            Basic.ScrollBar.vertical: Basic.ScrollBar {}
            delegate: Basic.ItemDelegate {
                id: row
                required property var modelData
                required property int index
                objectName: "tolvarForwardRow-" + index
                width: destinations.width
                height: 48
                text: dialog.smsTab ? dialog.numberLabel(modelData.phone) : dialog.roomLabel(modelData)
                Accessible.name: text
                contentItem: Basic.Label {
                    text: row.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: Text.AlignLeft
                    color: BusinessPalette.navy_804
                }
                onClicked: dialog.chosen(dialog.smsTab, dialog.smsTab ? String(modelData.phone) : String(modelData.id),
                                         text)
            }
        }
        TolvarActionButton {
            objectName: "tolvarForwardNumber"
            Layout.fillWidth: true
            visible: dialog.smsTab && search.text.replace(/\D/g, "").length >= 3
            text: "Use this phone number"
            onClicked: dialog.chosen(true, search.text, search.text)
        }
        Basic.Label {
            objectName: "tolvarForwardNotice"
            Layout.fillWidth: true
            visible: dialog.notice.length > 0
            text: dialog.notice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: BusinessPalette.red_598
        }
        TolvarActionButton {
            Layout.alignment: Qt.AlignRight
            primary: false
            text: "Cancel"
            onClicked: dialog.close()
        }
    }
}
