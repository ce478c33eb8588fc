import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// Who is signed in: the user's name, the caller-ID number the line presents and the line's extension. Every line
// is plain text, cut at the right.
ColumnLayout {
    id: identity

    property string displayName: ""
    property string activeNumber: ""
    property string extension: ""

    spacing: 2

    Basic.Label {
        objectName: "tolvarAccountName"
        Layout.fillWidth: true
        text: identity.displayName.length > 0 ? identity.displayName : "Zarnith"
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        color: BusinessPalette.navy_804
        font.pixelSize: 19
        font.weight: Font.DemiBold
        Accessible.name: text
    }

    Basic.Label {
        objectName: "tolvarCallerId"
        Layout.fillWidth: true
        visible: identity.activeNumber.length > 0
        text: identity.activeNumber
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        color: BusinessPalette.navy_804
        font.pixelSize: 15
        Accessible.name: "Caller ID " + identity.activeNumber
    }

    Basic.Label {
        objectName: "tolvarExtension"
        Layout.fillWidth: true
        // An empty line keeps the height of one line.
        Layout.preferredHeight: Math.max(implicitHeight, fontMetrics.height)
        text: identity.extension.length > 0 ? "Extension " + identity.extension : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        color: BusinessPalette.slate_527b
        font.pixelSize: 12
        Accessible.name: text

        FontMetrics {
            id: fontMetrics
            font.pixelSize: 12
        }
    }
}
