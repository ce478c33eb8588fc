import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest

// The header of a reply on its own: the label, a quote that stays text, the deletion notice of a quoted message
// deleted for everyone, the quote's width limit and side, and the click that leads to the quoted message.
FrameTestCase {
    id: testCase
    name: "ChatMessageReply"
    width: 700
    height: 400
    visible: true
    when: windowShown

    Component {
        id: replyComponent
        ChatMessageReply {
            width: 600
            label: "erin replied"
            maxWidth: 300
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function replyOf(properties) {
        const reply = createTemporaryObject(replyComponent, testCase, properties)
        verify(reply)
        rendered(reply)
        return reply
    }

    function test_quote_data() {
        return [
            { tag: "text", quoted: "see <b>you</b> there", retracted: false, shown: true, format: Text.PlainText,
              italic: false },
            { tag: "deleted for everyone", quoted: "<i>This message has been deleted</i>", retracted: true,
              shown: true, format: Text.StyledText, italic: true },
            { tag: "none", quoted: "", retracted: false, shown: false, format: Text.PlainText, italic: false }
        ]
    }

    function test_quote(data) {
        const reply = replyOf({ quotedText: data.quoted, quotedRetracted: data.retracted })
        compare(findChild(reply, "replyLabel").text, "erin replied")
        const quote = findChild(reply, "replyMessage")
        compare(quote.visible, data.shown)
        const text = findChild(reply, "replyQuote")
        compare(text.text, data.quoted)
        compare(text.textFormat, data.format)
        compare(text.font.italic, data.italic)
    }

    function test_widthAndSide_data() {
        return [
            { tag: "received", remote: true },
            { tag: "own", remote: false }
        ]
    }

    function test_widthAndSide(data) {
        const reply = replyOf({ isRemoteMessage: data.remote,
                                quotedText: "a quote long enough to need more than one line of the narrow quote box" })
        const quote = findChild(reply, "replyMessage")
        verify(quote.width <= 300, "quote " + quote.width + " wide")
        const left = quote.mapToItem(reply, 0, 0).x
        if (data.remote)
            compare(left, 0)
        else
            compare(Math.round(left + quote.width), reply.width)
    }

    function test_clickLeadsToTheQuote() {
        const reply = replyOf({ quotedText: "quoted" })
        const spy = createTemporaryObject(spyComponent, testCase, { target: reply, signalName: "quoteClicked" })
        mouseClick(findChild(reply, "replyMessage"), 5, 5)
        compare(spy.count, 1)
    }

    // A quoted message of several lines deleted for everyone: the quote box shrinks to the one-line notice, as tall
    // as a quote made with the notice.
    function test_quoteShrinksWhenItsMessageIsDeleted() {
        const lengthy = "a quoted message long enough to wrap over several lines of the narrow quote box, and more "
                        + "words still, so that it takes four lines or five"
        const notice = "<i>This message has been deleted</i>"
        const reply = replyOf({ quotedText: lengthy })
        const quote = findChild(reply, "replyMessage")
        const tall = quote.height
        const fresh = replyOf({ quotedText: notice, quotedRetracted: true })
        const expected = findChild(fresh, "replyMessage").height
        verify(tall > expected)
        reply.quotedRetracted = true
        reply.quotedText = notice
        rendered(reply)
        tryCompare(quote, "height", expected)
        tryCompare(reply, "implicitHeight", fresh.implicitHeight)
    }
}
