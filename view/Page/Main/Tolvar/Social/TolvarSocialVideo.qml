import QtQuick
import QtMultimedia

// The video of the social page's media preview with its player and sound; it exists only while a video is shown.
Item {
    readonly property alias player: mediaPlayer

    VideoOutput {
        id: surface
        anchors.fill: parent
    }

    MediaPlayer {
        id: mediaPlayer
        videoOutput: surface
        audioOutput: AudioOutput {}
    }
}
