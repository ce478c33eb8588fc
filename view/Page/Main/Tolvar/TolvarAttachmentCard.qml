pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// One attachment of a team chat or SMS draft: a thumbnail or its kind, the name and the size.
Basic.Button {
    id: card
    property var media: ({})
    // The fields the card reads of `media`, each of its type.
    readonly property var mediaValues: mediaFields.values
    property bool compact: false
    readonly property string kind: mediaValues.kind

    implicitWidth: compact ? 158 : 280
    implicitHeight: compact ? 104 : kind === "image" ? 206 : 78
    padding: 8
    Accessible.name: "Preview " + (mediaValues.name || "attachment")

    background: Rectangle {
        color: card.hovered ? BusinessPalette.slate_67 : BusinessPalette.slate_25
        radius: 9
        border.color: BusinessPalette.slate_157
    }
    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 5

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Image {
                id: thumbnail
                objectName: "tolvarAttachmentThumbnail"
                anchors.fill: parent
                source: card.kind === "image" ? card.mediaValues.url : ""
                asynchronous: true
                autoTransform: true
                sourceSize.width: 560
                sourceSize.height: 400
                fillMode: Image.PreserveAspectFit
            }
            Basic.BusyIndicator {
                anchors.centerIn: parent
                width: 28
                height: 28
                running: thumbnail.status === Image.Loading
                visible: running
            }
            Basic.Label {
                anchors.centerIn: parent
                visible: card.kind !== "image" || thumbnail.status === Image.Error
                text: card.kind === "image" ? "Preview unavailable" : (card.kind || "file").toUpperCase()
                textFormat: Text.PlainText
                color: BusinessPalette.indigo_482
                font.weight: Font.DemiBold
                font.pixelSize: card.compact ? 11 : 14
            }
        }
        Basic.Label {
            Layout.fillWidth: true
            text: card.mediaValues.name || "Attachment"
            textFormat: Text.PlainText
            color: BusinessPalette.navy_804
            font.pixelSize: 12
            maximumLineCount: 1
            elide: Text.ElideMiddle
        }
        Basic.Label {
            Layout.fillWidth: true
            visible: text.length > 0
            text: card.mediaValues.sizeText
            textFormat: Text.PlainText
            color: BusinessPalette.slate_584
            font.pixelSize: 11
        }
    }

    TypedRowModel {
        id: mediaFields
        entry: card.media ?? ({})
        fields: ({kind: "", name: "", url: "", sizeText: ""})
    }
}
