import QtQuick
import QtTest
import Vorlane
import VorlaneScripts
import QtQuick.Controls.Basic

// The teammate row and the texts of its script library: names and initials, roles, system accounts, picture
// addresses, presence and last-seen texts against a fixed clock, and the picking mode.
TestCase {
    id: testCase
    name: "TolvarTeamMember"
    width: 400
    height: 200
    visible: true
    when: windowShown

    // A fixed clock; local times, so that the dated form reads the same in every time zone.
    readonly property double now: Date.parse("2025-03-08T21:05:00")
    readonly property int minute: 60000

    Component {
        id: rowComponent
        TolvarTeamMember {}
    }

    function makeRow(properties) {
        const props = properties || {}
        props.clockTime = now
        const row = createTemporaryObject(rowComponent, testCase, props)
        verify(row)
        return row
    }

    function seen(offset) {
        return new Date(now - offset).toISOString()
    }

    function test_lastSeen_data() {
        return [
            {tag: "30 s ago", offset: 30000, status: "Last seen just now"},
            {tag: "61 s ago", offset: 61000, status: "Last seen 1 minute ago"},
            {tag: "59 min ago", offset: 59 * minute, status: "Last seen 59 minutes ago"},
            {tag: "60 min ago", offset: 60 * minute, status: "Last seen 1 hour ago"},
            {tag: "2 h ago", offset: 120 * minute, status: "Last seen 2 hours ago"},
            {tag: "23 h 59 min ago", offset: (23 * 60 + 59) * minute, status: "Last seen 23 hours ago"},
            {tag: "24 h ago", offset: 24 * 60 * minute, status: "Last seen 03/07/2025 · 9:05 PM"},
            {tag: "4 min ahead", offset: -4 * minute, status: "Last seen just now"},
            {tag: "6 min ahead", offset: -6 * minute, status: "Offline"}
        ]
    }

    function test_lastSeen(data) {
        const user = {id: 5, name: "Ana", presence: "offline", lastSeen: seen(data.offset)}
        compare(TolvarTeam.status(user, true, now), data.status)
        const row = makeRow({member: user})
        compare(row.presenceText, data.status)
        compare(findChild(row, "tolvarMemberStatus").text, "Team member · " + data.status)
    }

    function test_presenceAndTooltip_data() {
        const dated = "03/08/2025 · 8:35 AM"
        return [
            {tag: "offline without a time", user: {presence: "offline"}, connected: true, status: "Offline",
             detail: "Offline"},
            {tag: "offline, unreadable time", user: {presence: "offline", lastSeen: "yesterday"}, connected: true,
             status: "Offline", detail: "Offline"},
            {tag: "offline, 6 min ahead", user: {presence: "offline", lastSeen: "2025-03-08T21:11:00"},
             connected: true, status: "Offline", detail: "Offline"},
            {tag: "unknown with a time", user: {presence: "unknown", lastSeen: "2025-03-08T08:35:00"},
             connected: true, status: "Status unavailable", detail: "Last online " + dated},
            {tag: "missing presence", user: {}, connected: true, status: "Status unavailable",
             detail: "Status unavailable"},
            {tag: "online", user: {presence: "online", lastSeen: "2025-03-08T08:35:00"}, connected: true,
             status: "Online now", detail: "Online now"},
            {tag: "online while disconnected", user: {presence: "online"}, connected: false,
             status: "Reconnecting…", detail: "Reconnecting…"},
            {tag: "offline while disconnected keeps the tooltip",
             user: {presence: "offline", lastSeen: "2025-03-08T08:35:00"}, connected: false,
             status: "Reconnecting…", detail: "Last online " + dated},
            {tag: "afternoon hour of the 12-hour clock", user: {presence: "unknown", lastSeen: "2025-01-02T12:07:00"},
             connected: true, status: "Status unavailable", detail: "Last online 01/02/2025 · 12:07 PM"},
            {tag: "midnight", user: {presence: "unknown", lastSeen: "2025-01-02T00:07:00"}, connected: true,
             status: "Status unavailable", detail: "Last online 01/02/2025 · 12:07 AM"}
        ]
    }

    function test_presenceAndTooltip(data) {
        compare(TolvarTeam.status(data.user, data.connected, now), data.status)
        compare(TolvarTeam.detail(data.user, data.connected, now), data.detail)
    }

    function test_dotAndColours() {
        const row = makeRow({member: {name: "Ana", presence: "online"}})
        const dot = findChild(row, "tolvarMemberPresence")
        const line = findChild(row, "tolvarMemberStatus")
        verify(row.online)
        verify(Qt.colorEqual(dot.color, "#168365"))
        verify(Qt.colorEqual(line.color, "#146A53"))
        row.messagingConnected = false
        verify(!row.online)
        compare(line.text, "Team member · Reconnecting…")
        verify(Qt.colorEqual(dot.color, "#91A0B7"))
        verify(Qt.colorEqual(line.color, "#586B88"))
    }

    function test_roles_data() {
        return [
            {tag: "Agent with a capital", user: {role: "Agent"}, label: "Agent"},
            {tag: "agent with a leading blank", user: {role: " agent"}, label: "Team member"},
            {tag: "owner hides agentType", user: {role: "owner", agentType: "agent"}, label: "Team member"},
            {tag: "agentType when no role", user: {agentType: "super_agent"}, label: "Super Agent"},
            {tag: "agent_type after an empty role", user: {role: "", agent_type: "SuperAgent"},
             label: "Super Agent"},
            {tag: "category after a zero agentType", user: {agentType: 0, category: "buyer"}, label: "Sub-account"},
            {tag: "lead buyer", user: {role: "lead_buyer"}, label: "Sub-account"},
            {tag: "client", user: {role: "client"}, label: "Client"},
            {tag: "admin", user: {role: "ADMIN"}, label: "Administrator"},
            {tag: "system", user: {category: "system"}, label: "System"},
            {tag: "nothing set", user: {}, label: "Team member"},
            {tag: "not a map", user: undefined, label: "Team member"}
        ]
    }

    function test_roles(data) {
        compare(TolvarTeam.role(data.user), data.label)
    }

    function test_systemAndEligible_data() {
        return [
            {tag: "isSystem true", user: {isSystem: true, canJoinGroups: true}, system: true, eligible: false},
            {tag: "isSystem as the text true", user: {isSystem: "true", canJoinGroups: true}, system: false,
             eligible: true},
            {tag: "isSystem 1", user: {isSystem: 1}, system: false, eligible: false},
            {tag: "role System", user: {role: "System", canJoinGroups: true}, system: true, eligible: false},
            {tag: "category SYSTEM", user: {category: "SYSTEM"}, system: true, eligible: false},
            {tag: "canJoinGroups as text", user: {canJoinGroups: "true"}, system: false, eligible: false},
            {tag: "canJoinGroups missing", user: {name: "A"}, system: false, eligible: false}
        ]
    }

    function test_systemAndEligible(data) {
        compare(TolvarTeam.system(data.user), data.system)
        compare(TolvarTeam.eligible(data.user), data.eligible)
    }

    function test_namesAndInitials_data() {
        return [
            {tag: "one word", user: {name: "ana"}, name: "ana", initials: "A"},
            {tag: "two words", user: {name: "Bob Martin"}, name: "Bob Martin", initials: "BM"},
            {tag: "three words", user: {name: "carla de souza"}, name: "carla de souza", initials: "CD"},
            {tag: "runs of blanks", user: {name: "  Dora \t\n  Li  "}, name: "Dora \t\n  Li", initials: "DL"},
            {tag: "blank name falls back to the id", user: {name: "   ", id: 42}, name: "Team member 42",
             initials: "TM"},
            {tag: "neither name nor id", user: {}, name: "Team member ", initials: "TM"},
            {tag: "zero id is unset", user: {id: 0}, name: "Team member ", initials: "TM"}
        ]
    }

    function test_namesAndInitials(data) {
        compare(TolvarTeam.name(data.user), data.name)
        compare(TolvarTeam.initials(data.user), data.initials)
    }

    function test_pictureAddresses_data() {
        return [
            {tag: "https with a path", value: "https://cdn.example/a.png", accepted: true},
            {tag: "scheme in capitals", value: "HTTPS://cdn.example/a.png", accepted: true},
            {tag: "host alone", value: "https://cdn.example", accepted: true},
            {tag: "user info", value: "https://eve@cdn.example/a.png", accepted: false},
            {tag: "blank in the host", value: "https://cdn .example/a.png", accepted: false},
            {tag: "empty host", value: "https:///a.png", accepted: false},
            {tag: "http", value: "http://cdn.example/a.png", accepted: false},
            {tag: "file", value: "file:///etc/passwd", accepted: false},
            {tag: "data", value: "data:image/png;base64,AAAA", accepted: false},
            {tag: "leading blank", value: " https://cdn.example/a.png", accepted: false}
        ]
    }

    function test_pictureAddresses(data) {
        compare(TolvarTeam.avatar({avatar: data.value}), data.accepted ? data.value : "")
        const row = makeRow({member: {name: "Ana Li", avatar: data.value}})
        // The image reads the address as a URL, which writes its scheme in lower case.
        compare(String(findChild(row, "tolvarMemberPicture").source).toLowerCase(),
                data.accepted ? data.value.toLowerCase() : "")
        verify(findChild(row, "tolvarMemberInitials").visible)
    }

    function test_neverSetMember() {
        const row = makeRow()
        compare(row.text, "Team member ")
        compare(findChild(row, "tolvarMemberInitials").text, "TM")
        compare(findChild(row, "tolvarMemberStatus").text, "Team member · Status unavailable")
        compare(row.implicitWidth, 280)
        compare(row.implicitHeight, 76)
        verify(row.enabled)
        verify(!findChild(row, "tolvarMemberPicture").visible)
    }

    function test_pickingMode() {
        const row = makeRow({width: 300, member: {id: 9, name: "Eve Ray", presence: "online"}})
        verify(row.enabled)
        verify(!row.checkable)
        verify(!findChild(row, "tolvarMemberCheck").visible)
        compare(row.Accessible.name, "Eve Ray, Team member, Online now")

        // Without canJoinGroups the member cannot be picked, and a click changes nothing.
        row.selecting = true
        verify(!row.enabled)
        mouseClick(row)
        verify(!row.checked)

        row.member = {id: 9, name: "Eve Ray", presence: "online", canJoinGroups: true}
        verify(row.enabled)
        verify(row.checkable)
        verify(findChild(row, "tolvarMemberCheck").visible)
        compare(row.Accessible.name, "Eve Ray, Team member, Online now, not selected")
        clickSpy.target = row
        clickSpy.clear()
        mouseClick(row)
        verify(row.checked)
        compare(clickSpy.count, 1)
        compare(row.Accessible.name, "Eve Ray, Team member, Online now, selected")
        verify(Qt.colorEqual(row.background.color, "#EAF0FF"))
        verify(Qt.colorEqual(findChild(row, "tolvarMemberCheck").color, "#4053C8"))

        // Outside picking mode the same row has no selection suffix and no check square.
        row.selecting = false
        compare(row.Accessible.name, "Eve Ray, Team member, Online now")
        verify(!findChild(row, "tolvarMemberCheck").visible)
    }

    function test_systemAccountIsDisabled() {
        const row = makeRow({member: {name: "Bot", isSystem: true, canJoinGroups: true}})
        verify(!row.enabled)
        row.selecting = true
        verify(!row.enabled)
    }

    function test_tooltipFollowsTheClock() {
        const row = makeRow({member: {name: "Ana", presence: "offline", lastSeen: seen(2 * minute)}})
        compare(row.presenceText, "Last seen 2 minutes ago")
        verify(row.ToolTip.text.startsWith("Last online "))
        compare(row.ToolTip.delay, 700)
        row.clockTime = now + 3 * minute
        compare(row.presenceText, "Last seen 5 minutes ago")
    }

    SignalSpy {
        id: clickSpy
        signalName: "clicked"
    }
}
