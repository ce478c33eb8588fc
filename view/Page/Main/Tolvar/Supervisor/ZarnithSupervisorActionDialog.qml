pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The assistant page's review of proposed settings: the card's effect, fields and status, and "Apply reviewed
// settings".
Basic.Dialog {
    id: actionDialog

    required property var service
    property real pageWidth: 0
    property real pageHeight: 0

    objectName: "supervisorActionDialog"

    property var card: ({})
    // The fields this SupervisorActionDialog reads of `card`, each of its type.
    readonly property var cardValues: cardFields.values

    anchors.centerIn: parent
    width: Math.min(580, actionDialog.pageWidth - 40)
    height: Math.min(540, actionDialog.pageHeight - 40)
    modal: true
    title: cardValues.title.length > 0 ? cardValues.title : "Review settings"
    padding: 18
    background: Rectangle {
        radius: 14
        color: "white"
        border.color: BusinessPalette.slate_157
    }
    header: Quick.Text {
        text: actionDialog.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        padding: 18
        bottomPadding: 4
        font.pixelSize: 18
        font.weight: Font.DemiBold
        color: BusinessPalette.navy_804
    }
    footer: Item {
        implicitHeight: closeAction.implicitHeight + 22

        ZarnithActionButton {
            id: closeAction
            objectName: "supervisorActionClose"
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.top: parent.top
            text: "Close"
            onClicked: actionDialog.close()
        }
    }

    contentItem: ColumnLayout {
        spacing: 10

        Quick.Text {
            objectName: "supervisorActionEffect"
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            text: actionDialog.cardValues.effect
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: BusinessPalette.slate_584
        }
        Basic.ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            ColumnLayout {
                width: actionDialog.availableWidth
                spacing: 6

                Repeater {
                    model: actionDialog.cardValues.fields
                    // The card's fields are checked texts: SupervisorActionCard refuses a card with any other.
                    delegate: Quick.Text {
                        required property var modelData
                        horizontalAlignment: Text.AlignLeft
                        objectName: "supervisorActionField"
                        Layout.fillWidth: true
                        text: modelData.label + ": " + modelData.value
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: BusinessPalette.navy_804
                    }
                }
            }
        }
        Quick.Text {
            objectName: "supervisorActionStatus"
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            visible: text.length > 0
            color: BusinessPalette.slate_527b
            text: actionDialog.cardValues.statusText.length > 0 ? actionDialog.cardValues.statusText
                  : actionDialog.cardValues.state
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        ZarnithActionButton {
            objectName: "supervisorApplyAction"
            text: "Apply reviewed settings"
            enabled: actionDialog.card.canApply === true && !actionDialog.service.busy && actionDialog.service.consent
            onClicked: actionDialog.service.approveAction(actionDialog.cardValues.id,
                                                  actionDialog.cardValues.digest)
        }
    }

    TypedRowModel {
        id: cardFields
        entry: actionDialog.card
        fields: ({id: "", title: "", effect: "", fields: [], statusText: "", state: "", digest: ""})
    }
}
