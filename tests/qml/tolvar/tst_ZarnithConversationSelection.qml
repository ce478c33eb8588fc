import QtQuick
import QtTest
import SettingsTest
import Vorlane

// The conversation selection bar over a real conversation batch whose runner the test answers: selection,
// the buttons' labels and states, the confirmation, and the batch's progress, end and error.
TestCase {
    id: testCase
    name: "ZarnithConversationSelection"
    width: 520
    height: 360
    visible: true
    when: windowShown

    Component {
        id: hostComponent
        Item {
            id: host

            property alias bar: bar
            property alias runner: runner
            property var requests: []
            property int parallel: 1
            property int refreshes: 0

            width: 480
            height: 100

            ConversationBatchTest {
                id: runner
            }

            ZarnithConversationSelection {
                id: bar
                width: parent.width
                ids: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]
                controller: runner.batch
                batch: runner.state
                onRequested: (action, ids) => {
                    host.requests = host.requests.concat([{action: action, ids: ids}])
                    runner.start(ids, action, host.parallel)
                }
                onRefreshRequested: host.refreshes += 1
            }
        }
    }

    Component {
        id: plainComponent
        ZarnithConversationSelection {
            width: 480
        }
    }

    function makeHost() {
        const host = createTemporaryObject(hostComponent, testCase)
        verify(host)
        return host
    }

    function button(bar, name) {
        const found = findChild(bar, name)
        verify(found, name)
        return found
    }

    function dialog(bar) {
        for (let i = 0; i < bar.resources.length; ++i)
            if (bar.resources[i].objectName === "conversationDeleteDialog")
                return bar.resources[i]
        return null
    }

    function progress(bar) {
        return findChild(bar, "conversationSelectionProgress").text
    }

    // After the button row has laid out the buttons that just appeared.
    function click(item) {
        tryVerify(function() { return !isPolishScheduled(item.parent) && !isPolishScheduled(item.parent.parent) })
        mouseClick(item, item.width / 2, item.height / 2)
    }

    function test_selectModeAndCount() {
        const bar = makeHost().bar
        compare(progress(bar), "")
        verify(!button(bar, "conversationSelectAll").visible)
        compare(button(bar, "conversationSelectMode").label, "Select conversations")
        compare(button(bar, "conversationSelectMode").glyph, "check-square-offset")
        click(button(bar, "conversationSelectMode"))
        verify(bar.selecting)
        compare(progress(bar), "0 selected")
        compare(button(bar, "conversationSelectMode").label, "Finish selecting")
        compare(button(bar, "conversationSelectMode").glyph, "x")
        verify(button(bar, "conversationSelectAll").visible)
        verify(!button(bar, "conversationMarkRead").enabled)
        verify(!button(bar, "conversationDelete").enabled)
        bar.toggle(3)
        compare(progress(bar), "1 selected")
        verify(button(bar, "conversationMarkRead").enabled)
        click(button(bar, "conversationSelectMode"))
        verify(!bar.selecting)
        compare(bar.selected, [])
    }

    function test_idsCompareAsText() {
        const bar = makeHost().bar
        bar.toggle(7)
        compare(bar.selected, ["7"])
        verify(bar.selecting)
        const before = bar.selected
        bar.toggle("7")
        compare(bar.selected, [])
        verify(before !== bar.selected)
        compare(before, ["7"])
        bar.ids = [7]
        bar.toggle("7")
        verify(bar.allSelected)
    }

    function test_selectAll() {
        const bar = makeHost().bar
        bar.selecting = true
        const all = button(bar, "conversationSelectAll")
        compare(all.label, "Select all conversations")
        compare(all.glyph, "squares-four")
        click(all)
        compare(bar.selected, ["1", "2", "3", "4", "5", "6", "7", "8", "9", "10"])
        verify(bar.allSelected)
        compare(all.label, "Deselect all")
        compare(all.glyph, "check-square-offset")
        click(all)
        compare(bar.selected, [])
        verify(bar.selecting)

        bar.moreAvailable = true
        compare(all.label, "Select all loaded conversations")
        verify(findChild(bar, "conversationSelectionHint").visible)
        compare(findChild(bar, "conversationSelectionHint").text, "Select all applies to loaded results.")

        bar.ids = []
        verify(!bar.allSelected)
        click(all)
        compare(bar.selected, [])
    }

    function test_idsChangeDropsSelection() {
        const bar = makeHost().bar
        bar.toggle(2)
        bar.toggle(5)
        bar.ids = [1, 5]
        compare(bar.selected, ["5"])
        bar.ids = [1, 2, 5]
        compare(bar.selected, ["5"])
    }

    function test_confirmationTitleAndDelete() {
        const host = makeHost()
        const bar = host.bar
        bar.toggle(4)
        const confirmation = dialog(bar)
        verify(confirmation)
        click(button(bar, "conversationDelete"))
        tryCompare(confirmation, "opened", true)
        compare(confirmation.header.text, "Delete 1 conversation?")
        compare(confirmation.contentItem.text,
                "This removes the selected conversations for you. Other participants keep their copies.")
        bar.toggle(5)
        bar.toggle(6)
        compare(confirmation.header.text, "Delete 3 conversations?")
        compare(confirmation.width, 420)
        compare(host.requests.length, 0)
        click(findChild(confirmation.footer, "conversationDeleteConfirm"))
        tryCompare(confirmation, "visible", false)
        compare(host.requests.length, 1)
        compare(host.requests[0].action, "delete")
        compare(host.requests[0].ids, ["4", "5", "6"])
        verify(host.requests[0].ids !== bar.selected)
        // The request changes no selection.
        compare(bar.selected, ["4", "5", "6"])
    }

    function test_cancelAndEscapeChangeNothing() {
        const host = makeHost()
        const bar = host.bar
        bar.toggle(1)
        const confirmation = dialog(bar)
        bar.confirmDelete()
        tryCompare(confirmation, "opened", true)
        click(findChild(confirmation.footer, "conversationDeleteCancel"))
        tryCompare(confirmation, "visible", false)
        bar.confirmDelete()
        tryCompare(confirmation, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(confirmation, "visible", false)
        compare(host.requests.length, 0)
        compare(bar.selected, ["1"])
    }

    function test_confirmDeleteRules() {
        const bar = makeHost().bar
        const confirmation = dialog(bar)
        bar.confirmDelete()
        verify(!confirmation.visible)
        bar.available = false
        bar.toggle(2)
        verify(!button(bar, "conversationDelete").enabled)
        bar.confirmDelete()
        tryCompare(confirmation, "opened", true)
        confirmation.close()
    }

    function test_scopeChangeResets() {
        const bar = makeHost().bar
        bar.toggle(1)
        bar.toggle(2)
        bar.confirmDelete()
        const confirmation = dialog(bar)
        tryCompare(confirmation, "opened", true)
        bar.scope = "account-b|unread"
        tryCompare(confirmation, "visible", false)
        compare(bar.selected, [])
        verify(!bar.selecting)
    }

    function test_busyBatchProgressAndEnd() {
        const host = makeHost()
        const bar = host.bar
        host.parallel = 4
        bar.selecting = true
        click(button(bar, "conversationSelectAll"))
        click(button(bar, "conversationMarkRead"))
        compare(host.requests.length, 1)
        compare(host.requests[0].action, "read")
        tryVerify(function() { return bar.batch.busy })
        compare(progress(bar), "0 / 10")
        for (const name of ["conversationSelectMode", "conversationSelectAll", "conversationMarkRead",
                            "conversationDelete", "conversationRefresh"])
            verify(!button(bar, name).enabled, name)
        // Toggling while busy changes nothing.
        bar.toggle(1)
        compare(bar.selected.length, 10)
        bar.confirmDelete()
        verify(!dialog(bar).visible)

        for (const id of ["1", "2", "3"]) {
            tryVerify(function() { return host.runner.pending.indexOf(id) >= 0 })
            verify(host.runner.answer(id, true))
        }
        tryCompare(findChild(bar, "conversationSelectionProgress"), "text", "3 / 10")
        tryVerify(function() { return host.runner.pending.indexOf("4") >= 0 })
        verify(host.runner.answer("4", false, "Server said no"))
        // Items already in flight settle before the batch ends; nothing new starts after the failure.
        tryVerify(function() {
            while (host.runner.pending.length > 0)
                host.runner.answer(host.runner.pending[0], true)
            return !bar.batch.busy
        })
        const expected = bar.batch.remaining.map(id => String(id))
        verify(expected.indexOf("4") >= 0)
        compare(bar.selected, expected)
        verify(bar.selecting)
        const error = findChild(bar, "conversationSelectionError")
        verify(error.visible)
        compare(error.text, "Server said no")
        compare(error.textFormat, Text.PlainText)
        verify(button(bar, "conversationMarkRead").enabled)
        compare(progress(bar), expected.length + " selected")
    }

    function test_everyIdSucceedsEndsSelection() {
        const host = makeHost()
        const bar = host.bar
        bar.toggle(9)
        bar.toggle(10)
        click(button(bar, "conversationMarkRead"))
        for (const id of ["9", "10"]) {
            tryVerify(function() { return host.runner.pending.indexOf(id) >= 0 })
            host.runner.answer(id, true)
        }
        tryVerify(function() { return !bar.batch.busy })
        compare(bar.selected, [])
        verify(!bar.selecting)
        verify(!findChild(bar, "conversationSelectionError").visible)
    }

    function test_finishedSelectsUnlistedRemainingUntilIdsChange() {
        const host = makeHost()
        const bar = host.bar
        verify(host.runner.start([42, 3], "delete", 2))
        tryCompare(host.runner.pending, "length", 2)
        host.runner.answer("3", true)
        host.runner.answer("42", false, "")
        tryVerify(function() { return !bar.batch.busy })
        compare(bar.selected, ["42"])
        compare(findChild(bar, "conversationSelectionError").text,
                "The action was not confirmed. Retry the remaining selection.")
        bar.ids = [1, 2]
        compare(bar.selected, [])
    }

    function test_withoutControllerStillRequests() {
        const bar = createTemporaryObject(plainComponent, testCase)
        verify(bar)
        const requested = []
        bar.requested.connect(function(action, ids) { requested.push([action, ids]) })
        bar.ids = ["a", "b"]
        bar.toggle("a")
        click(button(bar, "conversationMarkRead"))
        compare(requested.length, 1)
        compare(requested[0][0], "read")
        compare(requested[0][1], ["a"])
        verify(!findChild(bar, "conversationSelectionError").visible)
        verify(button(bar, "conversationRefresh").enabled)
    }

    function test_refresh() {
        const host = makeHost()
        click(button(host.bar, "conversationRefresh"))
        compare(host.refreshes, 1)
    }
}
