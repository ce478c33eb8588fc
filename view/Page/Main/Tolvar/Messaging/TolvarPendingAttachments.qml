pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorlane

// The files of the team chat or SMS draft in a row of cards, each with its remove button.
ListView {
    id: pendingAttachments

    // The draft's files as the service names them.
    property var files: []

    signal previewRequested(int index)
    signal removeRequested(int index)

    objectName: "tolvarPendingAttachments"
    orientation: ListView.Horizontal
    clip: true
    spacing: 8
    model: pendingAttachments.files
    Basic.ScrollBar.horizontal: Basic.ScrollBar {}

    delegate: Item {
        id: pendingFile

        required property var modelData
        required property int index

        width: 158
        height: 104

        TolvarAttachmentCard {
            objectName: "tolvarPendingAttachment-" + pendingFile.index
            anchors.fill: parent
            compact: true
            media: Tolvar.attachmentInfo(pendingFile.modelData)
            onClicked: pendingAttachments.previewRequested(pendingFile.index)
        }
        Basic.Button {
            id: removeButton
            objectName: "tolvarRemoveAttachment-" + pendingFile.index
            anchors.top: parent.top
            anchors.right: parent.right
            width: 26
            height: 26
            padding: 0
            enabled: !Tolvar.sending
            Accessible.name: "Remove " + Tolvar.attachmentName(pendingFile.modelData)
            onClicked: pendingAttachments.removeRequested(pendingFile.index)
            contentItem: Basic.Label {
                text: "×"
                color: "white"
                font.pixelSize: 20
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                color: BusinessPalette.navy_804
                radius: 13
            }
        }
    }
}
