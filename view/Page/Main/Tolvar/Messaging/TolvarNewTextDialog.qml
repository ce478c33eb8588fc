import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// Asks for the number of a new text conversation. "Open conversation" accepts 3 to 15 digits, written in any
// form; it emits `chosen` with the text as typed and closes.
Basic.Dialog {
    id: dialog

    readonly property int digitCount: number.text.replace(/\D/g, "").length
    readonly property bool acceptable: digitCount >= 3 && digitCount <= 15
    // Why "Open conversation" is disabled, once something is typed.
    readonly property string reason: number.text.trim().length === 0 || acceptable ? ""
                                     : digitCount < 3 ? "A phone number has at least 3 digits."
                                     : "A phone number has at most 15 digits."

    signal chosen(string number)

    objectName: "tolvarNewTextDialog"
    title: "New text message"
    modal: true
    anchors.centerIn: parent
    width: 390
    standardButtons: Basic.Dialog.Cancel
    // The standard Cancel drawn as the page's own buttons.
    footer: Basic.DialogButtonBox {
        background: null
        delegate: TolvarActionButton {
            primary: false
        }
    }

    onOpened: {
        number.text = ""
        number.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        Basic.Label {
            Layout.fillWidth: true
            text: "Who would you like to text?"
            wrapMode: Text.Wrap
            color: BusinessPalette.navy_804
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: 16
        }
        Basic.TextField {
            id: number
            objectName: "tolvarNewTextNumber"
            Layout.fillWidth: true
            placeholderText: "Phone number"
            Accessible.name: "New text recipient"
            selectByMouse: true
            font.pixelSize: 16
            padding: 12
            color: BusinessPalette.navy_804
            background: Rectangle {
                color: BusinessPalette.slate_24
                radius: 9
                border.width: number.activeFocus ? 2 : 1
                border.color: number.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_135
            }
        }
        Basic.Label {
            objectName: "tolvarNewTextReason"
            Layout.fillWidth: true
            Layout.topMargin: -8
            visible: dialog.reason.length > 0
            text: dialog.reason
            wrapMode: Text.Wrap
            color: BusinessPalette.red_531
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: 13
            Accessible.role: Accessible.AlertMessage
        }
        TolvarActionButton {
            objectName: "tolvarNewTextOpen"
            Layout.fillWidth: true
            text: "Open conversation"
            enabled: dialog.acceptable
            onClicked: {
                dialog.chosen(number.text)
                dialog.close()
            }
        }
    }
}
