pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The bar over the messages while some are selected: how many, Forward, Delete and the way out of the selection.
RowLayout {
    id: bar

    property int count: 0

    signal forwardRequested
    signal deleteRequested
    signal cancelled

    objectName: "tolvarMessageSelection"

    Basic.Label {
        Layout.fillWidth: true
        text: bar.count + " selected"
        color: BusinessPalette.indigo_482
    }
    ZarnithIconButton {
        glyph: "arrow-right"
        label: "Forward selected messages"
        onClicked: bar.forwardRequested()
    }
    ZarnithIconButton {
        glyph: "trash-simple"
        label: "Delete selected messages"
        danger: true
        enabled: !Tolvar.messageActionBusy
        onClicked: bar.deleteRequested()
    }
    Basic.ToolButton {
        text: "×"
        Accessible.name: "Cancel selection"
        onClicked: bar.cancelled()
    }
}
