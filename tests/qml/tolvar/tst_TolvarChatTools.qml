import QtQuick
import QtTest
import VorlaneScripts

// The time format, reply quotes, forward texts and id toggles of the team chat views, and the one-line texts of
// rooms.
TestCase {
    name: "TolvarChatTools"

    function test_duration_data() {
        return [
            {tag: "zero", ms: 0, text: "0:00"},
            {tag: "just under six seconds", ms: 5999, text: "0:05"},
            {tag: "just under a minute", ms: 59999, text: "0:59"},
            {tag: "a minute and a second", ms: 61000, text: "1:01"},
            {tag: "two minutes", ms: 120000, text: "2:00"},
            {tag: "ten minutes", ms: 600000, text: "10:00"},
            {tag: "an hour has no hour part", ms: 3600000, text: "60:00"},
            {tag: "negative", ms: -1500, text: "0:00"},
            {tag: "not a number", ms: undefined, text: "0:00"},
        ]
    }

    function test_duration(data) {
        compare(TolvarChatTools.duration(data.ms), data.text)
    }

    function test_reply_data() {
        const longQuote = "é".repeat(300) + "😀".repeat(300)
        return [
            {tag: "no quote", text: "Hi", quote: "", result: "Hi"},
            {tag: "one line", text: "Yes", quote: "Are you in?", result: "> Are you in?\n\nYes"},
            {tag: "every line quoted", text: "Ok", quote: "one\ntwo\nthree", result: "> one\n> two\n> three\n\nOk"},
            {tag: "empty text keeps the block", text: "", quote: "Attachment", result: "> Attachment\n\n"},
            {tag: "500 code points of a longer quote", text: "", quote: longQuote,
                result: "> " + "é".repeat(300) + "😀".repeat(200) + "\n\n"},
        ]
    }

    function test_reply(data) {
        compare(TolvarChatTools.reply(data.text, data.quote), data.result)
    }

    function test_forwardAndToggle() {
        compare(TolvarChatTools.forward([{msg: "First"}, {files: "x"}, {msg: "Third"}]),
                "Forwarded message:\nFirst\n\n\n\nThird")
        compare(TolvarChatTools.forward([]), "Forwarded message:\n")
        const ids = ["1", "2"]
        compare(TolvarChatTools.toggle(ids, "3"), ["1", "2", "3"])
        compare(TolvarChatTools.toggle(ids, "1"), ["2"])
        compare(ids, ["1", "2"], "the list given is not changed")
        compare(TolvarChatTools.toggle(undefined, "5"), ["5"])
    }

    function test_preview_data() {
        return [
            {tag: "runs of blanks", room: {lastMsg: "  See\n you\t\tat  ten "}, text: "See you at ten"},
            {tag: "blank text with a time", room: {lastMsg: " \n", latest: "2026-12-01T09:00:00Z"}, text: "Message"},
            {tag: "nothing yet", room: {}, text: "Start a conversation"},
        ]
    }

    function test_preview(data) {
        compare(TolvarTeam.preview(data.room), data.text)
    }

    function test_roomStatus_data() {
        const users = [{id: 21, presence: "online"}, {id: "22", presence: "offline"}, {id: 23, presence: "online"}]
        return [
            {tag: "direct room shows the other member", room: {roomType: 0, users: [17, 21]}, connected: true,
                text: "Online now"},
            {tag: "direct room while disconnected", room: {roomType: 0, users: [17, 21]}, connected: false,
                text: "Reconnecting…"},
            {tag: "group counts members and online ones", room: {roomType: 1, users: [17, 21, "22", 23, 21]},
                connected: true, text: "4 members · 3 online"},
            {tag: "group while disconnected", room: {roomType: 1, users: [17, 21]}, connected: false,
                text: "Reconnecting…"},
            {tag: "alone", room: {roomType: 1, users: [17]}, connected: true, text: "1 member · 1 online"},
            {tag: "direct room with two others counts", room: {roomType: 0, users: [17, 21, 23]}, connected: true,
                text: "3 members · 3 online"},
        ].map(row => Object.assign(row, {users: users}))
    }

    function test_roomStatus(data) {
        compare(TolvarTeam.roomStatus(data.room, data.users, "17", data.connected, Date.now()), data.text)
    }

    function test_unreadCount_data() {
        return [
            {tag: "unreadCount wins", row: {unreadCount: 2, unread: 0}, count: 2},
            {tag: "unreadCount 0 hides unread", row: {unreadCount: 0, unread: 3}, count: 0},
            {tag: "unread count", row: {unread: 3}, count: 3},
            {tag: "unread true", row: {unread: true}, count: 1},
            {tag: "unread false", row: {unread: false}, count: 0},
            {tag: "neither", row: {}, count: 0},
            {tag: "not whole", row: {unreadCount: 2.5}, count: 0},
            {tag: "negative", row: {unreadCount: -1}, count: 0},
            {tag: "text", row: {unread: "4"}, count: 4},
        ]
    }

    function test_unreadCount(data) {
        compare(TolvarChatTools.unreadCount(data.row), data.count)
    }
}
