import QtQuick
import QtQuick.Layouts
import QtTest
import Vorlane

// The conversation column shared by the social and live-chat pages: the names it gives its parts, where the
// banner stands with and without an open conversation, the empty state, the page's parts and the back button.
TestCase {
    id: testCase
    name: "TolvarInboxConversation"
    width: 800
    height: 600
    visible: true
    when: windowShown

    Component {
        id: paneComponent
        TolvarInboxConversation {
            id: paneRoot
            width: 700
            height: 550
            prefix: "pane"
            title: "Carla"
            subtitle: "Facebook · harbour"
            emptyTitle: "Nothing open"
            emptyText: "Choose one"
            beforeMessages: [
                Rectangle {
                    objectName: "paneBefore"
                    implicitHeight: 20
                }
            ]
            afterMessages: [
                Rectangle {
                    objectName: "paneAfter"
                    implicitHeight: 20
                }
            ]
            composerParts: [
                Rectangle {
                    objectName: "paneComposer"
                    width: paneRoot.width
                    implicitHeight: 30
                }
            ]
            actions: [
                Rectangle {
                    objectName: "paneAction"
                    implicitWidth: 20
                    implicitHeight: 20
                }
            ]
        }
    }

    SignalSpy {
        id: backSpy
        signalName: "backRequested"
    }

    function test_emptyAndOpen() {
        const pane = createTemporaryObject(paneComponent, testCase)
        compare(pane.objectName, "paneConversationColumn")
        verify(findChild(pane, "paneEmptyState").visible)
        compare(findChild(pane, "paneEmptyTitle").text, "Nothing open")
        compare(findChild(pane, "paneEmptyText").text, "Choose one")
        verify(!findChild(pane, "paneHeader").visible)
        verify(!findChild(pane, "paneConversation").visible)
        verify(!findChild(pane, "paneBefore").visible, "the page's parts wait for a conversation")
        pane.threadId = "t1"
        verify(!findChild(pane, "paneEmptyState").visible)
        verify(findChild(pane, "paneHeader").visible)
        verify(findChild(pane, "paneConversation").visible)
        compare(findChild(pane, "paneTitle").text, "Carla")
        compare(findChild(pane, "paneSubtitle").text, "Facebook · harbour")
        verify(findChild(pane, "paneAction").visible)
        verify(findChild(pane, "paneBefore").visible)
        verify(findChild(pane, "paneAfter").visible)
        const composer = findChild(pane, "paneComposer")
        verify(composer.visible)
        tryVerify(() => Math.abs(composer.mapToItem(pane, 0, 0).y + composer.height - pane.height) < 0.5, 5000,
                  "the composer closes the column")
        const messages = findChild(pane, "paneMessages")
        verify(messages.visible)
        tryVerify(() => findChild(pane, "paneBefore").mapToItem(pane, 0, 0).y < messages.mapToItem(pane, 0, 0).y,
                  5000, "the page's parts before the messages stand above them")
        tryVerify(() => findChild(pane, "paneAfter").mapToItem(pane, 0, 0).y > messages.mapToItem(pane, 0, 0).y,
                  5000, "the page's parts after the messages stand under them")
    }

    // Parts the page hides take no height: the messages fill the column under the header.
    function test_hiddenPartsTakeNoHeight() {
        const pane = createTemporaryObject(paneComponent, testCase, {threadId: "t1"})
        findChild(pane, "paneBefore").visible = false
        findChild(pane, "paneAfter").visible = false
        const header = findChild(pane, "paneHeader")
        const conversation = findChild(pane, "paneConversation")
        tryVerify(() => header.height > 0
                  && Math.abs(conversation.mapToItem(pane, 0, 0).y - (header.y + header.height + 1)) < 0.5, 5000)
        const composer = findChild(pane, "paneComposer")
        tryVerify(() => Math.abs(conversation.mapToItem(pane, 0, 0).y + conversation.height
                                 - composer.mapToItem(pane, 0, 0).y) < 0.5, 5000)
    }

    function test_bannerPlace_data() {
        return [
            {tag: "under the header", first: false, open: true, aboveHeader: false},
            {tag: "nothing open", first: false, open: false, aboveHeader: true},
            {tag: "above the header", first: true, open: true, aboveHeader: true}
        ]
    }

    function test_bannerPlace(data) {
        const pane = createTemporaryObject(paneComponent, testCase, {bannerFirst: data.first,
                                                                     threadId: data.open ? "t1" : ""})
        verify(!findChild(pane, "paneBanner").visible)
        pane.bannerText = "Failed"
        const banner = findChild(pane, "paneBanner")
        verify(banner.visible)
        compare(findChild(pane, "paneBannerText").text, "Failed")
        const header = findChild(pane, "paneHeader")
        if (data.open)
            tryVerify(() => banner.height > 0 && (banner.y < header.y) === data.aboveHeader, 5000)
        else
            tryVerify(() => banner.height > 0 && banner.y === 0, 5000)
    }

    function test_backInCompactMode() {
        const pane = createTemporaryObject(paneComponent, testCase, {threadId: "t1", backText: "‹",
                                                                     backName: "Back to the list"})
        const back = findChild(pane, "paneBack")
        verify(!back.visible)
        pane.compact = true
        verify(back.visible)
        compare(back.Accessible.name, "Back to the list")
        backSpy.target = pane
        backSpy.clear()
        mouseClick(back)
        compare(backSpy.count, 1)
    }
}
