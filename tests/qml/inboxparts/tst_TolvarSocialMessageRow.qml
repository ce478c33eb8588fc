pragma ComponentBehavior: Bound

import QtQuick
import QtTest
import Vorlane

// One message of a social conversation: its side and sender, the day line, the receipt, the reaction buttons and
// chips, and the selection box.
TestCase {
    id: testCase
    name: "TolvarSocialMessageRow"
    width: 700
    height: 500
    visible: true
    when: windowShown

    InboxServiceStub {
        id: stub
    }

    ChannelLayout {
        id: layoutRules
    }

    Component {
        id: rowComponent
        TolvarSocialMessageRow {
            width: 600
            index: 0
            service: stub
            rules: layoutRules
            threadTitle: "Carla"
        }
    }

    TolvarSocialMessageRows {
        id: rows
    }

    SignalSpy {
        id: spy
    }

    function message(fields) {
        return Object.assign({id: "m1", direction: "inbound", text: "Hello", createdAt: "", attachments: []}, fields)
    }

    // The initial properties of a row of this message, as the list's model gives them.
    function rowOf(fields, more) {
        return Object.assign(rows.typed(message(fields)), more ?? {})
    }

    function test_senderAndReceipt_data() {
        return [
            {tag: "theirs, named", fields: {senderName: "Dana"}, sender: "Dana"},
            {tag: "theirs, unnamed", fields: {}, sender: "Carla"},
            {tag: "mine", fields: {direction: "outbound"}, sender: "You"}
        ]
    }

    function test_senderAndReceipt(data) {
        const row = createTemporaryObject(rowComponent, testCase, rowOf(data.fields))
        compare(findChild(row, "socialSender").text, data.sender)
        compare(row.outgoing, data.sender === "You")
        // The action line stands on the message's side.
        const line = findChild(row, "socialActionLine")
        tryVerify(() => line.width > 0 && (line.mapToItem(row, 0, 0).x + line.width > row.width - 1) === row.outgoing,
                  5000, "the action line ends at the side of the bubble")
        verify(findChild(row, "socialDaySeparator").visible, "the first row opens its day")
    }

    function test_unavailable() {
        const row = createTemporaryObject(rowComponent, testCase, rowOf({unavailable: true}))
        compare(findChild(row, "socialMessageText").text, "Content unavailable")
        verify(!findChild(row, "socialReact").visible, "nothing to react to")
    }

    function test_reactionsAndOptions() {
        stub.reactable = true
        stub.pendingReaction = false
        const row = createTemporaryObject(rowComponent, testCase, rowOf({
            reactions: {self: {action: "added", emoji: "👍", fromMe: true},
                        participant: {action: "removed", emoji: "❤", fromMe: false}}}))
        verify(findChild(row, "socialOwnReaction"))
        verify(!findChild(row, "socialParticipantReaction"), "a removed reaction shows no chip")
        spy.target = row
        spy.signalName = "reactRequested"
        spy.clear()
        mouseClick(findChild(row, "socialReact"))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "m1")
        spy.signalName = "optionsRequested"
        spy.clear()
        const options = findChild(row, "socialMessageOptions")
        mouseClick(options, options.width / 2, options.height / 2)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0].id, "m1")
        verify(!findChild(row, "socialCheckReaction").visible)
        stub.pendingReaction = true
        row.pageState = {actionBusy: false}
        verify(findChild(row, "socialCheckReaction").visible, "re-read at a change of the state")
        verify(!findChild(row, "socialReact").enabled)
    }

    function test_selection() {
        const row = createTemporaryObject(rowComponent, testCase, rowOf({}, {selecting: true,
                                                                           selected: ["m1"]}))
        const box = findChild(row, "socialSelectMessage")
        verify(box.visible)
        verify(box.checked)
        spy.target = row
        spy.signalName = "pickRequested"
        spy.clear()
        mouseClick(box)
        compare(spy.count, 1)
    }
}
