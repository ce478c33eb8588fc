pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The SMS conversation's line "Send from" with the drop-down of the sending numbers.
RowLayout {
    id: senderRow

    readonly property alias choice: sender

    signal chosen(string id)
    // The list of sending numbers was replaced.
    signal sendersReplaced

    objectName: "tolvarSenderRow"
    spacing: 10

    Basic.Label {
        text: "Send from"
        color: BusinessPalette.slate_584
        font.pixelSize: 14
    }
    TolvarSmsSenderChoice {
        id: sender
        Layout.fillWidth: true
        Layout.maximumWidth: 320
        Layout.preferredHeight: 46
        onChosen: id => senderRow.chosen(id)
        onModelChanged: senderRow.sendersReplaced()
    }
    Item {
        Layout.fillWidth: true
    }
}
