import QtQuick
import QtTest
import Vorlane

// The head of the open conversation: its title, Search and the menu button reported, and the search field shown
// on request.
TestCase {
    id: testCase
    name: "TolvarMessagingHeader"
    width: 700
    height: 200
    visible: true
    when: windowShown

    Component {
        id: headerComponent
        TolvarMessagingHeader {
            width: 600
            title: "Design"
        }
    }

    SignalSpy {
        id: spy
    }

    function test_headAndSearch() {
        const header = createTemporaryObject(headerComponent, testCase)
        compare(findChild(header, "tolvarConversationTitle").text, "Design")
        verify(!header.search.visible)
        header.searchShown = true
        verify(header.search.visible)
        spy.target = header
        spy.signalName = "searchToggled"
        spy.clear()
        mouseClick(findChild(header, "tolvarSearchMessages"))
        compare(spy.count, 1)
        spy.signalName = "menuRequested"
        spy.clear()
        mouseClick(findChild(header, "tolvarConversationMenu"))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], findChild(header, "tolvarConversationMenu"))
    }
}
