import QtQuick
import QtTest
import QtMultimedia
import SettingsTest
import Vorlane

// The voice recorder recording a 440 Hz sine from a private PulseAudio daemon into the business service's
// "voice-drafts": the finished file, attaching, cancelling, the short-recording check, the length limit, a phone
// call, a reopening before the stop is reported, and a computer without a microphone.
TestCase {
    id: testCase
    name: "VoiceRecorder"
    width: 700
    height: 600
    visible: true
    when: windowShown

    Component {
        id: recorderComponent
        TolvarVoiceRecorder {
            targetKey: "draft-7"
        }
    }

    MediaDevices {
        id: devices
    }

    SignalSpy {
        id: readySpy
        signalName: "fileReady"
    }

    readonly property var supervisor: Tolvar.supervisor

    function init() {
        readySpy.clear()
        supervisor.callActive = false
        tryVerify(() => devices.audioInputs.length > 0, 30000)
    }

    // The service's description of a file, read as a plain object.
    function describe(file) {
        return Tolvar.attachmentInfo(file)
    }

    function makeRecorder() {
        const dialog = createTemporaryObject(recorderComponent, testCase)
        verify(dialog)
        readySpy.target = dialog
        dialog.open()
        tryCompare(dialog, "opened", true, 15000)
        return dialog
    }

    function part(dialog, name) {
        const found = findChild(dialog.contentItem, name)
        verify(found, name)
        return found
    }

    function click(dialog, name) {
        const button = part(dialog, name)
        verify(button.visible && button.enabled, name)
        mouseClick(button)
    }

    function startRecording(dialog) {
        click(dialog, "chatRecordStartStop")
        verify(dialog.starting)
        tryCompare(dialog, "recording", true, 15000)
        verify(!dialog.starting)
        verify(/\/voice-drafts\/Voice-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\.wav$/
               .test(String(dialog.recordingFile)), String(dialog.recordingFile))
        compare(part(dialog, "chatRecordStartStop").text, "Stop")
        compare(part(dialog, "chatRecordingStatus").text, "Recording\u2026")
        return dialog.recordingFile
    }

    function recordAboutASecond(dialog) {
        const file = startRecording(dialog)
        tryVerify(() => part(dialog, "chatRecordingClock").text !== "0:00", 15000)
        click(dialog, "chatRecordStartStop")
        tryCompare(dialog, "ready", true, 15000)
        return file
    }

    function test_recordsCheckedWavAndAttachesIt() {
        const dialog = makeRecorder()
        compare(part(dialog, "chatRecordStartStop").text, "Record")
        verify(!part(dialog, "chatAttachRecording").enabled)
        compare(part(dialog, "chatRecordingFormat").text, "WAV \u00B7 48 kHz \u00B7 uncompressed audio")

        const file = recordAboutASecond(dialog)
        const info = describe(file)
        compare(info.sampleRate, 48000)
        compare(info.channels, 1)
        verify(info.durationMs >= 1000, info.durationMs)
        compare(part(dialog, "chatRecordingStatus").text, "Listen before attaching")
        compare(part(dialog, "chatRecordStartStop").text, "Record again")
        compare(part(dialog, "chatRecordingFormat").text, info.formatText + " \u00B7 " + info.sizeText)
        verify(part(dialog, "chatRecordingPlaybackRow").visible)
        compare(part(dialog, "chatRecordingNotice").visible, false)

        click(dialog, "chatAttachRecording")
        compare(readySpy.count, 1)
        compare(readySpy.signalArguments[0][0], file)
        compare(readySpy.signalArguments[0][1], "draft-7")
        tryCompare(dialog, "visible", false, 15000)
        verify(ComposerTest.fileExists(file))
        Tolvar.discardVoiceRecording(file)
    }

    function test_recordAgainReplacesTheFile() {
        const dialog = makeRecorder()
        const first = recordAboutASecond(dialog)
        const second = startRecording(dialog)
        verify(second !== first)
        verify(!ComposerTest.fileExists(first))
        dialog.close()
        tryVerify(() => !ComposerTest.fileExists(second), 15000)
    }

    function test_cancelWhileRecordingDeletesTheFile() {
        const dialog = makeRecorder()
        const file = startRecording(dialog)
        click(dialog, "chatRecordingCancel")
        tryCompare(dialog, "visible", false, 15000)
        tryVerify(() => !dialog.finalizing && !dialog.recording, 15000)
        tryVerify(() => !ComposerTest.fileExists(file), 15000)
        compare(readySpy.count, 0)
    }

    function test_closingWhileStartingDeletesTheFile() {
        const dialog = makeRecorder()
        click(dialog, "chatRecordStartStop")
        verify(dialog.starting)
        const file = dialog.recordingFile
        dialog.close()
        tryVerify(() => !dialog.starting && !dialog.finalizing && !dialog.recorderBusy, 15000)
        tryVerify(() => !ComposerTest.fileExists(file), 15000)
        compare(readySpy.count, 0)
    }

    // The daemon hands its first two seconds over at once, so a recording this short is made as a file.
    function test_shortRecordingIsRefused_data() {
        return [
            {tag: "100 ms", ms: 100, complete: false},
            {tag: "199 ms", ms: 199, complete: false},
            {tag: "200 ms", ms: 200, complete: true},
            {tag: "a second", ms: 1000, complete: true},
        ]
    }

    function test_shortRecordingIsRefused(data) {
        const dialog = createTemporaryObject(recorderComponent, testCase)
        const file = PlayerTest.writeSine("short-" + data.ms + ".wav", data.ms, 0.5)
        verify(file !== "")
        compare(dialog.isComplete(describe("file://" + file)), data.complete)
    }

    function test_stopWhileStartingIsCheckedLikeAnyStop() {
        const dialog = makeRecorder()
        click(dialog, "chatRecordStartStop")
        verify(dialog.starting)
        dialog.stopRecording()
        verify(dialog.finalizing)
        compare(part(dialog, "chatRecordStartStop").enabled, false)
        tryVerify(() => !dialog.finalizing && !dialog.recorderBusy, 15000)
        compare(dialog.starting, false)
        compare(dialog.ready, dialog.isComplete(dialog.metadata))
        compare(part(dialog, "chatRecordingNotice").visible, !dialog.ready)
        if (!dialog.ready)
            compare(part(dialog, "chatRecordingNotice").text,
                    "No complete 48 kHz recording was captured. Record again for at least a second.")
        const file = dialog.recordingFile
        dialog.close()
        tryVerify(() => !ComposerTest.fileExists(file), 15000)
    }

    function test_lengthLimitStopsTheRecording() {
        const dialog = makeRecorder()
        dialog.limitMs = 1200
        startRecording(dialog)
        tryCompare(dialog, "ready", true, 15000)
        verify(dialog.metadata.durationMs >= 1200, dialog.metadata.durationMs)
        verify(part(dialog, "chatAttachRecording").enabled)
        dialog.close()
    }

    function test_phoneCallStopsAndBlocksRecording() {
        const dialog = makeRecorder()
        startRecording(dialog)
        tryVerify(() => Number(part(dialog, "chatRecordingClock").text.split(":")[1]) >= 1, 15000)
        supervisor.callActive = true
        verify(dialog.recordingBlocked)
        tryCompare(dialog, "ready", true, 15000)
        const notice = part(dialog, "chatRecordingNotice")
        compare(notice.text, "Recording stopped for your phone call. Review it after the call.")
        compare(part(dialog, "chatRecordStartStop").enabled, false)
        compare(part(dialog, "chatAttachRecording").enabled, false)

        // A new opening during the call shows the call notice and cannot record.
        dialog.close()
        dialog.open()
        tryCompare(dialog, "opened", true, 15000)
        compare(notice.text, "Finish your phone call before recording a voice message.")
        verify(notice.visible)
        compare(part(dialog, "chatRecordStartStop").enabled, false)
        supervisor.callActive = false
        verify(!notice.visible)
        verify(part(dialog, "chatRecordStartStop").enabled)
        dialog.close()
    }

    function test_reopeningBeforeTheStopReport() {
        const dialog = makeRecorder()
        const file = startRecording(dialog)
        // Closed and opened again in one go: the stop is reported to the new opening.
        dialog.close()
        dialog.open()
        compare(dialog.recording, false)
        compare(dialog.starting, false)
        compare(dialog.finalizing, false)
        compare(dialog.ready, false)
        compare(String(dialog.recordingFile), "")
        compare(dialog.notice, "")
        compare(part(dialog, "chatRecordingStatus").text,
                "Record up to two minutes. Your microphone starts only when you press Record.")
        tryVerify(() => !dialog.recorderBusy, 15000)
        tryVerify(() => !ComposerTest.fileExists(file), 15000)
        compare(dialog.ready, false)
        compare(String(dialog.recordingFile), "")
        compare(dialog.notice, "")

        // The new opening records normally.
        const next = recordAboutASecond(dialog)
        verify(next !== file)
        dialog.close()
        tryVerify(() => !ComposerTest.fileExists(next), 15000)
        compare(readySpy.count, 0)
    }

    function test_noMicrophone() {
        const dialog = makeRecorder()
        const earlier = recordAboutASecond(dialog)
        verify(ComposerTest.setMicrophone(false))
        tryVerify(() => devices.audioInputs.length === 0, 30000)
        click(dialog, "chatRecordStartStop")
        compare(part(dialog, "chatRecordingNotice").text,
                "No microphone is available. Connect a microphone and try again.")
        // The earlier recording stays, playable but not attachable while the notice shows.
        verify(dialog.ready)
        verify(ComposerTest.fileExists(earlier))
        verify(part(dialog, "chatRecordingPlaybackRow").visible)
        verify(!part(dialog, "chatAttachRecording").enabled)
        dialog.close()
        tryVerify(() => !ComposerTest.fileExists(earlier), 15000)
        verify(ComposerTest.setMicrophone(true))
    }
}
