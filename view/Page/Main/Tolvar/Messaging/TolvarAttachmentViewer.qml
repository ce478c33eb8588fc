pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Templates as T
import QtMultimedia
import Vorlane
import VorlaneScripts

// Previews the attachments of a message or a draft one at a time: images fitted, audio and video played, any
// kind opened in the default application or saved where the user chooses. Media load only while the viewer is
// fully open.
Basic.Dialog {
    id: viewer

    property var items: []
    property int currentIndex: 0
    // Whether the host page shows: a save offer that arrives while it is hidden is dropped.
    property bool active: true
    readonly property var media: items[currentIndex] ?? ({})
    // The fields the viewer reads of `media`, each of its type.
    readonly property var mediaValues: mediaFields.values
    readonly property string kind: mediaValues.kind
    readonly property string file: String(media.originalUrl || media.url || "")
    readonly property bool playable: kind === "audio" || kind === "video"
    readonly property bool playerFailed: player.error !== MediaPlayer.NoError
    readonly property alias saveDialog: saveAttachment

    objectName: "tolvarAttachmentViewer"
    title: mediaValues.name || "Attachment preview"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: parent ? Math.min(parent.width - 48, 900) : 900
    height: parent ? Math.min(parent.height - 48, 720) : 720

    onCurrentIndexChanged: {
        player.stop()
        Tolvar.clearAttachmentStatus()
    }
    onOpened: Tolvar.clearAttachmentStatus()
    onClosed: player.stop()

    header: Basic.Label {
        objectName: "tolvarAttachmentTitle"
        padding: 16
        text: viewer.title
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        color: BusinessPalette.navy_804
        font.pixelSize: 16
        horizontalAlignment: Text.AlignLeft
        font.weight: Font.DemiBold
    }
    background: Rectangle {
        color: BusinessPalette.slate_25
        radius: 14
        border.color: BusinessPalette.slate_157
    }

    Connections {
        target: Tolvar

        function onAttachmentSaveReady(source, suggestion) {
            if (!viewer.active || !viewer.opened)
                return
            saveAttachment.sourceFile = source
            saveAttachment.selectedFile = suggestion
            saveAttachment.open()
        }
    }

    FileDialog {
        id: saveAttachment

        property url sourceFile

        objectName: "tolvarSaveAttachmentDialog"
        title: "Save attachment"
        fileMode: FileDialog.SaveFile
        onAccepted: Tolvar.saveAttachment(sourceFile, selectedFile)
    }

    MediaPlayer {
        id: player
        objectName: "tolvarAttachmentPlayer"
        source: viewer.opened && viewer.playable ? viewer.mediaValues.url : ""
        audioOutput: AudioOutput {}
        videoOutput: video
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Basic.Label {
            objectName: "tolvarAttachmentInfo"
            Layout.fillWidth: true
            visible: text.length > 0
            text: {
                const size = viewer.mediaValues.sizeText
                const format = viewer.mediaValues.formatText
                return format.length > 0 ? size + " · " + format : size
            }
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            color: BusinessPalette.slate_584
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 10
            color: BusinessPalette.slate_63
            clip: true

            Image {
                id: image
                objectName: "tolvarFullImagePreview"
                anchors.fill: parent
                anchors.margins: 12
                source: viewer.kind === "image" ? viewer.mediaValues.url : ""
                asynchronous: true
                autoTransform: true
                sourceSize.width: 2400
                sourceSize.height: 2400
                fillMode: Image.PreserveAspectFit
            }
            VideoOutput {
                id: video
                objectName: "tolvarAttachmentVideo"
                anchors.fill: parent
                visible: viewer.kind === "video"
                fillMode: VideoOutput.PreserveAspectFit
            }
            Basic.BusyIndicator {
                anchors.centerIn: parent
                running: image.status === Image.Loading
                visible: running
            }
            Basic.Label {
                objectName: "tolvarAttachmentMessage"
                anchors.centerIn: parent
                width: parent.width - 48
                visible: viewer.kind === "file" || viewer.kind === "audio" || viewer.playerFailed
                         || (viewer.kind === "image" && image.status === Image.Error)
                text: viewer.playerFailed ? "This media could not be played. Open the file to try your default app."
                                          : viewer.kind === "image"
                                            ? "The preview could not be loaded. Open the file to view or download it."
                                            : viewer.kind === "audio"
                                              ? "Voice & audio\n" + viewer.mediaValues.name
                                              : "Open this attachment in your default app."
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: BusinessPalette.navy_804
                font.pixelSize: 16
            }
        }
        Basic.Label {
            objectName: "tolvarAttachmentStatus"
            Layout.fillWidth: true
            visible: text.length > 0
            text: Tolvar.attachmentStatus
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: BusinessPalette.slate_584
        }
        // qmllint disable type
        RowLayout {
            Layout.fillWidth: true
            visible: viewer.playable
            spacing: 10

            TolvarActionButton {
                objectName: "tolvarPlayAttachment"
                text: player.playbackState === MediaPlayer.PlayingState ? "Pause" : "▶ Play"
                onClicked: player.playbackState === MediaPlayer.PlayingState ? player.pause() : player.play()
            }
            Basic.Slider {
                id: seek
                objectName: "tolvarAttachmentSeek"
                Layout.fillWidth: true
                from: 0
                to: Math.max(1, player.duration)
                value: player.position
                enabled: player.seekable
                onMoved: player.position = value
            }
            Basic.Label {
                objectName: "tolvarAttachmentTime"
                text: TolvarChatTools.duration(player.position) + " / " + TolvarChatTools.duration(player.duration)
                color: BusinessPalette.slate_584
            }
        }
        // qmllint enable type
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            TolvarActionButton {
                objectName: "tolvarPreviewPrevious"
                primary: false
                text: "Previous"
                enabled: viewer.currentIndex > 0
                onClicked: viewer.currentIndex -= 1
            }
            Basic.Label {
                objectName: "tolvarPreviewCounter"
                text: (viewer.currentIndex + 1) + " / " + viewer.items.length
                color: BusinessPalette.slate_584
            }
            TolvarActionButton {
                objectName: "tolvarPreviewNext"
                primary: false
                text: "Next"
                enabled: viewer.currentIndex + 1 < viewer.items.length
                onClicked: viewer.currentIndex += 1
            }
            Item {
                Layout.fillWidth: true
            }
            TolvarActionButton {
                objectName: "tolvarOpenAttachment"
                primary: false
                text: "Open file"
                enabled: !Tolvar.attachmentBusy
                onClicked: Tolvar.openAttachment(viewer.file)
            }
            TolvarActionButton {
                objectName: "tolvarSaveAttachment"
                primary: false
                text: "Save as…"
                enabled: !Tolvar.attachmentBusy
                onClicked: Tolvar.requestAttachmentSave(viewer.file)
            }
            TolvarActionButton {
                objectName: "tolvarPreviewDone"
                text: "Done"
                onClicked: viewer.close()
            }
        }
    }

    TypedRowModel {
        id: mediaFields
        entry: viewer.media
        fields: ({kind: "", name: "", url: "", sizeText: "", formatText: ""})
    }
}
