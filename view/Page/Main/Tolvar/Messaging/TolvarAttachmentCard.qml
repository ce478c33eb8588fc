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
    // The preview area: the picture with its busy mark, or the kind when there is no picture to show.
    component Preview: Item {
        id: preview

        property string kind: ""
        property string url: ""
        property bool compact: false

        Image {
            id: thumbnail
            objectName: "tolvarAttachmentThumbnail"
            anchors.fill: parent
            source: preview.kind === "image" ? preview.url : ""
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
            visible: preview.kind !== "image" || thumbnail.status === Image.Error
            text: preview.kind === "image" ? "Preview unavailable" : (preview.kind || "file").toUpperCase()
            textFormat: Text.PlainText
            color: BusinessPalette.indigo_482
            font.weight: Font.DemiBold
            font.pixelSize: preview.compact ? 11 : 14
        }
    }

    contentItem: ColumnLayout {
        spacing: 5

        Preview {
            Layout.fillWidth: true
            Layout.fillHeight: true
            kind: card.kind
            url: card.mediaValues.url
            compact: card.compact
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
