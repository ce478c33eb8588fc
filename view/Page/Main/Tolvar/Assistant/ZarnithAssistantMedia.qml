import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtMultimedia
import Vorlane

// One attachment or shared link inside an assistant message: a picture, a video with its poster or an audio player
// inline, or a file or web link. While it is on screen (`autoPreview`) the card asks the transfer object for its
// preview, once, and only while no other fetch runs; everything else it shows is bound to the transfer's maps.
Basic.Frame {
    id: card

    required property var file
    // The file's fields this card reads, each of its type.
    readonly property var fileValues: fileFields.values
    // What the transfer knows of the file's media (its kind, local preview and poster), each of its type.
    readonly property var media: mediaFields.values
    required property var transfer
    property bool autoPreview: false
    property bool previewRequested: false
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
    readonly property string localSource: media.preview
    readonly property bool isMedia: kind === "image" || kind === "video" || kind === "audio" || kind === "media"
    readonly property bool downloading: mediaKey.length > 0 && transfer.downloading === mediaKey
    readonly property bool playing: player.playbackState === MediaPlayer.PlayingState
    readonly property bool hasId: fileValues.id.length > 0

    // The player, read untyped: its 64-bit times have no declared QML type.
    readonly property var playback: player

    signal preview(var file)
    signal save(var file)
    signal openLink(string url)

    // "1:05" from 65 432 ms; minutes without an hour field.
    function duration(ms) {
        const seconds = Math.floor(Math.max(0, ms) / 1000)
        const rest = seconds % 60
        return Math.floor(seconds / 60) + ":" + (rest < 10 ? "0" : "") + rest
    }

    function loadVisibleMedia() {
        if (!autoPreview || !isMedia || previewRequested || localSource.length > 0 || transfer.downloading !== "")
            return
        const size = fileValues.size
        if (kind === "image" && size > 25000000)
            return
        previewRequested = true
        transfer.previewFile(file)
    }

    objectName: "assistantMedia-" + mediaKey
    padding: 12
    background: Rectangle {
        color: "white"
        radius: 12
        border.color: BusinessPalette.slate_110
    }

    onMediaKeyChanged: {
        previewRequested = false
        player.stop()
    }
    onAutoPreviewChanged: {
        if (!autoPreview)
            player.pause()
        checkLater.restart()
    }
    Component.onCompleted: checkLater.restart()

    TypedRowModel {
        id: fileFields
        entry: card.file
        fields: ({id: "", url: "", kind: "", mime: "", size: 0, name: "", sizeText: "", formatText: "", poster: ""})
    }

    TypedRowModel {
        id: mediaFields
        entry: card.mediaKey.length > 0 ? {kind: card.transfer.mediaKinds[card.mediaKey],
                                             preview: card.transfer.previews[card.mediaKey],
                                             poster: card.transfer.posters[card.mediaKey]} : {}
        fields: ({kind: "", preview: "", poster: ""})
    }

    Connections {
        target: card.transfer
        function onMediaChanged() {
            checkLater.restart()
        }
    }

    // Runs the preview check once on the next turn of the event loop, however often it was asked for.
    Timer {
        id: checkLater
        interval: 0
        onTriggered: card.loadVisibleMedia()
    }

    MediaPlayer {
        id: player
        objectName: "assistantInlinePlayer"
        source: card.autoPreview && (card.kind === "video" || card.kind === "audio") ? card.localSource : ""
        videoOutput: surface
        audioOutput: AudioOutput {}
        // Loaded while stopped: show the first frame without running the media.
        onMediaStatusChanged: {
            if (mediaStatus === MediaPlayer.LoadedMedia && playbackState === MediaPlayer.StoppedState)
                pause()
        }
    }

    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 8

        Rectangle {
            objectName: "assistantMediaArea"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(300, Math.max(180, width * 0.5625))
            visible: card.kind === "image" || card.kind === "video" || card.kind === "media"
            color: BusinessPalette.slate_47b
            radius: 8
            clip: true

            Image {
                id: picture
                objectName: "assistantInlineImage"
                anchors.fill: parent
                source: card.kind === "image" ? card.localSource
                        : card.kind === "video" ? card.media.poster : ""
                visible: card.kind === "image" || (!card.playing && card.playback.position < 10)
                sourceSize.width: 1280
                sourceSize.height: 720
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                autoTransform: true

                TapHandler {
                    enabled: card.kind === "image" && picture.status === Image.Ready
                    onTapped: card.preview(card.file)
                }
            }
            VideoOutput {
                id: surface
                objectName: "assistantInlineVideo"
                anchors.fill: parent
                visible: card.kind === "video"
                fillMode: VideoOutput.PreserveAspectFit
            }
            Basic.BusyIndicator {
                anchors.centerIn: parent
                running: card.downloading || picture.status === Image.Loading
                visible: running
            }
            Quick.Text {
                objectName: "assistantMediaStatus"
                anchors.centerIn: parent
                width: parent.width - 24
                visible: card.localSource.length === 0 && !card.downloading
                text: card.previewRequested ? "Preview unavailable" : "Loading " + card.kind + "…"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: BusinessPalette.slate_527
            }
        }

        RowLayout {
            objectName: "assistantInlinePlayback"
            Layout.fillWidth: true
            visible: card.kind === "video" || card.kind === "audio"
            spacing: 8

            ZarnithIconButton {
                objectName: "assistantInlinePlay"
                glyph: card.playing ? "pause" : "play"
                label: card.playing ? "Pause" : "Play"
                enabled: card.localSource.length > 0
                onClicked: card.playing ? player.pause() : player.play()
            }
            Basic.Slider {
                objectName: "assistantInlineSeek"
                Layout.fillWidth: true
                from: 0
                to: Math.max(1, card.playback.duration)
                value: card.playback.position
                enabled: player.seekable
                onMoved: player.position = Math.round(value)
            }
            Quick.Text {
                text: card.duration(card.playback.position) + " / " + card.duration(card.playback.duration)
                color: BusinessPalette.slate_584
                font.pixelSize: 11
            }
        }

        Basic.ProgressBar {
            Layout.fillWidth: true
            visible: card.downloading
            value: card.transfer.downloadProgress
            indeterminate: card.transfer.downloadProgress <= 0
        }

        Quick.Text {
            objectName: "assistantMediaFailure"
            Layout.fillWidth: true
            visible: picture.status === Image.Error || player.error !== MediaPlayer.NoError
            text: "This media could not be displayed. Try opening the file."
            color: BusinessPalette.red_610
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Quick.Text {
                visible: !card.isMedia
                text: "↗"
                color: BusinessPalette.indigo_482
                font.pixelSize: 24
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3

                Quick.Text {
                    objectName: "assistantMediaName"
                    Layout.fillWidth: true
                    text: card.fileValues.name.length > 0 ? card.fileValues.name : "Attachment"
                    textFormat: Text.PlainText
                    color: BusinessPalette.navy_804
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    elide: Text.ElideMiddle
                }
                Quick.Text {
                    objectName: "assistantMediaAddress"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: card.fileValues.url
                    textFormat: Text.PlainText
                    color: BusinessPalette.slate_527
                    font.pixelSize: 11
                    elide: Text.ElideMiddle
                }
                Quick.Text {
                    objectName: "assistantMediaSize"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: card.transfer.formatSize(card.fileValues.size)
                    color: BusinessPalette.slate_527
                    font.pixelSize: 11
                }
            }
        }

        RowLayout {
            spacing: 4

            ZarnithIconButton {
                objectName: "assistantMediaRetry"
                glyph: "arrow-clockwise"
                label: "Retry preview"
                visible: card.isMedia && card.previewRequested && card.localSource.length === 0 && !card.downloading
                onClicked: {
                    card.previewRequested = false
                    card.loadVisibleMedia()
                }
            }
            ZarnithIconButton {
                objectName: "assistantMediaOpen"
                glyph: "arrow-square-out"
                label: card.hasId ? "Open file" : "Open website"
                onClicked: {
                    if (card.hasId)
                        card.transfer.downloadFile(card.file)
                    else
                        card.openLink(card.fileValues.url)
                }
            }
            ZarnithIconButton {
                objectName: "assistantMediaSave"
                glyph: "download-simple"
                label: "Save as"
                visible: card.hasId || card.kind !== "file"
                onClicked: card.save(card.file)
            }
        }
    }
}
