import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// One file selected for the assistant's next message: its thumbnail or type badge, name, size and format, and the
// upload state shared by the whole selection. It keeps no state and calls nothing; the page answers its signals.
Basic.Frame {
    id: card

    required property var file
    // The file's fields this card reads, each of its type.
    readonly property var fileValues: fileFields.values
    property string uploadState: "selected"
    property bool busy: false
    property bool removable: true
    property real progress: 0
    readonly property string kind: fileValues.kind
    readonly property string stateText: {
        switch (uploadState) {
        case "selected":
            return "Ready to send · Preview before sending"
        case "uploading":
            return "Uploading · " + Math.floor(progress * 100) + "%"
        case "verifying":
            return "Server is verifying your file…"
        case "paused":
            return "Paused · Upload progress saved"
        case "error":
            return "Not sent · File kept for retry"
        default:
            return "Preparing your file…"
        }
    }
    readonly property string sizeText: {
        const size = fileValues.sizeText
        const mime = fileValues.mime
        if (mime.length === 0)
            return size
        const format = fileValues.formatText.length > 0 ? fileValues.formatText
                       : mime.substring(mime.lastIndexOf("/") + 1).toUpperCase()
        return size + " · " + format
    }

    signal preview
    signal pauseOrResume
    signal remove

    padding: 10
    background: Rectangle {
        radius: 12
        color: BusinessPalette.slate_31
        border.color: BusinessPalette.slate_157
    }

    contentItem: RowLayout { // qmllint disable deferred-property-id
        spacing: 12

        Basic.Button {
            id: previewButton
            objectName: "draftAttachmentPreview"
            Layout.preferredWidth: 88
            Layout.preferredHeight: 66
            padding: 0
            enabled: card.fileValues.url.length > 0
            Accessible.name: "Preview " + (card.fileValues.name.length > 0 ? card.fileValues.name : "attachment")
            onClicked: card.preview()
            background: Rectangle {
                radius: 8
                color: BusinessPalette.slate_69
            }
            contentItem: Item { // qmllint disable deferred-property-id
                Image {
                    id: thumbnail
                    objectName: "draftAttachmentThumbnail"
                    anchors.fill: parent
                    source: card.kind === "image" ? card.fileValues.url : card.fileValues.poster
                    sourceSize.width: 240
                    sourceSize.height: 160
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    autoTransform: true
                }
                Rectangle {
                    objectName: "draftAttachmentBadge"
                    anchors.centerIn: parent
                    width: 34
                    height: 34
                    radius: 17
                    color: BusinessPalette.slate_25
                    visible: card.kind !== "image" || thumbnail.status === Image.Error

                    Image {
                        objectName: "draftAttachmentBadgeIcon"
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        sourceSize.width: 22
                        sourceSize.height: 22
                        source: "image://internal/" + (card.kind === "video" ? "play" : card.kind === "audio"
                                                                                      ? "microphone" : "file-text")
                                + ".svg?color=%23142B50"
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Quick.Text {
                objectName: "draftAttachmentName"
                Layout.fillWidth: true
                text: card.fileValues.name.length > 0 ? card.fileValues.name : "Preparing file…"
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                color: BusinessPalette.navy_804
                font.bold: true
            }
            Quick.Text {
                objectName: "draftAttachmentSize"
                Layout.fillWidth: true
                text: card.sizeText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: BusinessPalette.slate_584
                font.pixelSize: 12
            }
            Quick.Text {
                objectName: "draftAttachmentState"
                Layout.fillWidth: true
                text: card.stateText
                wrapMode: Text.Wrap
                color: BusinessPalette.slate_584
                font.pixelSize: 12
            }
        }

        ZarnithIconButton {
            objectName: "draftAttachmentPause"
            visible: card.uploadState !== "selected" && card.uploadState !== "preparing"
            glyph: card.busy ? "pause" : "arrow-clockwise"
            label: card.busy ? "Pause upload" : "Resume upload"
            onClicked: card.pauseOrResume()
        }
        ZarnithIconButton {
            objectName: "draftAttachmentRemove"
            visible: card.removable
            enabled: !card.busy
            glyph: "x"
            label: "Remove attachment"
            onClicked: card.remove()
        }
    }

    TypedRowModel {
        id: fileFields
        entry: card.file
        fields: ({id: "", url: "", kind: "", mime: "", size: 0, name: "", sizeText: "", formatText: "", poster: ""})
    }
}
