pragma ComponentBehavior: Bound

import QtQuick
import QtTest
import Vorlane

// One message of a live-chat conversation: the side, fill and sender line of each kind, the receipt, the visitor's
// metadata and the actions.
TestCase {
    id: testCase
    name: "TolvarLiveChatMessageRow"
    width: 800
    height: 500
    visible: true
    when: windowShown

    InboxServiceStub {
        id: stub
    }

    Component {
        id: rowComponent
        TolvarLiveChatMessageRow {
            width: 700
            index: 0
            service: stub
        }
    }

    TolvarLiveChatMessageRows {
        id: rows
    }

    SignalSpy {
        id: detailSpy
        signalName: "detailsRequested"
    }

    function test_kinds_data() {
        return [
            {tag: "operator", row: {id: "1", direction: "outgoing", content: "Hello", sender: {name: "Sam"}},
             fill: BusinessPalette.slate_47e, sender: "Sam", right: true},
            {tag: "visitor", row: {id: "2", direction: "incoming", content: "Hi", sender: {name: "Ada"}},
             fill: BusinessPalette.slate_35c, sender: "Ada", right: false},
            {tag: "private note", row: {id: "3", direction: "outgoing", private: true, content: "Note"},
             fill: BusinessPalette.amber_65b, sender: "Private note", right: true},
            {tag: "activity", row: {id: "4", direction: "activity", content: "Assigned"},
             fill: BusinessPalette.amber_65b, sender: "Activity", right: false}
        ]
    }

    function test_kinds(data) {
        const row = createTemporaryObject(rowComponent, testCase, rows.typed(data.row))
        const bubble = findChild(row, "livechatBubble")
        verify(Qt.colorEqual(bubble.color, data.fill))
        compare(findChild(row, "livechatSender").text, data.sender)
        compare(bubble.x > 0, data.right)
        compare(findChild(row, "livechatMessageText").text, data.row.content)
    }

    function test_visitorMetadataAndDetails() {
        const row = createTemporaryObject(rowComponent, testCase, rows.typed(
            {id: "5", direction: "incoming", content: "Hi", contextLine: "Lisbon", location: "Lisbon",
             ipAddress: "192.0.2.1", context: {entryPage: "/pricing"}, createdAt: "2026-12-19T10:00:00Z"}))
        verify(findChild(row, "livechatMetadata").visible)
        compare(findChild(row, "livechatContext").text, "Lisbon")
        compare(findChild(row, "livechatIp").text, "IP 192.0.2.1")
        compare(findChild(row, "livechatEntryPage").text, "Entry page: /pricing")
        detailSpy.target = row
        detailSpy.clear()
        mouseClick(findChild(row, "livechatDetails"))
        compare(detailSpy.count, 1)
        compare(detailSpy.signalArguments[0][0].entryPage, "/pricing")
        compare(detailSpy.signalArguments[0][1], "2026-12-19T10:00:00Z")
    }

    function test_receiptOnlyOnTheOperatorsOwn() {
        const mine = createTemporaryObject(rowComponent, testCase, rows.typed({id: "6", direction: "outgoing",
                                                                                content: "x", status: "read"}))
        verify(findChild(mine, "livechatReceipt").visible)
        mine.readReceipts = false
        verify(!findChild(mine, "livechatReceipt").visible, "receipts turned off")
        const theirs = createTemporaryObject(rowComponent, testCase, rows.typed({id: "7", direction: "incoming",
                                                                                  content: "x", status: "read"}))
        verify(!findChild(theirs, "livechatReceipt").visible)
        verify(!findChild(theirs, "livechatMetadata").visible, "no context line, no metadata")
    }
}
