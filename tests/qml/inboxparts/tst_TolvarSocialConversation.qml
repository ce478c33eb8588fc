import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// The conversation column of the social page: what shows with and without an open conversation, the banner, the
// selection bar and the composer's notices.
TestCase {
    id: testCase
    name: "TolvarSocialConversationColumn"
    width: 900
    height: 700
    visible: true
    when: windowShown

    InboxServiceStub {
        id: stub
    }

    ChannelLayout {
        id: layoutRules
    }

    Component {
        id: paneComponent
        TolvarSocialConversation {
            width: 800
            height: 650
            service: stub
            rules: layoutRules
        }
    }

    SignalSpy {
        id: spy
    }

    function test_emptyAndOpen() {
        const pane = createTemporaryObject(paneComponent, testCase)
        verify(findChild(pane, "socialEmptyState").visible)
        verify(!findChild(pane, "socialHeader").visible)
        verify(!findChild(pane, "socialComposerColumn").visible)
        compare(findChild(pane, "socialEmptyTitle").text, "Every conversation, connected.")
        pane.platformConnected = false
        pane.platformFilter = "tiktok"
        compare(findChild(pane, "socialEmptyTitle").text, "No TikTok account connected.")

        pane.threadId = "t1"
        pane.thread = {id: "t1", platform: "facebook", accountHandle: "harbour"}
        pane.pageState = {title: "Carla", historyReady: true}
        verify(!findChild(pane, "socialEmptyState").visible)
        compare(findChild(pane, "socialTitle").text, "Carla")
        compare(findChild(pane, "socialSubtitle").text, "Facebook · harbour")
        verify(findChild(pane, "socialNoMessages").visible)
        compare(findChild(pane, "socialLimits").text, "JPG / PNG / MP4 · 25 MB")
    }

    function test_bannerAndNotices() {
        const pane = createTemporaryObject(paneComponent, testCase, {threadId: "t1"})
        verify(!findChild(pane, "socialBanner").visible)
        pane.pageState = {providerWarning: "Facebook is slow"}
        verify(findChild(pane, "socialBanner").visible)
        compare(findChild(pane, "socialBannerText").text, "Facebook is slow")
        pane.pageState = {error: "Failed", providerWarning: "Facebook is slow", unresolved: true, quote: "Hi"}
        compare(findChild(pane, "socialBannerText").text, "Failed", "the error comes first")
        verify(findChild(pane, "socialDeliveryNotice").visible)
        compare(findChild(pane, "socialDeliveryText").text, "Delivery is unconfirmed. Check before sending again.")
        verify(findChild(pane, "socialQuote").visible)
    }

    function test_selectionBar() {
        const pane = createTemporaryObject(paneComponent, testCase, {threadId: "t1", selecting: true,
                                                                     selected: ["m1", "m2"]})
        compare(findChild(pane, "socialSelectedCount").text, "2 selected")
        spy.target = pane
        spy.signalName = "forwardSelected"
        spy.clear()
        mouseClick(findChild(pane, "socialForwardSelected"))
        compare(spy.count, 1)
        spy.signalName = "selectionCancelled"
        spy.clear()
        mouseClick(findChild(pane, "socialCancelSelection"))
        compare(spy.count, 1)
    }
}
