import QtQuick
import Vorlane
import UtilsCpp
import VorlaneScripts

// The voice message of a chat: the player of a message's voice recording (play, pause, restart, seek), or, with no
// content and `recording` set, the recorder that makes one and hands itself to the host once closed.
Item {
    id: mainItem

    property ChatMessageContentGui chatMessageContentGui
    // The pending voice-recording message the host builds (a VariantObject).
    property var chatMessageObj
    readonly property ChatMessageGui chatMessage: chatMessageObj && chatMessageObj.value ? chatMessageObj.value : null
    property bool recording: false
    readonly property RecorderGui recorderGui: recorderLoader.item as RecorderGui
    readonly property SoundPlayerGui player: playerLoader.item as SoundPlayerGui
    readonly property bool isPlaying: player !== null
                                      && player.core.playbackState === VorlaneEnums.PlaybackState.PlayingState

    signal voiceRecordingMessageCreationRequested(RecorderGui recorderGui)
    signal stopRecording
    signal endOfFileReached

    // The player's last error, told once the user asks to play: bubbles scrolled into view on a machine without a
    // sound output say nothing until then.
    property string playerError: ""
    property bool playRequested: false
    property string toldError: ""

    function tellPlayerError() {
        if (!playRequested || playerError === "" || playerError === toldError)
            return
        toldError = playerError
        UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"), playerError, false)
    }

    function requestPlaying() {
        if (player)
            playerLoader.play(true)
    }

    onIsPlayingChanged: isPlaying ? mediaProgressBar.resume() : mediaProgressBar.stop()
    onStopRecording: {
        if (recorderGui)
            recorderGui.core.lStop()
    }

    // Qt 6.4's qmllint does not see the file's ids from inside loaded components.
    // qmllint disable unqualified
    Loader {
        id: playerLoader
        objectName: "playerLoader"
        readonly property var contentCore: mainItem.chatMessageContentGui ? mainItem.chatMessageContentGui.core : null
        // Milliseconds.
        readonly property int duration: contentCore ? contentCore.fileDuration
                                                    : mainItem.player ? mainItem.player.core.duration : 0
        readonly property int position: mainItem.player ? mainItem.player.core.position : 0

        function play(restartIfPlaying) {
            mainItem.playRequested = true
            mainItem.tellPlayerError()
            const core = mainItem.player.core
            if (mainItem.isPlaying && restartIfPlaying !== true)
                core.lPause()
            else if (restartIfPlaying === true)
                core.lRestart()
            else
                core.lPlay()
        }

        active: contentCore !== null && contentCore.isVoiceRecording
        sourceComponent: SoundPlayerGui {
            id: player
            source: playerLoader.contentCore ? playerLoader.contentCore.filePath : ""
            onSourceChanged: {
                if (source === "")
                    return
                core.lOpen()
                mediaProgressBar.progressPosition = 0
                mediaProgressBar.value = 0
                mediaProgressBar.refresh()
            }
            // The end is a position past the duration, never the last hundredth of the clip; a clip of no length
            // shows no progress and never ends by itself.
            onPositionChanged: {
                mediaProgressBar.progressPosition = playerLoader.position
                mediaProgressBar.value = playerLoader.duration > 0 ? 100 * playerLoader.position / playerLoader.duration
                                                                   : 0
            }
            onErrorChanged: error => {
                mainItem.playerError = error
                mainItem.tellPlayerError()
            }
            onEofReached: mainItem.endOfFileReached()
            Component.onCompleted: {
                if (source !== "") {
                    core.lOpen()
                    mediaProgressBar.progressPosition = 0
                    mediaProgressBar.value = 0
                }
            }
        }
    }

    Loader {
        id: recorderLoader
        objectName: "recorderLoader"
        readonly property int duration: mainItem.recorderGui ? mainItem.recorderGui.core.duration : 0
        readonly property int recorderState: mainItem.recorderGui ? mainItem.recorderGui.core.state
                                                                  : VorlaneEnums.RecorderState.Closed

        active: mainItem.recording && !mainItem.chatMessageContentGui
        sourceComponent: RecorderGui {
            id: recorder
            onReady: core.lStart()
            onStateChanged: state => {
                if (state === VorlaneEnums.RecorderState.Running) {
                    mediaProgressBar.start()
                } else if (state === VorlaneEnums.RecorderState.Closed) {
                    mediaProgressBar.stop()
                    mainItem.voiceRecordingMessageCreationRequested(recorder)
                }
            }
        }
    }

    MediaProgressBar {
        id: mediaProgressBar
        objectName: "mediaProgressBar"

        function refresh() {
            if (mainItem.player)
                mainItem.player.core.lRefreshPosition()
            else if (mainItem.recorderGui)
                mainItem.recorderGui.core.lRefresh()
        }

        anchors.fill: parent
        progressDuration: playerLoader.active ? playerLoader.duration : recorderLoader.duration
        progressPosition: 0
        value: 0
        recording: recorderLoader.recorderState === VorlaneEnums.RecorderState.Running
        onPlayStopButtonToggled: {
            if (mainItem.player)
                playerLoader.play()
            else if (mainItem.recorderGui)
                mainItem.recorderGui.core.lStop()
        }
        onRefreshPositionRequested: refresh()
        onSeekRequested: ms => {
            if (mainItem.player)
                mainItem.player.core.lSeek(ms)
        }
        onEndReached: {
            if (mainItem.player)
                mainItem.player.core.lStop()
        }
    }
}
