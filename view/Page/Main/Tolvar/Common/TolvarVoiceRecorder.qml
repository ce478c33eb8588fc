import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import QtMultimedia
import Vorlane
import VorlaneScripts

// Records one voice message (WAV, 48 kHz, mono) from the default microphone, checks it, plays it back and hands
// the file over with fileReady(). Every file it does not hand over is deleted; nothing records during a call.
Basic.Dialog {
    id: dialog

    property var service: Tolvar
    // Set by the caller before opening; returned with the file.
    property string targetKey: ""
    property url recordingFile
    property bool kept: false
    property bool discard: false
    property bool finalizing: false
    property bool starting: false
    property bool ready: false
    property string notice: ""
    property var metadata: ({})
    readonly property bool recordingBlocked: !!service && !!service.supervisor
                                             && service.supervisor.callActive === true
    readonly property bool recording: recorderBusy && recordingOpening === opening
    // A recording stops by itself at this length.
    property int limitMs: 120000

    // Each opening has its own number; a recording belongs to the opening that started it, so a late stop of an
    // earlier opening only deletes that opening's file.
    property int opening: 0
    property int recordingOpening: -1
    property bool isOpen: false
    readonly property bool recorderBusy: recorder.recorderState === WaveFileRecorder.RecordingState

    // The player read untyped: Qt 6.4 declares its times with a type the QML tools do not know.
    readonly property var playback: player

    readonly property string callNotice: "Finish your phone call before recording a voice message."

    signal fileReady(url file, string target)

    function stopRecording() {
        if (!recording && !starting)
            return
        finalizing = true
        recorder.stop()
    }

    function pressRecord() {
        player.stop()
        if (recording) {
            stopRecording()
            return
        }
        if (devices.audioInputs.length === 0) {
            notice = "No microphone is available. Connect a microphone and try again."
            return
        }
        if (String(recordingFile) !== "")
            service.discardVoiceRecording(recordingFile)
        ready = false
        metadata = {}
        notice = ""
        recordingFile = service.voiceRecordingFile()
        if (String(recordingFile) === "") {
            notice = "The recording could not be prepared."
            return
        }
        recorder.outputLocation = recordingFile
        recordingOpening = opening
        starting = true
        recorder.record()
    }

    // A finished file's description passes: 48 kHz and at least 200 ms of sound.
    function isComplete(info) {
        return !!info && info.sampleRate === 48000 && Number(info.durationMs) >= 200
    }

    function attach() {
        player.stop()
        kept = true
        fileReady(recordingFile, targetKey)
        close()
    }

    function recorderStopped() {
        const own = recordingOpening === opening
        const written = String(recorder.actualLocation) !== "" ? recorder.actualLocation : recorder.outputLocation
        if (!own) {
            service.discardVoiceRecording(written)
            return
        }
        starting = false
        finalizing = false
        if (String(recorder.actualLocation) !== "")
            recordingFile = recorder.actualLocation
        if (discard) {
            service.discardVoiceRecording(recordingFile)
            return
        }
        metadata = service.attachmentInfo(recordingFile)
        ready = recorder.error === WaveFileRecorder.NoError && isComplete(metadata)
        if (!ready && notice === "")
            notice = "No complete 48 kHz recording was captured. Record again for at least a second."
    }

    objectName: "tolvarVoiceRecorder"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(480, parent.width - 32) : 480
    modal: true
    closePolicy: T.Popup.NoAutoClose
    title: "Record a voice message"
    padding: 20

    onAboutToShow: {
        opening += 1
        isOpen = true
        kept = false
        discard = false
        ready = false
        finalizing = false
        starting = false
        recordingFile = ""
        notice = ""
        metadata = {}
    }
    onAboutToHide: {
        isOpen = false
        player.stop()
        discard = !kept
        if (recording || starting)
            stopRecording()
        else if (discard && String(recordingFile) !== "")
            service.discardVoiceRecording(recordingFile)
    }
    onRecordingBlockedChanged: {
        if (recordingBlocked && recording) {
            stopRecording()
            notice = "Recording stopped for your phone call. Review it after the call."
        }
    }

    MediaDevices {
        id: devices
    }

    WaveFileRecorder {
        id: recorder

        objectName: "chatWavRecorder"
        device: devices.defaultAudioInput.id

        onRecorderStateChanged: {
            if (recorder.recorderState !== WaveFileRecorder.RecordingState) {
                dialog.recorderStopped()
                return
            }
            if (dialog.recordingOpening !== dialog.opening) {
                recorder.stop()
                return
            }
            dialog.starting = false
            if (!dialog.isOpen || dialog.recordingBlocked)
                dialog.stopRecording()
        }
        onDurationChanged: {
            if (dialog.recording && recorder.duration >= dialog.limitMs)
                dialog.stopRecording()
        }
        onErrorOccurred: {
            if (dialog.recordingOpening !== dialog.opening || (!dialog.isOpen && dialog.discard)) {
                dialog.service.discardVoiceRecording(recorder.outputLocation)
                return
            }
            dialog.ready = false
            dialog.starting = false
            dialog.finalizing = false
            dialog.notice = "Recording could not be completed. Check your microphone access and try again."
        }
    }

    MediaPlayer {
        id: player

        objectName: "chatRecordingPlayback"
        source: dialog.ready ? dialog.recordingFile : ""
        audioOutput: AudioOutput {}
        onErrorOccurred: dialog.notice = "This recording could not be played. Please record it again."
    }

    background: Rectangle {
        color: "white"
        radius: 16
        border.width: 1
        border.color: BusinessPalette.slate_149
    }

    header: Basic.Label {
        text: dialog.title
        textFormat: Quick.Text.PlainText
        padding: 20
        bottomPadding: 4
        color: BusinessPalette.navy_804
        font.pixelSize: 18
        font.weight: Font.DemiBold
        wrapMode: Quick.Text.Wrap
    }

    contentItem: ColumnLayout {
        spacing: 14

        Basic.Label {
            objectName: "chatRecordingStatus"
            Layout.fillWidth: true
            text: dialog.recording ? "Recording\u2026"
                : dialog.finalizing ? "Finishing recording\u2026"
                : dialog.ready ? "Listen before attaching"
                : "Record up to two minutes. Your microphone starts only when you press Record."
            textFormat: Quick.Text.PlainText
            color: BusinessPalette.navy_804
            font.pixelSize: 16
            wrapMode: Quick.Text.WordWrap
        }
        Basic.Label {
            objectName: "chatRecordingFormat"
            Layout.fillWidth: true
            text: dialog.ready ? dialog.metadata.formatText + " \u00B7 " + dialog.metadata.sizeText
                               : "WAV \u00B7 48 kHz \u00B7 uncompressed audio"
            textFormat: Quick.Text.PlainText
            color: BusinessPalette.slate_584
            wrapMode: Quick.Text.WordWrap
        }
        Basic.Label {
            objectName: "chatRecordingClock"
            Layout.alignment: Qt.AlignHCenter
            text: TolvarChatTools.duration(dialog.ready ? Number(dialog.metadata.durationMs) : recorder.duration)
            textFormat: Quick.Text.PlainText
            font.pixelSize: 32
            color: dialog.recording ? BusinessPalette.red_531 : BusinessPalette.indigo_482
        }
        RowLayout {
            objectName: "chatRecordingPlaybackRow"
            Layout.fillWidth: true
            visible: dialog.ready
            spacing: 10

            ZarnithIconButton {
                objectName: "chatRecordingPlay"
                readonly property bool playing: player.playbackState === MediaPlayer.PlayingState
                glyph: playing ? "pause" : "play"
                label: playing ? "Pause recording" : "Play recording"
                onClicked: playing ? player.pause() : player.play()
            }
            Basic.Slider {
                objectName: "chatRecordingPosition"
                Layout.fillWidth: true
                from: 0
                to: Math.max(1, dialog.playback.duration)
                value: dialog.playback.position
                enabled: player.seekable
                onMoved: dialog.playback.position = value
            }
            Basic.Label {
                text: TolvarChatTools.duration(dialog.playback.position)
                textFormat: Quick.Text.PlainText
                color: BusinessPalette.slate_584
            }
        }
        Basic.Label {
            objectName: "chatRecordingNotice"
            Layout.fillWidth: true
            visible: dialog.notice !== "" || dialog.recordingBlocked
            text: dialog.notice !== "" ? dialog.notice : dialog.callNotice
            textFormat: Quick.Text.PlainText
            color: BusinessPalette.red_598
            wrapMode: Quick.Text.WordWrap
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            TolvarDialogButton {
                objectName: "chatRecordStartStop"
                text: dialog.recording ? "Stop" : dialog.ready ? "Record again" : "Record"
                // A stop of an earlier opening is still being reported while the recorder is busy and not ours.
                enabled: !dialog.starting && !dialog.finalizing && !dialog.recordingBlocked
                         && (dialog.recording || !dialog.recorderBusy)
                onClicked: dialog.pressRecord()
            }
            Item {
                Layout.fillWidth: true
            }
            TolvarDialogButton {
                objectName: "chatRecordingCancel"
                text: "Cancel"
                onClicked: dialog.close()
            }
            TolvarDialogButton {
                objectName: "chatAttachRecording"
                text: "Attach recording"
                enabled: dialog.ready && !dialog.recording && !dialog.finalizing && !dialog.starting
                         && dialog.notice === "" && !dialog.recordingBlocked
                onClicked: dialog.attach()
            }
        }
    }
}
