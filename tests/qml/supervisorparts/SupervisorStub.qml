import QtQuick

// The members the assistant page's parts read of the supervisor, with the calls they make recorded in order.
QtObject {
    property var calls: []
    property bool authorized: true
    property bool loaded: true
    property bool busy: false
    property bool pending: false
    property bool textSending: false
    property bool acceptingMessage: false
    property bool conversationReady: true
    property bool conversationUnavailable: false
    property bool consent: true
    property bool callActive: false
    property bool voiceStarting: false
    property bool historyMore: false
    property bool historyBusy: false
    property bool notificationsReady: true
    property bool notificationsEnabled: false
    property string conversationId: "c1"
    property var unreadConversations: ({})
    property var reportableMessages: []
    property var conversationBatch: null
    property ListModel messages: ListModel {}
    property ListModel conversationModel: ListModel {
        readonly property var keys: {
            const list = []
            for (let i = 0; i < count; ++i)
                list.push(String(get(i).row.id))
            return list
        }
    }

    function record(name, args) {
        calls = calls.concat([name + ":" + Array.from(args).join(",")])
    }
    function named(name) {
        return calls.filter(call => call.startsWith(name + ":"))
    }
    function formatReply(text) { return {html: "<p>" + text + "</p>", links: []} }
    function textBytes(text) { return String(text ?? "").length }
    function openLink(url) { record("openLink", [url]) }
    function action(id) { record("action", [id]) }
    function workflow(id, kind) { record("workflow", [id, kind]) }
    function setDraft(text) { record("setDraft", [text]) }
    function history(search, channel) { record("history", [search, channel]) }
    function moreHistory() { record("moreHistory", []) }
    function newConversation() { record("newConversation", []) }
    function refresh() { record("refresh", []) }
    function stopVoice() { record("stopVoice", []) }
    function conversationAction(ids, action) { record("conversationAction", [ids, action]) }
    function approveAction(id, digest) { record("approveAction", [id, digest]) }
    function allowAI(allowed) { record("allowAI", [allowed]) }
    function setNotifications(on) { record("setNotifications", [on]) }
    function report(id, reason, details) { record("report", [id, reason, details]) }
}
