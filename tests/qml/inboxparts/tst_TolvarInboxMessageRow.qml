import QtQuick
import QtTest
import Vorlane

// The message row shared by the social and live-chat pages: its side, the day line, the text as rich or plain
// text, the time and receipt before or after the attachments, the selection box and the page's parts.
TestCase {
    id: testCase
    name: "TolvarInboxMessageRow"
    width: 800
    height: 500
    visible: true
    when: windowShown

    Component {
        id: rowComponent
        TolvarInboxMessageRow {
            width: 700
            prefix: "row"
            bubbleWidth: 300
            senderText: "Ada"
            bubbleText: "Hello"
            timeText: "Today · 9:00 AM"
            shownAttachments: ["a", "b"]
            attachmentDelegate: Rectangle {
                required property string modelData
                objectName: "rowAttachment-" + modelData
                implicitHeight: 10
                implicitWidth: 10
            }
            bubbleParts: [
                Rectangle {
                    objectName: "rowInside"
                    implicitHeight: 10
                }
            ]
            belowParts: [
                Rectangle {
                    objectName: "rowBelow"
                    implicitHeight: 10
                    implicitWidth: 10
                }
            ]
        }
    }

    SignalSpy {
        id: pickSpy
        signalName: "pickClicked"
    }

    function test_side_data() {
        return [{tag: "theirs", outgoing: false}, {tag: "mine", outgoing: true}]
    }

    function test_side(data) {
        const row = createTemporaryObject(rowComponent, testCase, {outgoing: data.outgoing})
        const bubble = findChild(row, "rowBubble")
        compare(bubble.width, 300)
        compare(bubble.x > 0, data.outgoing)
        compare(findChild(row, "rowSender").text, "Ada")
        verify(findChild(row, "rowBelow").visible)
        const inside = findChild(row, "rowInside")
        tryVerify(() => {
            const at = inside.mapToItem(bubble, 0, 0).y
            return at > 0 && at + inside.height <= bubble.height
        }, 5000, "the page's part sits in the bubble")
    }

    function test_textKinds() {
        const row = createTemporaryObject(rowComponent, testCase, {richText: true})
        const rich = findChild(row, "rowMessageText")
        compare(rich.textFormat, Text.RichText)
        compare(rich.text, "Hello")
        row.richText = false
        const plain = findChild(row, "rowMessageText")
        compare(plain.textFormat, TextEdit.PlainText)
        verify(plain.readOnly && plain.selectByMouse, "plain text can be selected")
        compare(plain.text, "Hello")
    }

    function test_timeAndAttachments_data() {
        return [{tag: "time last", first: false}, {tag: "time first", first: true}]
    }

    function test_timeAndAttachments(data) {
        const row = createTemporaryObject(rowComponent, testCase, {timeFirst: data.first, receiptShown: true,
                                                                   receiptText: "Read"})
        const time = findChild(row, "rowMessageTime")
        compare(time.text, "Today · 9:00 AM")
        compare(findChild(row, "rowReceipt").text, "Read")
        const attachment = findChild(row, "rowAttachment-a")
        verify(findChild(row, "rowAttachment-b"))
        compare(time.mapToItem(row, 0, 0).y < attachment.mapToItem(row, 0, 0).y, data.first)
    }

    function test_dayAndSelection() {
        const row = createTemporaryObject(rowComponent, testCase, {dayText: "Yesterday"})
        const day = findChild(row, "rowDaySeparator")
        verify(!day.visible)
        row.dayShown = true
        verify(day.visible)
        compare(day.text, "Yesterday")
        const box = findChild(row, "rowSelectMessage")
        verify(!box.visible)
        row.selecting = true
        row.picked = true
        verify(box.visible)
        verify(box.checked)
        pickSpy.target = row
        pickSpy.clear()
        mouseClick(box)
        compare(pickSpy.count, 1)
    }
}
