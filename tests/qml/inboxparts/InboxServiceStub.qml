import QtQuick

// The calls the parts of the social and live-chat pages make of their service, recorded in order ("name:args").
QtObject {
    id: stub

    property var calls: []
    property bool reactable: true
    property bool pendingReaction: false
    // The message rows as the service's model offers them: count and a value of a row.
    property ListModel messageModel: ListModel {
        function valueAt(index, key) {
            return index >= 0 && index < count ? get(index)[key] : undefined
        }
    }

    signal changed

    function record(name, args) {
        calls = calls.concat([name + ":" + Array.from(args).join(",")])
    }
    function named(name) {
        return calls.filter(call => call.startsWith(name + ":"))
    }
    function loadPreview(key) { record("loadPreview", [key]) }
    function thumbnail(id, index) { record("thumbnail", [id, index]) }
    function attachment(id, index, action) { record("attachment", [id, index, action ?? ""]) }
    function canReact(row) { return reactable }
    function reactionPending(id) { return pendingReaction }
    function react(id, emoji) { record("react", [id, emoji]) }
    function retryReaction(id) { record("retryReaction", [id]) }
    function send() { record("send", []) }
    function draft(text) { record("draft", [text]) }
    function checkDelivery() { record("checkDelivery", []) }
    function clearQuote() { record("clearQuote", []) }
    function loadForwardTargets(search, more) { record("loadForwardTargets", [search, more === true]) }
    function forwardTo(id, ids) { record("forwardTo", [id, Array.from(ids).join("+")]) }
    function copyImage(url) { record("copyImage", [url]) }
    function requestSave(url, name) { record("requestSave", [url, name]) }
    function closeThread() { record("closeThread", []) }
    function setMuted(muted) { record("setMuted", [muted]) }
    function refresh() { record("refresh", []) }
    function setStatus(status) { record("setStatus", [status]) }
    function retrySend() { record("retrySend", []) }
    function assign(id) { record("assign", [id]) }
    function preferences(site, push, email) { record("preferences", [site, push, email]) }
    function visitorDetails(context, timestamp) {
        return [{label: "Country", value: String(context.country ? context.country.name : "")}]
    }
}
