import QtQuick
import QtTest
import Vorlane 1.0
import SettingsTest 1.0

TestCase {
    name: "ChatProxy"

    readonly property string domain: "@quickcalls.test"

    ChatProxy { id: proxy }
    SignalSpy { id: modelSpy; target: proxy; signalName: "modelChanged" }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        tryVerify(() => AppCpp.chats !== null, 5000)
        verify(ChatTest.signIn())
        verify(ChatTest.peerSends("erin", "hello from erin"))
        verify(ChatTest.peerSends("frank", "hello from frank"))
        tryVerify(() => peers().includes("erin") && peers().includes("frank"), 5000)
    }

    // The user names of the conversations in the proxy's order.
    function peers() {
        const result = []
        for (let row = 0; row < proxy.count; ++row) {
            const address = proxy.getAt(row).core.peerAddress
            result.push(address.substring(4, address.indexOf("@")))
        }
        return result
    }

    function test_searchText() {
        proxy.filterText = "ERI"
        tryVerify(() => peers().length === 1 && peers()[0] === "erin", 5000)
        proxy.filterText = ""
        tryVerify(() => peers().includes("erin") && peers().includes("frank"), 5000)
    }

    function test_findAndAdd() {
        const first = proxy.getAt(0)
        verify(first)
        compare(proxy.findChatIndex(first), 0)
        compare(proxy.findChatIndex(null), -1)
        compare(proxy.addChatInList(null), false)
        // Already listed.
        compare(proxy.addChatInList(first), false)
    }

    function test_model() {
        modelSpy.clear()
        proxy.model = AppCpp.chats
        compare(modelSpy.count, 1)
        compare(proxy.model, AppCpp.chats)
        tryCompare(proxy, "count", AppCpp.chats.count, 5000)
        verify(peers().includes("erin"))
    }
}
