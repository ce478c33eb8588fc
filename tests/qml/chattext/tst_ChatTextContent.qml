import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp
import SettingsTest 1.0

// The text body of a chat message over text contents of received messages: its links through the allow-list,
// the emoji size, the searched part in bold and the override cursors it pushes and pops.
TestCase {
    id: testCase
    name: "ChatTextContent"
    width: 800
    height: 600
    visible: true
    when: windowShown

    readonly property string domain: "@quickcalls.test"

    UrlCatcher {
        id: catcher
        schemes: ["http", "https", "mailto", "tel", "file", "smb", "sip", "sips", "javascript"]
    }

    SignalSpy { id: createSpy; signalName: "createContactPageRequested" }
    SignalSpy { id: showSpy; signalName: "contactPageRequested" }

    Component {
        id: bodyComponent
        ChatTextContent {
            width: 500
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(UtilsTest.signIn())
        verify(UtilsTest.startPeer("dave"))
    }

    function init() {
        catcher.clear()
        createSpy.clear()
        showSpy.clear()
    }

    function body(text) {
        const item = createTemporaryObject(bodyComponent, testCase, { contentGui: ChatTextTest.textContent(text) })
        verify(item)
        tryVerify(() => item.visible && item.height > 0, 15000)
        return item
    }

    // A body showing one anchor to `link`.
    function linkBody(link) {
        const item = body("link")
        item.contentGui.core.richFormatText = "<a href=\"" + link + "\">open this link</a>"
        tryVerify(() => item.linkAt(10, item.font.pixelSize / 2) === link, 15000)
        return item
    }

    function test_links_data() {
        return [
            { tag: "sip calls", link: "sip:dave" + domain, action: "call" },
            { tag: "sips calls", link: "sips:dave" + domain, action: "call" },
            { tag: "mention opens the contact", link: "mention:sip:nobody" + domain, action: "mention" },
            { tag: "https reaches the desktop", link: "https://example.org/agenda", action: "desktop" },
            { tag: "tel reaches the desktop", link: "tel:+4930123456", action: "desktop" },
            { tag: "local file reaches nothing", link: "file:///etc/passwd", action: "none" },
            { tag: "script reaches nothing", link: "javascript:alert(1)", action: "none" }
        ]
    }

    function test_links(data) {
        const item = linkBody(data.link)
        const main = UtilsTest.mainWindow()
        createSpy.target = main
        const calls = UtilsTest.peerCallCount("dave")
        if (data.action === "none")
            ignoreWarning(new RegExp("link not opened, its scheme is not allowed"))
        mouseClick(item, 10, item.font.pixelSize / 2)
        if (data.action === "call") {
            tryVerify(() => UtilsTest.peerCallCount("dave") === calls + 1, 15000)
            UtilsTest.endAllCalls()
        } else {
            wait(0)
            compare(UtilsTest.peerCallCount("dave"), calls)
        }
        if (data.action === "mention") {
            tryCompare(createSpy, "count", 1, 15000)
            compare(createSpy.signalArguments[0][1], "sip:nobody" + domain)
        } else {
            compare(createSpy.count, 0)
        }
        compare(catcher.opened, data.action === "desktop" ? [data.link] : [])
    }

    function test_emojiSize_data() {
        return [
            { tag: "two emoji", text: "😀😃", emoji: true },
            { tag: "two emoji and a space", text: "😀 😃", emoji: true },
            { tag: "two emoji on two lines", text: "😀\n😃", emoji: true },
            { tag: "a word and an emoji", text: "hi 😀", emoji: false },
            { tag: "a word", text: "hello", emoji: false }
        ]
    }

    function test_emojiSize(data) {
        const item = body(data.text)
        compare(item.isOnlyEmojis, data.emoji)
        compare(item.font.pixelSize, data.emoji ? Typography.emoji.pixelSize : Typography.p1.pixelSize)
    }

    function test_heightFollowsALaterContent() {
        const item = createTemporaryObject(bodyComponent, testCase)
        compare(item.visible, false)
        compare(item.height, 0)
        item.contentGui = ChatTextTest.textContent("a text long enough to wrap onto a second line of this narrow body, "
                                                   + "and then onto a third one as well, "
                                                   + "and then onto a fourth one as well, to be sure of it")
        tryVerify(() => item.height > 2 * item.font.pixelSize, 15000, String(item.height))
        compare(item.height, item.contentHeight)
        item.width = 200
        item.searchedTextPart = "third"
        tryVerify(() => item.contentGui.core.richFormatText.indexOf("<b>third</b>") >= 0, 15000)
        tryVerify(() => item.height === item.contentHeight && item.height > 4 * item.font.pixelSize, 15000,
                  item.height + " " + item.contentHeight)
    }

    function test_nonTextContentIsHidden() {
        const item = createTemporaryObject(bodyComponent, testCase, {
            contentGui: ChatTextTest.invitationContent("Standup", {})
        })
        compare(item.visible, false)
        compare(item.height, 0)
    }

    function test_searchedPartIsBoldUntilCleared() {
        const item = body("see you tomorrow")
        verify(item.contentGui.core.richFormatText.indexOf("<b>") < 0)
        item.searchedTextPart = "morr"
        tryVerify(() => item.contentGui.core.richFormatText.indexOf("<b>morr</b>") >= 0, 15000)
        item.searchedTextPart = ""
        tryVerify(() => item.contentGui.core.richFormatText.indexOf("<b>") < 0, 15000)
        verify(item.contentGui.core.richFormatText.indexOf("see you tomorrow") >= 0)
    }

    function test_cursorStackIsRestored_data() {
        return [
            { tag: "leaving over the text", overLink: false, hide: false },
            { tag: "leaving from a link", overLink: true, hide: false },
            { tag: "hidden under the pointer", overLink: false, hide: true },
            { tag: "hidden over a link", overLink: true, hide: true }
        ]
    }

    function test_cursorStackIsRestored(data) {
        const before = ChatTextTest.overrideCursorShape()
        const item = linkBody("https://example.org")
        const area = findChild(item, "selectionArea")
        mouseMove(item, item.width - 5, item.font.pixelSize / 2)
        tryCompare(area, "containsMouse", true, 15000)
        compare(ChatTextTest.overrideCursorShape(), Qt.IBeamCursor)
        if (data.overLink) {
            mouseMove(item, 10, item.font.pixelSize / 2)
            tryCompare(item, "pointedLink", "https://example.org", 15000)
            compare(ChatTextTest.overrideCursorShape(), Qt.PointingHandCursor)
            compare(area.cursorShape, Qt.PointingHandCursor)
        }
        if (data.hide)
            item.visible = false
        mouseMove(testCase, testCase.width - 5, testCase.height - 5)
        tryCompare(area, "containsMouse", false, 15000)
        compare(ChatTextTest.overrideCursorShape(), before)
    }
}
