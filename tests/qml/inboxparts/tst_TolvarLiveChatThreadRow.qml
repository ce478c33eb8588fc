pragma ComponentBehavior: Bound

import QtQuick
import QtTest
import Vorlane

// One visitor conversation of the live-chat list: its texts with their fallbacks, and a click that opens it or,
// while the list selects, toggles it.
TestCase {
    id: testCase
    name: "TolvarLiveChatThreadRow"
    width: 400
    height: 200
    visible: true
    when: windowShown

    ZarnithConversationSelection {
        id: listSelection
        available: true
        ids: ["c1"]
    }

    Component {
        id: rowComponent
        TolvarLiveChatThreadRow {
            width: 330
            selection: listSelection
        }
    }

    TolvarLiveChatThreadRows {
        id: rows
    }

    SignalSpy {
        id: openSpy
        signalName: "openRequested"
    }

    function test_texts_data() {
        return [
            {tag: "named", row: {id: "c1", name: "Ada", summary: "Hi", site_name: "Shop"}, name: "Ada", summary: "Hi",
             site: "Shop", accessible: "Ada · Shop"},
            {tag: "anonymous", row: {id: "c1"}, name: "Website visitor", summary: "Attachment", site: "Website",
             accessible: "Website visitor · Live Chat"}
        ]
    }

    function test_texts(data) {
        const row = createTemporaryObject(rowComponent, testCase,
                                          Object.assign(rows.typed(data.row), {currentId: "c1"}))
        compare(findChild(row, "livechatThreadName").text, data.name)
        compare(findChild(row, "livechatThreadSummary").text, data.summary)
        compare(findChild(row, "livechatThreadSite").text, data.site)
        compare(row.Accessible.name, data.accessible)
        verify(row.current)
    }

    function test_clickOpensOrToggles() {
        const row = createTemporaryObject(rowComponent, testCase, rows.typed({id: "c1"}))
        openSpy.target = row
        openSpy.clear()
        mouseClick(row)
        compare(openSpy.count, 1)
        listSelection.selecting = true
        mouseClick(row)
        compare(openSpy.count, 1)
        compare(Array.from(listSelection.selected), ["c1"])
        listSelection.selecting = false
    }
}
