import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import QtMultimedia
import Vorlane

// The social page's preview of an attachment: a picture, or a video with its player while the dialog shows, and
// the copy, save and close buttons.
TolvarInboxModal {
    id: mediaPreview

    required property var service
    property url url
    property string mime: ""
    property string fileName: ""
    readonly property bool video: mime === "video/mp4"
    readonly property MediaPlayer player: videoLoader.item ? videoLoader.item.player : null // qmllint disable type
    readonly property bool playing: player !== null && player.playbackState === MediaPlayer.PlayingState

    objectName: "socialMediaPreview"
    title: fileName.length > 0 ? fileName : "Attachment"
    width: parent ? Math.min(840, parent.width - 40) : 840
    height: parent ? Math.min(700, parent.height - 40) : 700
    onClosed: url = ""

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Image {
                objectName: "socialPreviewImage"
                anchors.fill: parent
                visible: !mediaPreview.video
                source: mediaPreview.video ? "" : mediaPreview.url
                fillMode: Image.PreserveAspectFit
                autoTransform: true
                asynchronous: true
                sourceSize.width: 1600
                sourceSize.height: 1600
            }
            // The player exists only while a video is shown: closing the preview stops and forgets it.
            Loader {
                id: videoLoader
                anchors.fill: parent
                active: mediaPreview.visible && mediaPreview.video
                // A document of its own: a component bound to a page is not made inside a dialog.
                source: "TolvarSocialVideo.qml"
                onLoaded: mediaPreview.player.source = mediaPreview.url
            }
        }

        // qmllint disable type
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TolvarChannelButton {
                objectName: "socialPreviewPlay"
                visible: mediaPreview.video
                text: mediaPreview.playing ? "Pause" : "▶ Play"
                enabled: mediaPreview.player !== null
                onClicked: {
                    if (mediaPreview.playing)
                        mediaPreview.player.pause()
                    else
                        mediaPreview.player.play()
                }
            }
            Basic.Slider {
                objectName: "socialPreviewPosition"
                Layout.fillWidth: true
                visible: mediaPreview.video
                from: 0
                to: mediaPreview.player ? Math.max(0, mediaPreview.player.duration) : 0
                value: mediaPreview.player ? mediaPreview.player.position : 0
                onMoved: mediaPreview.player.position = value
            }
            Item {
                Layout.fillWidth: true
                visible: !mediaPreview.video
            }
            ZarnithIconButton {
                objectName: "socialPreviewCopy"
                glyph: "copy"
                label: "Copy image"
                visible: mediaPreview.mime.startsWith("image/")
                onClicked: mediaPreview.service.copyImage(mediaPreview.url)
            }
            ZarnithIconButton {
                objectName: "socialPreviewSave"
                glyph: "download-simple"
                label: "Save as"
                onClicked: mediaPreview.service.requestSave(mediaPreview.url, mediaPreview.fileName)
            }
            TolvarChannelButton {
                text: "Close"
                onClicked: mediaPreview.close()
            }
        }
        // qmllint enable type
    }
}
