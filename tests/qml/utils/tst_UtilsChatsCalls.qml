import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp 1.0
import SettingsTest 1.0

TestCase {
    name: "UtilsChatsCalls"

    readonly property string domain: "@quickcalls.test"

    SignalSpy { id: noticeSpy; signalName: "informationShown" }
    SignalSpy { id: callsNoticeSpy; signalName: "informationShown" }
    SignalSpy { id: insertedSpy; signalName: "eventsInserted" }
    SignalSpy { id: openSpy; signalName: "chatRequested" }
    SignalSpy { id: readySpy; signalName: "ready" }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        verify(UtilsTest.signIn())
        noticeSpy.target = UtilsTest.mainWindow()
    }

    function init() {
        noticeSpy.clear()
    }

    // The conversation with the peer, once the helper has it.
    function chatWith(user) {
        const found = UtilsCpp.getChatForAddress("sip:" + user + domain)
        tryVerify(() => found.value !== undefined && found.value !== null, 5000)
        return found.value
    }

    function lastReceived(user) {
        const received = UtilsTest.peerReceived(user)
        return received.length > 0 ? received[received.length - 1] : null
    }

    function test_chatForAddressIsCreatedOnceThenFound() {
        verify(UtilsTest.startPeer("dave"))
        const rooms = UtilsTest.chatRoomCount()
        const first = chatWith("dave")
        compare(UtilsTest.chatRoomCount(), rooms + 1)
        const identifier = first.core.identifier
        verify(identifier !== "")
        // Once the application-wide list holds it, its conversation object is the one handed out.
        tryVerify(() => {
            const chats = AppCpp.chats
            for (let row = 0; row < chats.count; ++row)
                if (chats.data(chats.index(row, 0), 0).core.identifier === identifier)
                    return true
            return false
        }, 5000)
        const second = chatWith("dave")
        compare(second.core.identifier, identifier)
        let listed = null
        for (let row = 0; row < AppCpp.chats.count; ++row) {
            const chat = AppCpp.chats.data(AppCpp.chats.index(row, 0), 0)
            if (chat.core.identifier === identifier)
                listed = chat.core
        }
        verify(second.core === listed)
        compare(UtilsTest.chatRoomCount(), rooms + 1)
    }

    function test_uninterpretableAddressHoldsNothing() {
        const rooms = UtilsTest.chatRoomCount()
        const found = UtilsCpp.getChatForAddress("sip:")
        // A later lookup answers after it: the first has answered by then.
        chatWith("dave")
        compare(found.value, undefined)
        compare(UtilsTest.chatRoomCount(), rooms)
        compare(noticeSpy.count, 0)
    }

    function test_failedCreationNamesTheAddressOnTheCallsWindow() {
        const callsWindow = UtilsCpp.getOrCreateCallsWindow(null)
        callsNoticeSpy.target = callsWindow
        callsNoticeSpy.clear()
        UtilsTest.clearDefaultAccount()
        const address = "sip:gina" + domain
        const found = UtilsCpp.getChatForAddress(address)
        tryCompare(callsNoticeSpy, "count", 1, 5000)
        UtilsTest.restoreBobAsDefault()
        compare(callsNoticeSpy.signalArguments[0][0], "Error")
        compare(callsNoticeSpy.signalArguments[0][1], "Failed to create 1-1 conversation with " + address + " !")
        compare(callsNoticeSpy.signalArguments[0][2], false)
        compare(found.value, undefined)
        tryVerify(() => UtilsTest.defaultAccountIdentity() === "sip:bob" + domain, 5000)
    }

    function test_replyWithAFileAndNoText() {
        verify(UtilsTest.peerSends("dave", "which file?"))
        const chat = chatWith("dave")
        tryVerify(() => chat.core.lastMessageText === "which file?", 5000)
        const question = chat.core.lastMessage
        const attachment = UtilsTest.attachment(UtilsTest.writeFile("answer.bin", "this one"))
        verify(attachment !== undefined)
        insertedSpy.target = chat.core
        insertedSpy.clear()
        UtilsCpp.sendReplyMessage(question, chat, "", [attachment, null, "not a content"])
        tryCompare(insertedSpy, "count", 1, 5000)
        tryVerify(() => lastReceived("dave") && lastReceived("dave").reply, 5000)
        const reply = lastReceived("dave")
        compare(reply.hasText, true)
        compare(reply.text, "")
        compare(reply.files, 1)
        compare(noticeSpy.count, 0)
    }

    function test_replaceEditsAtThePeer() {
        const chat = chatWith("dave")
        chat.core.lSendTextMessage("frist draft")
        tryVerify(() => lastReceived("dave") && lastReceived("dave").text === "frist draft", 5000)
        tryVerify(() => chat.core.lastMessageText === "frist draft", 5000)
        UtilsCpp.sendReplaceMessage(chat.core.lastMessage, chat, "first draft", [])
        tryVerify(() => lastReceived("dave").text === "first draft", 5000)
        verify(lastReceived("dave").edited)
    }

    function test_forwardFailures_data() {
        return [
            { tag: "no conversation", withMessage: true, withChat: false,
              text: "Could not forward message : Error in the chat" },
            { tag: "no message", withMessage: false, withChat: true,
              text: "Could not forward message : Cannot forward an invalid message" }
        ]
    }

    function test_forwardFailures(data) {
        verify(UtilsTest.peerSends("dave", "pass it on"))
        const chat = chatWith("dave")
        tryVerify(() => chat.core.lastMessageText === "pass it on", 5000)
        UtilsCpp.forwardMessageTo(data.withMessage ? chat.core.lastMessage : null, data.withChat ? chat : null)
        tryCompare(noticeSpy, "count", 1, 5000)
        compare(noticeSpy.signalArguments[0][0], "Error")
        compare(noticeSpy.signalArguments[0][1], data.text)
        compare(noticeSpy.signalArguments[0][2], false)
    }

    function test_openChatOfAnotherAccountSwitchesOnce() {
        const main = UtilsTest.mainWindow()
        openSpy.target = main
        openSpy.clear()
        const other = UtilsTest.chatOfSecondAccount("dave")
        verify(other)
        UtilsCpp.openChat(other)
        tryCompare(openSpy, "count", 1, 5000)
        verify(openSpy.signalArguments[0][0] === other)
        compare(UtilsTest.defaultAccountIdentity(), "sip:jade" + domain)

        // Switching back opens nothing more: the next opening of a default account's conversation comes next.
        UtilsTest.restoreBobAsDefault()
        const own = chatWith("dave")
        UtilsCpp.openChat(own)
        tryCompare(openSpy, "count", 2, 5000)
        verify(openSpy.signalArguments[1][0] === own)
    }

    function test_voiceMessageReachesThePeerWithItsDuration() {
        MediaTest.addCaptureCard("utils-mic", 0.5)
        const recorder = Qt.createQmlObject("import Vorlane 1.0; RecorderGui {}", this)
        readySpy.target = recorder
        tryCompare(readySpy, "count", 1, 5000)
        recorder.core.lStart()
        tryCompare(recorder.core, "state", VorlaneEnums.RecorderState.Running, 5000)
        verify(recorder.core.file.indexOf("vocal_") >= 0)
        tryVerify(() => { recorder.core.lRefresh(); return recorder.core.duration > 0 }, 5000)
        recorder.core.lStop()
        tryCompare(recorder.core, "state", VorlaneEnums.RecorderState.Closed, 5000)
        const recorded = recorder.core.duration

        // The recordings list finds it in the saved-calls folder.
        const recordings = Qt.createQmlObject("import Vorlane 1.0; RecordingProxy {}", this)
        tryCompare(recordings, "loading", false, 5000)
        const listed = recordings.getAll().map(item => item.core.filePath)
        verify(listed.indexOf(recorder.core.file) >= 0, listed.join(", ") + " lacks " + recorder.core.file)
        recordings.destroy()

        const chat = chatWith("dave")
        const preview = UtilsCpp.createVoiceRecordingMessage(recorder, chat)
        tryVerify(() => preview.value !== undefined && preview.value !== null, 5000)
        UtilsCpp.sendVoiceRecordingMessage(recorder, chat)
        tryVerify(() => lastReceived("dave") && lastReceived("dave").voice, 5000)
        verify(lastReceived("dave").duration >= recorded, lastReceived("dave").duration + " < " + recorded)
        compare(noticeSpy.count, 0)
    }

    function test_callEncryption_data() {
        return [
            { tag: "none takes the settings' encryption", asked: VorlaneEnums.MediaEncryption.None,
              expected: VorlaneEnums.MediaEncryption.Srtp },
            { tag: "zrtp", asked: VorlaneEnums.MediaEncryption.Zrtp, expected: VorlaneEnums.MediaEncryption.Zrtp }
        ]
    }

    function test_callEncryption(data) {
        verify(UtilsTest.startPeer("gina"))
        const configured = UtilsTest.settingsEncryption()
        UtilsTest.setSettingsEncryption(VorlaneEnums.MediaEncryption.Srtp)
        const calls = UtilsTest.peerCallCount("gina")
        UtilsCpp.createCall("sip:gina" + domain, {}, data.asked)
        tryVerify(() => UtilsTest.peerCallCount("gina") === calls + 1, 5000)
        UtilsTest.setSettingsEncryption(configured)
        compare(UtilsTest.peerCallEncryption("gina"), data.expected)
        UtilsTest.endAllCalls()
    }

    function test_callWaitsForTheAccount() {
        verify(UtilsTest.startPeer("hugo"))
        verify(UtilsTest.setBobRegistered(false))
        UtilsCpp.createCall("sip:hugo" + domain)
        tryCompare(noticeSpy, "count", 1, 5000)
        compare(noticeSpy.signalArguments[0][0], "Waiting for your account")
        compare(noticeSpy.signalArguments[0][2], true)
        compare(UtilsTest.peerCallCount("hugo"), 0)
        verify(UtilsTest.setBobRegistered(true))
        tryVerify(() => UtilsTest.peerCallCount("hugo") === 1, 5000)
        UtilsTest.endAllCalls()
        compare(UtilsTest.peerCallCount("hugo"), 1)
    }

    function test_groupCallJoinsEveryPeer() {
        verify(UtilsTest.startPeer("dave"))
        verify(UtilsTest.startPeer("gina"))
        const dave = UtilsTest.peerCallCount("dave")
        const gina = UtilsTest.peerCallCount("gina")
        UtilsCpp.createGroupCall("team", ["sip:dave" + domain, "sip:gina" + domain])
        tryVerify(() => UtilsTest.peerCallCount("dave") === dave + 1 && UtilsTest.peerCallCount("gina") === gina + 1,
                  5000)
        UtilsTest.endAllCalls()
        compare(noticeSpy.count, 0)
    }

    function test_groupCallWithoutInvitationsShowsTheError() {
        UtilsCpp.createGroupCall("nobody", [])
        tryCompare(noticeSpy, "count", 1, 5000)
        compare(noticeSpy.signalArguments[0][0], "Error")
        compare(noticeSpy.signalArguments[0][1], "Couldn't invite participants to group call")
        compare(noticeSpy.signalArguments[0][2], false)
    }

    function test_playDtmfPlaysTheFirstToneWhileTheUiTurns() {
        const before = UtilsTest.playedTones()
        UtilsTest.holdLibraryUntilUiTurns()
        UtilsCpp.playDtmf("12")
        compare(UtilsTest.playedTones(), before + "1")
        verify(UtilsTest.wasReleasedByUi())
    }
}
