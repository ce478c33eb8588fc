import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

// The seed's rooms and calls reach the application's core as a peer would make them.
TestCase {
    name: "SeededStandIn"

    readonly property string rita: "sip:rita@quickcalls.test"

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(UtilsTest.signIn())
    }

    function test_roomsAndCallLogs() {
        const rooms = UtilsTest.chatRoomCount()
        compare(ContactTest.seed({
            "rooms": [{ "peer": rita, "messages": ["Hallo", "Bis morgen"] }],
            "callLogs": [{ "peer": rita, "kind": "outgoing" }, { "peer": rita, "kind": "missed" }]
        }), "")
        compare(UtilsTest.chatRoomCount(), rooms + 1)
        compare(ContactTest.callLogCount(rita), 2)
    }

    function test_unknownSectionsAndValuesAreRefused_data() {
        return [
            { tag: "section", seed: { "voicemails": [] }, error: "No seeding for the section \"voicemails\"" },
            { tag: "call kind", seed: { "callLogs": [{ "peer": "sip:rita@quickcalls.test", "kind": "held" }] },
              error: "No call kind \"held\"" },
            { tag: "security level", seed: { "friends": [{ "name": "Lev", "addresses": ["sip:lev@quickcalls.test"],
                                                         "devices": [{ "address": "sip:lev@quickcalls.test",
                                                                       "level": "Maybe" }] }] },
              error: "No security level \"Maybe\"" }
        ]
    }

    function test_unknownSectionsAndValuesAreRefused(data) {
        compare(ContactTest.seed(data.seed), data.error)
    }
}
