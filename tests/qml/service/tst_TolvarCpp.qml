import QtQuick
import QtTest
import Vorlane 1.0

TestCase {
    name: "Tolvar"

    readonly property var properties: [
        "conversationBatch", "busy", "signedIn", "connected", "error", "sessionNotice", "loginCodeEmail",
        "loginCodeResendSeconds", "displayName", "activeNumber", "lineIdentity", "callStatus", "currentUserId",
        "activeSms", "users", "creatingGroup", "groupError", "teamUnread", "smsUnread", "rooms", "smsParties",
        "senders", "messages", "activeTarget", "activeTitle", "pendingTeamMessage", "sending",
        "uploadProgress", "attachmentBusy", "attachmentStatus", "uploadStatus", "typingText",
        "messageActionBusy", "historyReady", "notificationsMuted", "notificationSettingAvailable",
        "groupDetails", "messageTemplates", "templatesLoading", "templateBusy", "templateHasMore",
        "templatesCanCreate", "templatesCanUpdate", "templatesCanDelete", "templateError", "social",
        "liveChat", "supervisor", "assistant"
    ]
    readonly property var signalNames: [
        "changed", "attachmentSaveReady", "authenticated", "loginCodeRequested", "loginCodeCountdownChanged",
        "messageSent", "groupCreated", "openMessagingRequested", "openLiveChatRequested", "messagesHidden",
        "groupUpdated", "conversationDeleted", "templatesChanged", "templateLoaded", "templateSaved",
        "templateDeleted"
    ]
    readonly property var methods: [
        "conversationAction", "signIn", "requestLoginCode", "verifyLoginCode", "clearLoginCode", "signOut",
        "retryPendingTeamMessage", "refresh", "openRoom", "openPerson", "createGroup", "clearGroupError",
        "openSms", "smsNumberForAddress", "startSmsFromCall", "sendMessage", "messageDate", "messageDay",
        "emojiSearch", "emojiImage", "emojiText", "reactionBadges", "canReact", "reactionPending",
        "refreshReaction", "setReaction", "retryReaction", "hideMessages", "deleteConversation",
        "conversationDeletePending", "voiceRecordingFile", "discardVoiceRecording", "providerReceipt",
        "receiptStatus", "markDisplayed", "copyText", "notifyTyping", "setNotificationsMuted",
        "loadGroupDetails", "renameGroup", "updateGroupMembers", "setConversationVisible", "attachmentLinks",
        "attachmentInfo", "attachmentName", "openAttachment", "requestAttachmentSave", "clearAttachmentStatus",
        "saveAttachment", "roomTitle", "personName", "refreshTemplates", "refreshLineNumber", "moreTemplates",
        "loadTemplate", "saveTemplate", "deleteTemplate", "smsStatus"
    ]

    // The owned services are published as plain objects: read through untyped properties.
    readonly property var supervisor: Tolvar.supervisor
    readonly property var batch: Tolvar.conversationBatch

    SignalSpy { id: changedSpy; target: Tolvar; signalName: "changed" }
    SignalSpy { id: templatesSpy; target: Tolvar; signalName: "templatesChanged" }

    function init() {
        Tolvar.busy = false
        Tolvar.creatingGroup = false
        Tolvar.attachmentBusy = false
        changedSpy.clear()
        templatesSpy.clear()
    }

    function test_everyEntryExists() {
        for (const name of properties)
            verify(Tolvar[name] !== undefined, "property " + name)
        for (const name of signalNames)
            verify(typeof Tolvar[name] === "function" && typeof Tolvar[name].connect === "function", "signal " + name)
        for (const name of methods)
            verify(typeof Tolvar[name] === "function", "method " + name)
    }

    function test_ownedServices() {
        verify(Tolvar.social !== null)
        for (const name of ["openThread", "moreMessages", "loadPreview", "markVisibleRead", "hideMessages",
                            "deleteConversation", "setMuted", "refreshProvider", "clearError", "draft", "replyTo",
                            "clearQuote", "chooseFiles", "removeFileAt", "chooseFile", "removeFile", "send",
                            "checkDelivery", "conversationAction"])
            verify(typeof Tolvar.social[name] === "function", "social method " + name)
        // A page hands its file dialog's list over as it is; without an open thread nothing is queued.
        Tolvar.social.chooseFiles(["file:///tmp/a.jpg", "file:///tmp/b.png"])
        Tolvar.social.draft("Hello")
        compare(Tolvar.social.state.draftFiles.length, 0)
        compare(Tolvar.social.state.draft, undefined)
        compare(Tolvar.social.state.canSend, false)
        verify(Tolvar.liveChat !== null)
        verify(typeof Tolvar.liveChat.conversationAction === "function")
        compare(Tolvar.social.conversationBatch.state.busy, false)
        compare(Tolvar.liveChat.conversationBatch.state.busy, false)
        verify(Tolvar.supervisor !== null)
        verify(Tolvar.assistant !== null)
        compare(supervisor.callActive, false)
        compare(batch.state.busy, false)
        compare(batch.state.total, 0)
    }

    function test_initialValues() {
        compare(Tolvar.callStatus, "Offline")
        compare(Tolvar.historyReady, true)
        compare(Tolvar.signedIn, false)
        compare(Tolvar.connected, false)
        compare(Tolvar.teamUnread, 0)
        compare(Tolvar.smsUnread, 0)
        compare(Tolvar.loginCodeResendSeconds, 0)
    }

    function test_placeholderResults() {
        compare(Tolvar.smsNumberForAddress("sip:+15550100@sip.zarnith.example"), "15550100")
        compare(Tolvar.canReact({}), false)
        compare(Tolvar.conversationDeletePending(), false)
        compare(Tolvar.receiptStatus(3, false), "Read")
        compare(Tolvar.smsStatus(99), "Failed")
        changedSpy.clear()
        Tolvar.sendMessage("hello")
        compare(Tolvar.busy, false)
    }

    function test_writingTheCurrentValueEmitsNothing_data() {
        return [
            { tag: "text", name: "activeTitle", value: "Room", spy: changedSpy },
            { tag: "flag", name: "notificationsMuted", value: true, spy: changedSpy },
            { tag: "double", name: "uploadProgress", value: 0.25, spy: changedSpy },
            { tag: "map", name: "groupDetails", value: { "id": "9" }, spy: changedSpy },
            { tag: "list", name: "senders", value: [ "+15550100" ], spy: changedSpy },
            { tag: "template flag", name: "templateHasMore", value: true, spy: templatesSpy },
            { tag: "template text", name: "templateError", value: "Failed", spy: templatesSpy }
        ]
    }

    function test_writingTheCurrentValueEmitsNothing(data) {
        const before = Tolvar[data.name]
        Tolvar[data.name] = data.value
        compare(data.spy.count, 1)
        Tolvar[data.name] = data.value
        compare(data.spy.count, 1)
        Tolvar[data.name] = before
        compare(data.spy.count, 2)
    }

    function test_clearWhileBusyDoesNothing_data() {
        return [
            { tag: "login code while busy", guard: "busy", field: "loginCodeEmail", clear: "clearLoginCode" },
            { tag: "group error while creating", guard: "creatingGroup", field: "groupError", clear: "clearGroupError" },
            { tag: "attachment status while busy", guard: "attachmentBusy", field: "attachmentStatus",
              clear: "clearAttachmentStatus" }
        ]
    }

    function test_clearWhileBusyDoesNothing(data) {
        Tolvar[data.field] = "kept"
        Tolvar[data.guard] = true
        changedSpy.clear()
        Tolvar[data.clear]()
        compare(changedSpy.count, 0)
        compare(Tolvar[data.field], "kept")

        Tolvar[data.guard] = false
        changedSpy.clear()
        Tolvar[data.clear]()
        compare(changedSpy.count, 1)
        compare(Tolvar[data.field], "")
    }

    function test_clearLoginCodeAlsoClearsError() {
        Tolvar.error = "Wrong code"
        Tolvar.loginCodeEmail = "demo@zarnith.example"
        Tolvar.clearLoginCode()
        compare(Tolvar.error, "")
        compare(Tolvar.loginCodeEmail, "")
    }

    function test_refreshClearsErrorOffline() {
        Tolvar.error = "Connection lost"
        changedSpy.clear()
        Tolvar.refresh()
        compare(Tolvar.error, "")
        compare(changedSpy.count, 1)
    }
}
