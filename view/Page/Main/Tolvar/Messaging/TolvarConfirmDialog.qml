import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// A confirmation of one of the business service's message actions: the text, "Cancel" and the confirm button,
// which reads "Saving…" and, with "Cancel", stays disabled while a message action runs. The host closes the
// dialog on the service's success signal; on a failure it stays open and the service's error line names it.
TolvarMessagingDialog {
    id: dialog

    property string message: ""
    property string confirmText: "Delete for me"
    property string confirmObjectName: ""
    property int contentSpacing: 16

    signal confirmed()

    ColumnLayout {
        anchors.fill: parent
        spacing: dialog.contentSpacing

        Basic.Label {
            Layout.fillWidth: true
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: BusinessPalette.slate_584
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Item {
                Layout.fillWidth: true
            }
            TolvarActionButton {
                objectName: "confirmDialogCancel"
                primary: false
                text: "Cancel"
                enabled: !Tolvar.messageActionBusy
                onClicked: dialog.close()
            }
            TolvarActionButton {
                objectName: dialog.confirmObjectName.length > 0 ? dialog.confirmObjectName : "confirmDialogConfirm"
                text: Tolvar.messageActionBusy ? "Saving…" : dialog.confirmText
                enabled: !Tolvar.messageActionBusy
                onClicked: dialog.confirmed()
            }
        }
    }
}
