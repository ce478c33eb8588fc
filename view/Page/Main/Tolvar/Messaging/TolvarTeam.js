// Texts of the team chat views for one teammate (a row of `Tolvar.users`): module VorlaneScripts, reached as
// TolvarTeam. Stateless; one instance serves every importer.
.pragma library

const roles = {
    "agent": "Agent",
    "super_agent": "Super Agent",
    "superagent": "Super Agent",
    "buyer": "Sub-account",
    "lead_buyer": "Sub-account",
    "client": "Client",
    "admin": "Administrator",
    "system": "System"
}

const fiveMinutes = 300000

// A field holds a value: neither missing, null, false, 0, NaN nor the empty text.
function isSet(value) {
    return !!value
}

function text(value) {
    return isSet(value) ? String(value) : ""
}

function parsedTime(value) {
    const source = text(value)
    if (source.length === 0)
        return NaN
    return Date.parse(source)
}

// "MM/dd/yyyy · h:mm AP" in local time, with English day-time markers in every locale.
function dated(time) {
    const date = new Date(time)
    const two = number => (number < 10 ? "0" : "") + number
    const hours = date.getHours()
    return two(date.getMonth() + 1) + "/" + two(date.getDate()) + "/" + date.getFullYear() + " · "
            + (hours % 12 === 0 ? 12 : hours % 12) + ":" + two(date.getMinutes()) + (hours < 12 ? " AM" : " PM")
}

function name(user) {
    const own = text(user ? user.name : undefined).trim()
    return own.length > 0 ? own : "Team member " + text(user ? user.id : undefined)
}

function initials(user) {
    const pieces = name(user).split(/\s+/).filter(piece => piece.length > 0)
    return pieces.slice(0, 2).map(piece => piece.charAt(0)).join("").toUpperCase()
}

function system(user) {
    if (!user)
        return false
    return user.isSystem === true || text(user.role).toLowerCase() === "system"
            || text(user.category).toLowerCase() === "system"
}

function eligible(user) {
    return !system(user) && !!user && user.canJoinGroups === true
}

function role(user) {
    let key = ""
    if (user) {
        for (const field of ["role", "agentType", "agent_type", "category"]) {
            if (text(user[field]).length > 0) {
                key = text(user[field]).toLowerCase()
                break
            }
        }
    }
    return Object.prototype.hasOwnProperty.call(roles, key) ? roles[key] : "Team member"
}

// Only https addresses with a host and without user information; nothing after the host is examined.
function avatar(user) {
    const value = text(user ? user.avatar : undefined)
    return /^https:\/\/[^\s\/@]+(\/|$)/i.test(value) ? value : ""
}

function status(user, connected, now) {
    if (!connected)
        return "Reconnecting…"
    const presence = user ? user.presence : undefined
    if (presence === "online")
        return "Online now"
    if (presence !== "offline")
        return "Status unavailable"
    const seen = parsedTime(user.lastSeen)
    if (isNaN(seen) || seen > now + fiveMinutes)
        return "Offline"
    const minutes = Math.max(0, Math.floor((now - seen) / 60000))
    if (minutes < 1)
        return "Last seen just now"
    if (minutes < 60)
        return "Last seen " + minutes + (minutes === 1 ? " minute ago" : " minutes ago")
    const hours = Math.floor(minutes / 60)
    if (hours < 24)
        return "Last seen " + hours + (hours === 1 ? " hour ago" : " hours ago")
    return "Last seen " + dated(seen)
}

function detail(user, connected, now) {
    const seen = parsedTime(user ? user.lastSeen : undefined)
    if ((!user || user.presence !== "online") && !isNaN(seen) && seen <= now + fiveMinutes)
        return "Last online " + dated(seen)
    return status(user, connected, now)
}

// The last message of a room or SMS party on one line.
function preview(room) {
    const line = text(room ? room.lastMsg : undefined).replace(/\s+/g, " ").trim()
    if (line.length > 0)
        return line
    return isSet(room ? room.latest : undefined) ? "Message" : "Start a conversation"
}

// The presence of the other member of a direct room, else the number of members and how many are online.
function roomStatus(room, users, self, connected, now) {
    const own = text(self)
    const others = []
    for (const member of Array.from(room && room.users ? room.users : [])) {
        const id = String(member)
        if (id !== own && others.indexOf(id) < 0)
            others.push(id)
    }
    const byId = {}
    for (const user of Array.from(users || []))
        byId[String(user.id)] = user
    if (room && Number(room.roomType) === 0 && others.length === 1)
        return status(byId[others[0]], connected, now)
    if (!connected)
        return "Reconnecting…"
    const online = others.filter(id => byId[id] && byId[id].presence === "online").length
    return (others.length + 1) + (others.length === 0 ? " member · " : " members · ") + (online + 1) + " online"
}
