import QtQuick
import QtTest
import UtilsCpp
import VorlaneScripts

// Utils.callLater: a call bound to the item whose function it is, dropped once that item is gone.
Item {
    id: root
    width: 200
    height: 200

    property var log: []

    function note(text) {
        log = log.concat([text])
    }

    // Queued last: once it ran, every call queued before it had its turn.
    QtObject {
        id: sentinel
        property bool ran: false
        function run() {
            ran = true
        }
    }

    Item {
        id: standing
        function first() {
            root.note("first")
        }
        function second() {
            root.note("second")
        }
    }

    Component {
        id: ownerComponent
        Item {
            id: owner
            property string label: "owner"
            function act() {
                root.note(owner.label) // qmllint disable unqualified
            }
        }
    }

    ListModel {
        id: rows
    }

    ListView {
        id: rowList
        width: 200
        height: 200
        model: rows
        delegate: Item {
            id: row
            required property string name
            width: 200
            height: 20
            // Reads the row's context: a call run after the view released the row finds it cleared.
            function act() {
                root.note("row " + row.name) // qmllint disable unqualified
            }
        }
    }

    Loader {
        id: pageLoader
        sourceComponent: ownerComponent
    }

    TestCase {
        id: testCase
        name: "UtilsDelayedCalls"
        when: windowShown

        function init() {
            root.log = []
            sentinel.ran = false
            rows.clear()
        }

        function settle() {
            Utils.callLater(sentinel, sentinel.run)
            tryVerify(() => sentinel.ran, 5000, "the queued calls had their turn")
            compare(UtilsCpp.pendingDelayedCalls(), 0)
        }

        function test_order_and_merging_data() {
            return [
                // Run on the next turn, in the order they were handed over.
                {tag: "two functions", calls: ["first", "second"], expected: ["first", "second"]},
                // The same function again before it ran runs once, at its last place (as Qt.callLater).
                {tag: "same function twice", calls: ["first", "second", "first"], expected: ["second", "first"]},
                {tag: "same function thrice", calls: ["first", "first", "first"], expected: ["first"]},
                // A new arrow function each time: every request runs.
                {tag: "arrow functions", calls: ["arrow", "arrow"], expected: ["arrow", "arrow"]},
            ]
        }

        function test_order_and_merging(data) {
            for (const call of data.calls) {
                if (call === "arrow")
                    Utils.callLater(standing, () => root.note("arrow"))
                else
                    Utils.callLater(standing, standing[call])
            }
            compare(root.log, [], "nothing runs in the turn that queued it")
            settle()
            compare(root.log, data.expected)
        }

        // The owner goes in the turn that queued its call, before or after the call was queued, or its view or loader
        // released it: the call never runs.
        function test_gone_owner_data() {
            return [
                {tag: "destroyed after queueing", release: "destroy"},
                {tag: "destroyed before the turn, queued after", release: "destroyFirst"},
                {tag: "row of a list reset", release: "reset"},
                {tag: "row removed", release: "remove"},
                {tag: "item of a loader given another page", release: "loader"},
            ]
        }

        function test_gone_owner(data) {
            let owner
            if (data.release === "reset" || data.release === "remove") {
                rows.append({name: "a"})
                tryVerify(() => rowList.itemAtIndex(0) !== null)
                owner = rowList.itemAtIndex(0)
            } else if (data.release === "loader") {
                pageLoader.sourceComponent = ownerComponent
                owner = pageLoader.item
            } else {
                owner = ownerComponent.createObject(root)
            }
            verify(owner)
            if (data.release === "destroyFirst") {
                owner.destroy()
                Utils.callLater(owner, owner.act)
            } else {
                Utils.callLater(owner, owner.act)
                if (data.release === "destroy")
                    owner.destroy()
                else if (data.release === "reset")
                    rows.clear()
                else if (data.release === "remove")
                    rows.remove(0)
                // The view takes the change in now rather than at its next polish, and releases the row.
                if (data.release === "reset" || data.release === "remove")
                    rowList.forceLayout()
                else
                    pageLoader.sourceComponent = null
            }
            settle()
            compare(root.log, [], "no call of a gone owner ran")
        }

        // An owner that still stands beside one that went keeps its call.
        function test_standing_owner_beside_a_gone_one() {
            const gone = ownerComponent.createObject(root)
            Utils.callLater(gone, gone.act) // qmllint disable type
            Utils.callLater(standing, standing.first)
            gone.destroy()
            settle()
            compare(root.log, ["first"])
        }

        // A call that throws is reported; the calls after it still run.
        function test_throwing_call() {
            ignoreWarning(/delayed.*|.*thrown here/)
            Utils.callLater(standing, () => {
                throw new Error("thrown here")
            })
            Utils.callLater(standing, standing.second)
            settle()
            compare(root.log, ["second"])
        }

        // Without an owner nothing is queued.
        function test_missing_owner() {
            ignoreWarning(/A delayed call needs an owner and a function/)
            Utils.callLater(null, standing.first)
            ignoreWarning(/A delayed call needs an owner and a function/)
            Utils.callLater(standing, undefined)
            settle()
            compare(root.log, [])
        }
    }
}
