pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The lines under the open conversation's head: the team room's presence, or the SMS conversation's sending number,
// then the divider above the messages and the notice of a missing sending number.
ColumnLayout {
    id: party

    property bool sms: false
    // The open team room; empty in SMS mode.
    property var room: ({})
    // The presence clock: the presence text is evaluated again at each of its ticks.
    property double clock: 0
    readonly property alias senders: senderRow

    signal senderChosen(string id)
    signal sendersReplaced

    spacing: 14

    Basic.Label {
        objectName: "tolvarConversationPresence"
        Layout.fillWidth: true
        Layout.topMargin: -6
        visible: !party.sms && party.room.id !== undefined
        text: visible ? TolvarTeam.roomStatus(party.room, Tolvar.users, Tolvar.currentUserId,
                                              Tolvar.connected, party.clock) : ""
        textFormat: Text.PlainText
        color: BusinessPalette.slate_561
        font.pixelSize: 13
        elide: Text.ElideRight
    }
    TolvarSmsSenderRow {
        id: senderRow
        objectName: "tolvarSenderRow"
        Layout.fillWidth: true
        visible: party.sms
        onChosen: id => party.senderChosen(id)
        onSendersReplaced: party.sendersReplaced()
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: BusinessPalette.slate_88
    }
    Basic.Label {
        objectName: "tolvarNoSender"
        Layout.fillWidth: true
        visible: party.sms && Tolvar.connected && Tolvar.senders.length === 0
        text: "No SMS sending number is assigned to this account."
        color: BusinessPalette.red_598
        wrapMode: Text.Wrap
    }
}
