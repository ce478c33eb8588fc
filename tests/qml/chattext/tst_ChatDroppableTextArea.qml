import QtQuick
import QtTest
import QtQuick.Dialogs
import Vorlane 1.0
import UtilsCpp
import SettingsTest 1.0
import VorlaneScripts

// The message composer over a stand-in conversation: keys, files, the height that follows the text, the buttons of
// each situation, and the voice page recording from a virtual microphone and sending to the peer's core.
PromptTestCase {
    id: testCase
    name: "ChatDroppableTextArea"
    width: 800
    height: 600
    visible: true
    when: windowShown

    readonly property string domain: "@quickcalls.test"
    readonly property string speaker: "test:composer-speaker"
    readonly property string microphone: "test:composer-mic"
    property var chat: null

    SignalSpy { id: settledSpy; target: MediaTest; signalName: "settled" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: composerComponent
        ChatDroppableTextArea {
            // What the owner read when asked to send.
            property var sentTexts: []
            width: 700
            y: 300
            onSendMessage: sentTexts = sentTexts.concat([text])
        }
    }
    Component {
        id: droppedSpyComponent
        SignalSpy { signalName: "dropped" }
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
        verify(ChatTest.peerSends("erin", "talk to me"))
        tryVerify(() => (chat = chatWith("erin")) !== null, 15000)
    }

    function chatWith(user) {
        for (let row = 0; row < AppCpp.chats.count; ++row) {
            const candidate = AppCpp.chats.data(AppCpp.chats.index(row, 0), 0)
            if (candidate && candidate.core.peerAddress === "sip:" + user + domain)
                return candidate
        }
        return null
    }

    function composer(properties) {
        const props = properties || {}
        props.chat = chat
        const item = createTemporaryObject(composerComponent, testCase, props)
        verify(item)
        tryVerify(() => item.textArea !== null, 5000)
        testCase.Window.window.requestActivate()
        item.focusTextArea()
        tryVerify(() => item.textArea.activeFocus, 5000)
        return item
    }

    function shown(item, name) {
        const child = findChild(item, name)
        return child !== null && child.visible
    }

    function test_keys_data() {
        return [
            { tag: "Return", key: Qt.Key_Return, modifiers: Qt.NoModifier, sends: true },
            { tag: "keypad Enter", key: Qt.Key_Enter, modifiers: Qt.KeypadModifier, sends: true },
            { tag: "Ctrl+Return", key: Qt.Key_Return, modifiers: Qt.ControlModifier, sends: true },
            { tag: "Alt+Return", key: Qt.Key_Return, modifiers: Qt.AltModifier, sends: true },
            { tag: "Shift+Return", key: Qt.Key_Return, modifiers: Qt.ShiftModifier, sends: false }
        ]
    }

    function test_keys(data) {
        const item = composer()
        keyClick("h")
        keyClick("i")
        keyClick(data.key, data.modifiers)
        if (data.sends) {
            compare(item.sentTexts, ["hi"])
            compare(item.text, "")
            compare(item.textArea.text, "")
        } else {
            compare(item.sentTexts, [])
            compare(item.text, "hi\n")
        }
    }

    // The picker takes the keyboard when it opens; closed with Escape, it hands it back to the text.
    function test_emojiPickerClosedWithEscape() {
        const item = composer()
        const button = findChild(item, "emojiPickerButton")
        mouseClick(button)
        tryCompare(button.popup, "opened", true, 5000)
        tryVerify(() => !item.textArea.activeFocus, 5000)
        keyClick(Qt.Key_Escape)
        tryCompare(button.popup, "opened", false, 5000)
        tryVerify(() => item.textArea.activeFocus, 5000)
        keyClick("o")
        compare(item.text, "o")
    }

    // The send button hides once the text is sent: the keyboard goes back to the text, and the next words land there.
    function test_sendByMouseKeepsTheKeyboard() {
        const item = composer()
        keyClick("h")
        keyClick("i")
        mouseClick(findChild(item, "sendMessageButton"))
        compare(item.sentTexts, ["hi"])
        verify(!shown(item, "sendMessageButton"))
        verify(item.textArea.activeFocus)
        keyClick("o")
        compare(item.text, "o")
    }

    function test_returnInAnEmptyComposerAsksToSend() {
        const item = composer({ textAreaHeightSetByUser: true })
        keyClick(Qt.Key_Return)
        compare(item.sentTexts, [""])
        verify(!item.textAreaHeightSetByUser)
    }

    function test_tab_data() {
        return [
            { tag: "empty: to the microphone", text: "", target: "recordButton" },
            { tag: "text: to send", text: "x", target: "sendMessageButton" }
        ]
    }

    function test_tab(data) {
        const item = composer()
        if (data.text !== "")
            keyClick(data.text)
        keyClick(Qt.Key_Tab)
        tryVerify(() => findChild(item, data.target).activeFocus, 5000)
        compare(item.text, data.text)
    }

    function test_buttons_data() {
        return [
            { tag: "empty", emoji: true, microphone: true, send: false },
            { tag: "in a call", callOngoing: true, emoji: true, microphone: false, send: false },
            { tag: "text", text: "hello", emoji: true, microphone: false, send: true, icon: AppIcons.paperPlaneRight },
            { tag: "files", files: 2, emoji: true, microphone: false, send: true, icon: AppIcons.paperPlaneRight },
            { tag: "editing", editing: true, text: "fixed", emoji: false, microphone: false, send: true,
              icon: AppIcons.pencil },
            { tag: "editing and empty", editing: true, emoji: false, microphone: false, send: false }
        ]
    }

    function test_buttons(data) {
        const item = composer({ callOngoing: data.callOngoing === true, isEditing: data.editing === true,
                                selectedFilesCount: data.files || 0 })
        item.text = data.text || ""
        compare(shown(item, "emojiPickerButton"), data.emoji)
        compare(shown(item, "recordButton"), data.microphone)
        compare(shown(item, "sendMessageButton"), data.send)
        verify(shown(item, "attachButton"))
        if (data.send)
            compare(String(findChild(item, "sendMessageButton").icon.source), data.icon)
    }

    // A draft set before the text page exists shows in it, and the composer takes its two lines' height.
    function test_draftBeforeThePage() {
        const empty = composer()
        const item = composer({ text: "first line\nsecond line" })
        compare(item.textArea.text, "first line\nsecond line")
        tryVerify(() => item.height > empty.height, 5000)
    }

    function test_textInStep() {
        const item = composer()
        item.text = "a draft"
        compare(item.textArea.text, "a draft")
        // The owner places the cursor.
        item.textArea.cursorPosition = item.textArea.length
        keyClick("!")
        compare(item.text, "a draft!")
    }

    // The attach button opens a picker of several files, made on the first attach and kept; what it takes reaches
    // the owner as a drop does.
    function test_attachOpensThePicker() {
        const item = composer()
        const loader = findChild(item, "fileDialogLoader")
        compare(loader.item, null, "no picker before the first attach")
        const spy = createTemporaryObject(droppedSpyComponent, testCase, { target: item })
        mouseClick(findChild(item, "attachButton"))
        tryVerify(() => loader.item !== null && loader.item.visible, 5000)
        const dialog = loader.item
        compare(dialog.fileMode, FileDialog.OpenFiles)
        // A file that exists (the picker keeps no other), as its acceptance reports it: Qt's own dialog takes its
        // view's choice when accepted.
        const picked = Qt.resolvedUrl("tst_ChatDroppableTextArea.qml")
        dialog.selectedFile = picked
        dialog.accepted()
        dialog.close()
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], [Utils.getSystemPathFromUri(String(picked))])
        mouseClick(findChild(item, "attachButton"))
        tryVerify(() => dialog.visible, 5000)
        compare(loader.item, dialog, "the same picker again")
        dialog.reject()
    }

    function test_files_data() {
        return [
            { tag: "three files and a link", urls: ["file:///tmp/a.txt", "https://example.org/x", "file:///tmp/b c.png",
                                                    "file:///tmp/c.pdf"],
              paths: [["/tmp/a.txt", "/tmp/b c.png", "/tmp/c.pdf"]] },
            { tag: "links only", urls: ["https://example.org/x", "mailto:a@b.c"], paths: [] },
            { tag: "nothing", urls: [], paths: [] }
        ]
    }

    function test_files(data) {
        const item = composer()
        const spy = createTemporaryObject(droppedSpyComponent, testCase, { target: item })
        // The dialog's acceptance and a drop hand their URLs to the same function.
        item._emitFiles(data.urls)
        compare(spy.count, data.paths.length)
        for (let index = 0; index < data.paths.length; ++index)
            compare(spy.signalArguments[index][0], data.paths[index])
        verify(!shown(item, "hoverContent"))
    }

    function test_heightFollowsTheText() {
        const item = composer()
        const oneLine = item.height
        verify(oneLine > 0)
        keyClick("a")
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        keyClick("b")
        tryVerify(() => item.height > oneLine, 5000)
        const twoLines = item.height
        // Many lines: it stops just under 156 and the text scrolls with the cursor's line shown.
        for (let line = 0; line < 12; ++line) {
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            keyClick("c")
        }
        const limit = Utils.getSizeWithScreenRatio(100) + item.topPadding + item.bottomPadding
                      + 2 * item.inputVerticalPadding
        verify(item.height < limit, item.height)
        verify(item.height > twoLines)
        const flickable = findChild(item, "sendingAreaFlickable")
        tryVerify(() => flickable.contentY > 0, 5000)
        const cursor = item.textArea.cursorRectangle
        verify(cursor.y + cursor.height <= flickable.contentY + flickable.height + 1)

        // Deleting lines shrinks it, unless the user resized it.
        item.textAreaHeightSetByUser = true
        const resized = item.height
        item.text = "one"
        compare(item.height, resized)
        item.textAreaHeightSetByUser = false
        item.text = "one\ntwo"
        tryCompare(item, "height", twoLines, 5000)
        // A send shrinks it to one line.
        keyClick(Qt.Key_Return)
        tryCompare(item, "height", oneLine, 5000)
    }

    function test_focusWhileHiddenDoesNothing() {
        const item = composer()
        testCase.forceActiveFocus()
        verify(!item.textArea.activeFocus)
        item.visible = false
        item.focusTextArea()
        verify(!item.textArea.activeFocus)
    }

    // The voice page pushed and recording from the virtual microphone.
    function startRecording(item) {
        mouseClick(findChild(item, "recordButton"))
        let voice = null
        tryVerify(() => (voice = findChild(item, "voiceMessage")) !== null && voice.recorderGui !== null
                  && voice.recorderGui.core.state === VorlaneEnums.RecorderState.Running, 10000)
        // 48 high, with the composer's own padding.
        tryCompare(item, "height", Utils.getSizeWithScreenRatio(48) + item.topPadding + item.bottomPadding, 5000)
        return voice
    }

    function test_voiceRecordPreviewAndSend() {
        const item = composer()
        const received = ChatTest.peerVoiceMessagesReceived("erin")
        const voice = startRecording(item)
        tryVerify(() => voice.recorderGui !== null && voice.recorderGui.core.duration > 1000, 10000)
        mouseClick(findChild(findChild(voice, "mediaProgressBar"), "playButton"))
        // The preview: a player of the created message's recording.
        tryVerify(() => voice.chatMessage !== null && voice.player !== null && voice.recorderGui === null, 10000)
        const played = MediaTest.playedSeconds(speaker)
        voice.requestPlaying()
        tryVerify(() => MediaTest.playedSeconds(speaker) > played, 10000)
        mouseClick(findChild(item, "sendVoiceButton"))
        tryVerify(() => findChild(item, "voiceMessage") === null, 5000)
        tryCompare(item, "voicePageShown", false)
        tryVerify(() => ChatTest.peerVoiceMessagesReceived("erin") === received + 1, 15000)
    }

    function test_voiceOneSendWhileRecording() {
        const item = composer()
        const received = ChatTest.peerVoiceMessagesReceived("erin")
        const voice = startRecording(item)
        tryVerify(() => voice.recorderGui.core.duration > 300, 10000)
        mouseClick(findChild(item, "sendVoiceButton"))
        tryCompare(item, "voicePageShown", false, 10000)
        tryVerify(() => ChatTest.peerVoiceMessagesReceived("erin") === received + 1, 15000)
    }

    function test_voiceCancel_data() {
        return [{ tag: "after the preview", preview: true }, { tag: "while recording", preview: false }]
    }

    function test_voiceCancel(data) {
        // The newest own message is a known text first.
        const marker = "before cancel " + data.tag
        chat.core.lSendTextMessage(marker)
        tryVerify(() => {
            const last = ChatTest.lastMessage("erin", true)
            return last !== null && last.core.utf8Text === marker
        }, 15000)
        const item = composer()
        const voice = startRecording(item)
        if (data.preview) {
            tryVerify(() => voice.recorderGui.core.duration > 300, 10000)
            mouseClick(findChild(findChild(voice, "mediaProgressBar"), "playButton"))
            tryVerify(() => voice.chatMessage !== null, 10000)
        }
        mouseClick(findChild(item, "cancelVoiceButton"))
        tryCompare(item, "voicePageShown", false, 5000)
        // Once a later message has come through the same cores, no voice message is left: the created one is
        // deleted, and none is made from a recording cancelled while running.
        const after = "after cancel " + data.tag
        verify(ChatTest.peerSends("erin", after))
        tryVerify(() => {
            const last = ChatTest.lastMessage("erin", false)
            return last !== null && last.core.utf8Text === after
        }, 15000)
        tryVerify(() => ChatTest.lastMessage("erin", true).core.utf8Text === marker, 10000)
    }
}
