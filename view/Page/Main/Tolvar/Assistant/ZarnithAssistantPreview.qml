import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import QtMultimedia
import Vorlane

// The large preview of an assistant conversation's file (fetched through the transfer object) or of a file selected
// for sending (shown from its private copy). The picture and the player hold their media only while it is open;
// closing it during a fetch of its file cancels that fetch.
Basic.Dialog {
    id: dialog

    required property var transfer
    property var file: ({})
    // The file's fields this card reads, each of its type.
    readonly property var fileValues: fileFields.values
    // What the transfer knows of the file's media (its kind, local preview and poster), each of its type.
    readonly property var media: mediaFields.values
    property bool localPreview: false
    readonly property string mediaKey: fileValues.id.length > 0 ? fileValues.id
                                       : fileValues.url.length > 0 ? fileValues.url : ""
    readonly property string kind: {
        const known = media.kind
        if (known.length > 0)
            return known
        if (fileValues.kind.length > 0)
            return String(file.kind)
        const mime = fileValues.mime
        return mime.startsWith("image/") ? "image" : mime.startsWith("video/") ? "video"
               : mime.startsWith("audio/") ? "audio" : "file"
    }
    readonly property string localSource: localPreview ? fileValues.url
                                          : media.preview
    readonly property bool downloading: mediaKey.length > 0 && transfer.downloading === mediaKey
    readonly property bool playing: player.playbackState === MediaPlayer.PlayingState
    readonly property bool hasId: fileValues.id.length > 0
    readonly property string sizeText: fileValues.sizeText.length > 0 ? fileValues.sizeText
                                       : transfer.formatSize(fileValues.size)
    readonly property string errorText: {
        if (!localPreview && transfer.mediaError.length > 0)
            return String(transfer.mediaError)
        if (picture.status === Image.Error)
            return "This image could not be displayed. The original file is kept."
        if (player.error !== MediaPlayer.NoError)
            return "This media format could not be played. The original file is kept."
        return ""
    }

    // The player, read untyped: its 64-bit times have no declared QML type.
    readonly property var playback: player

    signal save(var file)
    signal openLink(string url)

    function showFile(value) {
        if (transfer.downloading !== "")
            transfer.cancelPreview()
        localPreview = false
        file = value
        open()
        transfer.previewFile(value)
    }

    function showLocal(value) {
        localPreview = true
        file = value
        open()
    }

    // "1:05" from 65 432 ms; minutes without an hour field.
    function duration(ms) {
        const seconds = Math.floor(Math.max(0, ms) / 1000)
        const rest = seconds % 60
        return Math.floor(seconds / 60) + ":" + (rest < 10 ? "0" : "") + rest
    }

    objectName: "assistantMediaPreview"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(860, parent.width - 32) : 860
    height: parent ? Math.min(680, parent.height - 32) : 680
    modal: true
    padding: 16
    topPadding: 0

    onFileChanged: player.stop()
    onClosed: {
        player.stop()
        if (downloading)
            transfer.cancelPreview()
    }

    header: Quick.Text {
        text: dialog.fileValues.name.length > 0 ? dialog.fileValues.name : "Media preview"
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        color: BusinessPalette.navy_804
        padding: 16
        font.pixelSize: 17
        font.bold: true
    }
    background: Rectangle {
        radius: 14
        color: BusinessPalette.slate_25
        border.color: BusinessPalette.slate_157
    }

    TypedRowModel {
        id: fileFields
        entry: dialog.file
        fields: ({id: "", url: "", kind: "", mime: "", size: 0, name: "", sizeText: "", formatText: "", poster: ""})
    }

    TypedRowModel {
        id: mediaFields
        entry: dialog.mediaKey.length > 0 ? {kind: dialog.transfer.mediaKinds[dialog.mediaKey],
                                             preview: dialog.transfer.previews[dialog.mediaKey],
                                             poster: dialog.transfer.posters[dialog.mediaKey]} : {}
        fields: ({kind: "", preview: "", poster: ""})
    }

    MediaPlayer {
        id: player
        objectName: "assistantMediaPlayer"
        source: dialog.opened && (dialog.kind === "video" || dialog.kind === "audio") ? dialog.localSource : ""
        videoOutput: surface
        audioOutput: AudioOutput {}
    }

    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 12

        Quick.Text {
            objectName: "assistantPreviewSize"
            visible: text.length > 0
            text: dialog.sizeText
            color: BusinessPalette.slate_584
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 10
            color: BusinessPalette.slate_63

            Image {
                id: picture
                objectName: "assistantFullImage"
                anchors.fill: parent
                anchors.margins: 12
                source: dialog.opened && dialog.kind === "image" ? dialog.localSource : ""
                sourceSize.width: 2400
                sourceSize.height: 2400
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                autoTransform: true
            }
            VideoOutput {
                id: surface
                anchors.fill: parent
                visible: dialog.kind === "video"
                fillMode: VideoOutput.PreserveAspectFit
            }
            Basic.BusyIndicator {
                anchors.centerIn: parent
                running: dialog.downloading || picture.status === Image.Loading
                visible: running
            }
            Quick.Text {
                objectName: "assistantPreviewHint"
                anchors.centerIn: parent
                width: parent.width - 40
                visible: !dialog.downloading && player.playbackState === MediaPlayer.StoppedState
                         && dialog.playback.position === 0
                text: dialog.kind === "audio" ? "Audio preview"
                      : dialog.kind === "video" && dialog.localSource.length > 0 ? "Press Play to watch" : ""
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: BusinessPalette.slate_584
            }
        }
        Basic.ProgressBar {
            Layout.fillWidth: true
            visible: dialog.downloading
            value: dialog.transfer.downloadProgress
            indeterminate: dialog.transfer.downloadProgress <= 0
        }
        Quick.Text {
            objectName: "assistantMediaError"
            Layout.fillWidth: true
            visible: text.length > 0
            text: dialog.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: BusinessPalette.red_610
        }
        RowLayout {
            Layout.fillWidth: true
            visible: dialog.kind === "video" || dialog.kind === "audio"
            spacing: 8

            ZarnithIconButton {
                objectName: "assistantPlayMedia"
                glyph: dialog.playing ? "pause" : "play"
                label: dialog.playing ? "Pause" : "Play"
                enabled: dialog.localSource.length > 0
                onClicked: dialog.playing ? player.pause() : player.play()
            }
            Basic.Slider {
                objectName: "assistantSeekMedia"
                Layout.fillWidth: true
                from: 0
                to: Math.max(1, dialog.playback.duration)
                value: dialog.playback.position
                enabled: player.seekable
                onMoved: player.position = Math.round(value)
            }
            Quick.Text {
                text: dialog.duration(dialog.playback.position) + " / " + dialog.duration(dialog.playback.duration)
                color: BusinessPalette.slate_584
            }
        }
        // A positioner, not a layout: Qt 6.4's layouts miss visibility changes made while the dialog is closed.
        Item {
            Layout.fillWidth: true
            implicitHeight: closeButton.implicitHeight

            Row {
                spacing: 4

                ZarnithIconButton {
                    objectName: "assistantPreviewRetry"
                    glyph: "arrow-clockwise"
                    label: "Retry preview"
                    visible: !dialog.localPreview && dialog.transfer.mediaError.length > 0
                    enabled: !dialog.downloading
                    onClicked: dialog.transfer.previewFile(dialog.file)
                }
                ZarnithIconButton {
                    objectName: "assistantPreviewOpen"
                    glyph: "arrow-square-out"
                    label: dialog.hasId ? "Open file" : "Open website"
                    visible: !dialog.localPreview
                    enabled: !dialog.downloading
                    onClicked: {
                        if (dialog.hasId)
                            dialog.transfer.downloadFile(dialog.file)
                        else
                            dialog.openLink(dialog.fileValues.url)
                    }
                }
                ZarnithIconButton {
                    objectName: "assistantPreviewSave"
                    glyph: "download-simple"
                    label: "Save as"
                    visible: !dialog.localPreview && (dialog.hasId || dialog.kind !== "file")
                    enabled: !dialog.downloading
                    onClicked: dialog.save(dialog.file)
                }
            }
            ZarnithIconButton {
                id: closeButton
                objectName: "assistantPreviewClose"
                anchors.right: parent.right
                glyph: "x"
                label: dialog.downloading ? "Cancel preview" : "Close preview"
                onClicked: dialog.close()
            }
        }
    }
}
