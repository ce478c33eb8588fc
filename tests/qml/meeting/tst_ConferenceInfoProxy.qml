import QtQuick
import QtTest
import Vorlane 1.0

TestCase {
    id: testCase
    name: "ConferenceInfoProxy"

    Component {
        id: proxyComponent
        ConferenceInfoProxy {
            filterType: ConferenceInfoProxy.Future
            initialDisplayItems: 20
            displayItemsStep: 10
        }
    }

    // Without a started core the shared list stays empty; the view's calls answer without meetings.
    function test_meetingListFromQml() {
        const proxy = createTemporaryObject(proxyComponent, testCase)
        verify(proxy)
        compare(proxy.filterType, ConferenceInfoProxy.Future)
        compare(proxy.maxDisplayItems, 20)
        compare(proxy.count, 0)
        compare(proxy.accountConnected, false)
        compare(proxy.haveCurrentDate, false)
        compare(proxy.getCurrentDateConfInfo(), null)
        compare(proxy.getCurrentDateConfInfo(true), null)
        compare(proxy.loadUntil(null), -1)
        proxy.filterText = "planning"
        compare(proxy.filterText, "planning")
        proxy.invalidate()
        proxy.clear()
        compare(proxy.count, 0)
    }
}
