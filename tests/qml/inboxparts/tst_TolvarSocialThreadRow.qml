pragma ComponentBehavior: Bound

import QtQuick
import QtTest
import Vorlane

// One conversation of the social inbox: its preview asked for, its texts, and a click that opens it or, while the
// list selects, toggles it.
TestCase {
    id: testCase
    name: "TolvarSocialThreadRow"
    width: 400
    height: 200
    visible: true
    when: windowShown

    InboxServiceStub {
        id: stub
    }

    ZarnithConversationSelection {
        id: listSelection
        available: true
        ids: ["t1", "t2"]
    }

    Component {
        id: rowComponent
        TolvarSocialThreadRow {
            width: 330
            service: stub
            selection: listSelection
        }
    }

    TolvarSocialThreadRows {
        id: rows
    }

    // The initial properties of the row of the test's conversation, as the list's model gives them.
    function rowOf(more) {
        return Object.assign(rows.typed({id: "t1", title: "Carla", platform: "instagram", preview: "See you",
                                         unreadCount: 3, activityAt: ""}), more ?? {})
    }

    SignalSpy {
        id: openSpy
        signalName: "openRequested"
    }

    function test_textsAndPreview() {
        stub.calls = []
        const row = createTemporaryObject(rowComponent, testCase, rowOf({currentId: "t1"}))
        compare(stub.named("loadPreview"), ["loadPreview:t1"])
        stub.changed()
        compare(stub.named("loadPreview").length, 2, "asked again at each change while shown")
        row.live = false
        stub.changed()
        compare(stub.named("loadPreview").length, 2, "not while hidden")
        compare(findChild(row, "socialThreadTitle").text, "Carla")
        compare(findChild(row, "socialThreadPreview").text, "See you")
        verify(findChild(row, "socialThreadTime").text.startsWith("Instagram · "))
        compare(findChild(row, "socialThreadUnread").count, 3)
        verify(row.current)
        compare(row.Accessible.name, "Carla, Instagram")
    }

    function test_clickOpensOrToggles() {
        const row = createTemporaryObject(rowComponent, testCase, rowOf())
        openSpy.target = row
        openSpy.clear()
        mouseClick(row)
        compare(openSpy.count, 1)
        compare(openSpy.signalArguments[0][0], "t1")
        listSelection.selecting = true
        mouseClick(row)
        compare(openSpy.count, 1, "a click while selecting opens nothing")
        compare(Array.from(listSelection.selected), ["t1"])
        listSelection.selecting = false
    }
}
