pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import Vorlane

// The assistant page's question before it deletes a conversation (`conversationId`).
Basic.Dialog {
    id: deletion

    signal confirmed

    objectName: "supervisorDeletion"

    anchors.centerIn: parent
    modal: true
    title: "Delete this conversation?"
    padding: 18
    background: Rectangle {
        radius: 14
        color: "white"
        border.color: BusinessPalette.slate_157
    }
    header: Quick.Text {
        text: deletion.title
        padding: 18
        font.pixelSize: 18
        font.weight: Font.DemiBold
        color: BusinessPalette.navy_804
    }
    contentItem: Item {
        implicitWidth: 300
    }
    footer: Item {
        implicitHeight: deletionButtons.implicitHeight + 22
        implicitWidth: deletionButtons.implicitWidth + 36

        Row {
            id: deletionButtons
            anchors.right: parent.right
            anchors.rightMargin: 18
            spacing: 8

            ZarnithActionButton {
                objectName: "supervisorDeleteCancel"
                text: "Cancel"
                onClicked: deletion.close()
            }
            ZarnithActionButton {
                objectName: "supervisorDeleteConfirm"
                danger: true
                text: "Yes"
                onClicked: {
                    deletion.close()
                    deletion.confirmed()
                }
            }
        }
    }
}
