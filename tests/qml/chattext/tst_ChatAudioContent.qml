import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp
import SettingsTest 1.0

// The voice message of a chat on virtual sound cards: a received recording played, paused, sought, restarted and
// played to its end; a broken one reported; and a recording made from the virtual microphone, handed to the host
// and played back as the new message.
PromptTestCase {
    id: testCase
    name: "ChatAudioContent"
    width: 600
    height: 300
    visible: true
    when: windowShown

    readonly property string domain: "@quickcalls.test"
    readonly property string speaker: "test:voice-speaker"
    readonly property string microphone: "test:voice-mic"
    property int sent: 0

    SignalSpy { id: settledSpy; target: MediaTest; signalName: "settled" }
    SignalSpy { id: noticeSpy; signalName: "informationShown" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: audioComponent
        ChatAudioContent {
            width: 269
            height: 48
        }
    }
    Component {
        id: endSpyComponent
        SignalSpy { signalName: "endOfFileReached" }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(ChatTest.signIn())
        MediaTest.addPlaybackCard(speaker)
        MediaTest.addCaptureCard(microphone, 0.5)
        MediaTest.applyPlaybackDevice(speaker)
        MediaTest.applyCaptureDevice(microphone)
        settledSpy.clear()
        MediaTest.settle()
        tryCompare(settledSpy, "count", 1, 10000)
        compare(MediaTest.appliedPlaybackDevice(), speaker)
    }

    function init() {
        noticeSpy.clear()
    }

    // The player of a voice message of `ms` the peer sent.
    function voice(ms, broken) {
        const before = ++sent
        verify(ChatTest.peerSendsVoice("erin", ms, broken === true))
        let message = null
        tryVerify(() => (message = ChatTest.lastMessage("erin", false)) !== null && message.core.isVoiceRecording
                  && message.core.getVoiceRecordingContent().core.filePath.indexOf("-" + before + ".wav") > 0, 20000)
        const audio = createTemporaryObject(audioComponent, testCase,
                                            { chatMessageContentGui: message.core.getVoiceRecordingContent() })
        verify(audio)
        tryVerify(() => audio.player !== null, 5000)
        return audio
    }

    function bar(audio) {
        return findChild(audio, "mediaProgressBar")
    }

    function shownTime(audio) {
        return findChild(bar(audio), "durationText").text
    }

    function test_playPauseSeekRestart() {
        const audio = voice(12000)
        compare(shownTime(audio), "00:12")
        const played = MediaTest.playedSeconds(speaker)
        const button = findChild(bar(audio), "playButton")
        mouseClick(button)
        tryCompare(audio, "isPlaying", true, 5000)
        tryVerify(() => MediaTest.playedSeconds(speaker) > played + 0.2, 10000)
        tryVerify(() => audio.player.core.position > 0 && shownTime(audio) !== "00:12", 10000)

        // Pause, then a quarter of the bar: 3 s; playing resumes there.
        mouseClick(button)
        tryCompare(audio, "isPlaying", false, 5000)
        const progression = findChild(bar(audio), "progression")
        mouseClick(progression, progression.width / 4, progression.height / 2)
        audio.player.core.lRefreshPosition()
        tryVerify(() => Math.abs(audio.player.core.position - 3000) < 200, 5000)
        mouseClick(button)
        tryCompare(audio, "isPlaying", true, 5000)
        tryVerify(() => audio.player.core.position > 3000, 5000)

        // Restart from the beginning.
        audio.requestPlaying()
        tryVerify(() => audio.player.core.position < 3000, 5000)
        tryCompare(audio, "isPlaying", true, 5000)
        mouseClick(button)
        tryCompare(audio, "isPlaying", false, 5000)
    }

    function test_endReachedOnce() {
        const audio = voice(600)
        const ends = createTemporaryObject(endSpyComponent, testCase, { target: audio })
        audio.requestPlaying()
        tryCompare(ends, "count", 1, 10000)
        tryCompare(audio, "isPlaying", false, 5000)
        compare(String(findChild(bar(audio), "playButton").icon.source), String(AppIcons.playFill))
        wait(0)
        compare(ends.count, 1)
    }

    function test_brokenFileReportsTheError() {
        noticeSpy.target = UtilsTest.mainWindow()
        const audio = voice(1000, true)
        audio.requestPlaying()
        tryVerify(() => noticeSpy.count > 0, 10000)
        compare(noticeSpy.signalArguments[0][0], "Error")
        verify(noticeSpy.signalArguments[0][1] !== "")
        compare(noticeSpy.signalArguments[0][2], false)
    }

    function test_notAVoiceRecordingLoadsNoPlayer() {
        const path = ChatTest.writeSample("pdf", "not-voice.pdf")
        const audio = createTemporaryObject(audioComponent, testCase,
                                            { chatMessageContentGui: ChatTest.localFileContent(path) })
        verify(!findChild(audio, "playerLoader").active)
        compare(audio.player, null)
    }

    function test_recordThenPlayTheNewMessage() {
        verify(ChatTest.peerSends("erin", "record something"))
        let chat = null
        tryVerify(() => {
            for (let row = 0; row < AppCpp.chats.count; ++row) {
                const candidate = AppCpp.chats.data(AppCpp.chats.index(row, 0), 0)
                if (candidate && candidate.core.peerAddress === "sip:erin" + domain)
                    chat = candidate
            }
            return chat !== null
        }, 15000)
        const audio = createTemporaryObject(audioComponent, testCase, { recording: true })
        const requested = createTemporaryQmlObject(
            "import QtTest; SignalSpy { signalName: \"voiceRecordingMessageCreationRequested\" }", testCase)
        requested.target = audio
        tryVerify(() => audio.recorderGui !== null
                  && audio.recorderGui.core.state === VorlaneEnums.RecorderState.Running, 10000)
        verify(bar(audio).recording)
        tryVerify(() => bar(audio).progressDuration > 300, 10000)

        mouseClick(findChild(bar(audio), "playButton"))
        tryCompare(requested, "count", 1, 10000)
        const recorder = requested.signalArguments[0][0]
        verify(recorder === audio.recorderGui)
        audio.chatMessageObj = UtilsCpp.createVoiceRecordingMessage(recorder, chat)
        tryVerify(() => audio.chatMessage !== null, 10000)
        audio.chatMessageContentGui = audio.chatMessage.core.getVoiceRecordingContent()
        tryVerify(() => audio.player !== null && audio.recorderGui === null, 5000)
        verify(audio.player.source !== "")
        const played = MediaTest.playedSeconds(speaker)
        audio.requestPlaying()
        tryVerify(() => MediaTest.playedSeconds(speaker) > played, 10000)
    }
}
