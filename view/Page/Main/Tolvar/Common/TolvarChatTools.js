// Helpers of the team chat views: module VorlaneScripts, reached as TolvarChatTools.
.pragma library

// Milliseconds as "m:ss": whole minutes without an hour part, seconds with two digits; below zero reads as 0:00.
function duration(ms) {
    const seconds = Math.floor(Math.max(0, Number(ms) || 0) / 1000)
    const rest = seconds % 60
    return Math.floor(seconds / 60) + ":" + (rest < 10 ? "0" : "") + rest
}

// The text with the quote above it as a "> " block of at most 500 code points; no quote leaves the text as it is.
function reply(text, quote) {
    const quoted = String(quote ?? "")
    if (quoted.length === 0)
        return text
    // Spread walks code points; Array.from on a string walks UTF-16 units here.
    const head = [...quoted].slice(0, 500).join("")
    return "> " + head.replace(/\r\n|\r|\n/g, match => match + "> ") + "\n\n" + text
}

function forward(messages) {
    return "Forwarded message:\n" + Array.from(messages || []).map(message => String(message?.msg ?? "")).join("\n\n")
}

// A new list: `ids` without `id` when it holds it, else with `id` appended.
function toggle(ids, id) {
    const list = Array.from(ids || [])
    const at = list.indexOf(id)
    if (at >= 0)
        list.splice(at, 1)
    else
        list.push(id)
    return list
}

// A conversation row's unread count: its "unreadCount" when present (even 0), else its "unread" (true counts 1);
// anything that is not a whole number from 0 up counts 0.
function unreadCount(row) {
    const value = row && row.unreadCount !== undefined && row.unreadCount !== null ? row.unreadCount
                                                                                 : (row ? row.unread : 0)
    const number = value === true ? 1 : Number(value ?? 0)
    return Number.isInteger(number) && number > 0 ? number : 0
}

// The name of a social platform as the pages show it; "Social" for another value.
function platformName(platform) {
    return platform === "facebook" ? "Facebook" : platform === "instagram" ? "Instagram"
         : platform === "tiktok" ? "TikTok" : "Social"
}

// A social message's reactions that show as chips: the operator's own and the participant's, each only while it
// stands added with an emoji and from the side its key names.
function socialReactions(message) {
    const reactions = message && message.reactions ? message.reactions : {}
    const result = []
    for (const key of ["self", "participant"]) {
        const entry = reactions[key]
        if (entry && entry.action === "added" && entry.emoji && String(entry.emoji).length > 0
                && (entry.fromMe === true) === (key === "self"))
            result.push({emoji: String(entry.emoji), mine: key === "self"})
    }
    return result
}

// "(555) 123-4567" for a North American number with or without its leading 1; anything else unchanged.
function displayNumber(value) {
    const text = String(value ?? "")
    let digits = text.replace(/\D/g, "")
    if (digits.length === 11 && digits.charAt(0) === "1")
        digits = digits.slice(1)
    if (digits.length !== 10)
        return text
    return "(" + digits.slice(0, 3) + ") " + digits.slice(3, 6) + "-" + digits.slice(6)
}
