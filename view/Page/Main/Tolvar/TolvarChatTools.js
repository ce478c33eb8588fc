// Helpers of the team chat views: module VorlaneScripts, reached as TolvarChatTools.
.pragma library

// Milliseconds as "m:ss": whole minutes without an hour part, seconds with two digits; below zero reads as 0:00.
function duration(ms) {
    const seconds = Math.floor(Math.max(0, Number(ms) || 0) / 1000)
    const rest = seconds % 60
    return Math.floor(seconds / 60) + ":" + (rest < 10 ? "0" : "") + rest
}
