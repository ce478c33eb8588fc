import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

// The links of the text area's rich-text display and of the notice's texts, as one table: SIP addresses call the
// stand-in peer, web, mail and phone links reach the desktop's handler, and anything else reaches nothing.
TestCase {
    id: testCase
    name: "LinkActivation"
    width: 800
    height: 600
    visible: true
    when: windowShown

    readonly property string domain: "@quickcalls.test"

    UrlCatcher {
        id: catcher
        schemes: ["http", "https", "mailto", "tel", "file", "smb", "sip", "sips", "tolvar-test"]
    }

    Component {
        id: areaComponent
        TextArea {
            width: 600
            height: 60
            displayAsRichText: true
            color: "black"
            wrapMode: TextEdit.Wrap
        }
    }

    Component {
        id: noticeComponent
        InformationPopup {
            title: "Help"
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(UtilsTest.signIn())
        verify(UtilsTest.startPeer("dave"))
    }

    function init() {
        catcher.clear()
    }

    function linkTargets() {
        return [
            { tag: "sips address calls", link: "sips:dave" + domain, action: "call" },
            { tag: "web page opens", link: "https://example.org/help?topic=links", action: "desktop" },
            { tag: "mail opens", link: "mailto:alice@example.org", action: "desktop" },
            { tag: "host beginning with sip reaches nothing", link: "siphon.example", action: "none" },
            { tag: "local file reaches nothing", link: "file:///etc/passwd", action: "none" },
            { tag: "network share reaches nothing", link: "smb://server/share", action: "none" },
            { tag: "custom scheme reaches nothing", link: "tolvar-test:open", action: "none" }
        ]
    }

    // Clicks the anchor under (x, y) of the text item and checks what the target reached.
    function clickAndCheck(textItem, x, y, data) {
        const target = textItem.linkAt(x, y)
        const calls = UtilsTest.peerCallCount("dave")
        if (data.action === "none" && target !== "")
            ignoreWarning(new RegExp("link not opened, its scheme is not allowed"))
        if (data.action !== "none")
            compare(target, data.link)
        mouseClick(textItem, x, y)
        if (data.action === "call") {
            tryVerify(() => UtilsTest.peerCallCount("dave") === calls + 1, 15000)
            UtilsTest.endAllCalls()
        } else {
            compare(UtilsTest.peerCallCount("dave"), calls)
        }
        compare(catcher.opened, data.action === "desktop" ? [data.link] : [])
    }

    function test_textAreaLinks_data() {
        return linkTargets()
    }

    function test_textAreaLinks(data) {
        const area = createTemporaryObject(areaComponent, testCase, { text: data.link })
        const overlay = findChild(area, "formattedText")
        tryVerify(() => overlay.visible, 15000)
        clickAndCheck(overlay, area.leftPadding + 4, area.topPadding + overlay.font.pixelSize / 2, data)
    }

    function test_noticeLinks_data() {
        return linkTargets()
    }

    function test_noticeLinks(data) {
        const notice = createTemporaryObject(noticeComponent, testCase, {
            description: "<a href=\"" + data.link + "\">" + data.link + "</a>"
        })
        notice.open()
        tryCompare(notice, "opened", true)
        const description = findChild(notice.contentItem, "noticeDescription")
        clickAndCheck(description, 4, description.font.pixelSize / 2, data)
        // Links leave the notice open.
        compare(notice.visible, true)
    }
}
