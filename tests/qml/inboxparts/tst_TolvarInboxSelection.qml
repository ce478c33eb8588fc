pragma ComponentBehavior: Bound

import QtQuick
import QtTest
import Vorlane

// The conversation selection tied to a page's service: its keys are the service's rows, its batch is the
// service's, and the actions and the refresh it asks for go to the service.
TestCase {
    id: testCase
    name: "TolvarInboxSelection"
    width: 400
    height: 120
    visible: true
    when: windowShown

    QtObject {
        id: stub

        property var calls: []
        property QtObject threadModel: QtObject {
            property var keys: ["t1", "t2"]
        }
        property QtObject conversationBatch: QtObject {
            property var state: ({busy: true, error: ""})
        }

        function conversationAction(ids, action) {
            calls = calls.concat(["conversationAction:" + Array.from(ids).join("+") + ":" + action])
        }
        function refresh() { calls = calls.concat(["refresh"]) }
    }

    Component {
        id: selectionComponent
        TolvarInboxSelection {
            width: 380
            service: stub
        }
    }

    function test_tiedToTheService() {
        const selection = createTemporaryObject(selectionComponent, testCase)
        compare(Array.from(selection.ids), ["t1", "t2"])
        verify(selection.batch.busy, "the service's batch state")
        selection.requested("read", ["t1"])
        selection.refreshRequested()
        compare(stub.calls, ["conversationAction:t1:read", "refresh"])
        selection.service = null
        compare(Array.from(selection.ids), [])
        verify(!selection.batch.busy)
    }
}
