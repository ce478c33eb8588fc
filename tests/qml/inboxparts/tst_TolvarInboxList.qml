import QtQuick
import QtTest
import Vorlane
import SettingsTest

// The conversation list column of the social and live-chat pages: names from the prefix, the search field's own
// edits, the page's lines and filters in their places and the empty text.
FrameTestCase {
    id: testCase
    name: "TolvarInboxList"
    width: 400
    height: 600
    visible: true
    when: windowShown

    Component {
        id: listComponent
        TolvarInboxList {
            width: 330
            height: 560
            prefix: "probe"
            title: "Probe"
            subtitle: "Probe conversations"
            emptyText: "Nothing here"
            delegate: Rectangle {
                required property var modelData
                objectName: "probeRow-" + modelData
                width: 200
                height: 30
            }
        }
    }

    Component {
        id: filterComponent
        Rectangle {
            objectName: "probeFilter"
            implicitHeight: 20
            implicitWidth: 100
        }
    }

    SignalSpy {
        id: editSpy
        signalName: "searchEdited"
    }

    function makeList(properties) {
        const list = createTemporaryObject(listComponent, testCase, properties ?? {})
        verify(list)
        editSpy.target = list
        editSpy.clear()
        return list
    }

    function test_namesFollowThePrefix() {
        const list = makeList()
        verify(findChild(list, "probeSearch"))
        verify(findChild(list, "probeThreads"))
        verify(findChild(list, "probeThreadsEmpty"))
        compare(findChild(list, "probeInboxTitle").text, "Probe")
    }

    function test_onlyTheUsersEditsAreReported() {
        const list = makeList()
        list.search.text = "set by the page"
        compare(editSpy.count, 0)
        list.search.forceActiveFocus()
        keyClick(Qt.Key_A)
        compare(editSpy.count, 1)
        compare(list.search.text, "set by the pagea")
    }

    function test_emptyTextAndRows_data() {
        return [
            {tag: "no rows", model: [], empty: true},
            {tag: "rows", model: ["a", "b"], empty: false},
            {tag: "no rows, but the page hides the text", model: [], empty: false, hidden: true}
        ]
    }

    function test_emptyTextAndRows(data) {
        const list = makeList({model: data.model})
        if (data.hidden)
            list.emptyVisible = false
        const empty = findChild(list, "probeThreadsEmpty")
        tryCompare(empty, "visible", data.empty)
        compare(empty.text, "Nothing here")
        compare(list.list.count, data.model.length)
        if (data.model.length > 0)
            tryVerify(() => findChild(list, "probeRow-a") !== null)
    }

    function test_filtersGoBetweenSearchAndList() {
        const list = makeList()
        const filter = filterComponent.createObject(list)
        list.filters = [filter]
        rendered(list)
        const search = findChild(list, "probeSearch")
        const threads = findChild(list, "probeThreads")
        const at = filter.mapToItem(list, 0, 0).y // qmllint disable type
        verify(at > search.mapToItem(list, 0, 0).y, "the filter is under the search field")
        verify(at < threads.mapToItem(list, 0, 0).y, "and above the conversations")
    }

    function test_busyShowsOnlyWhereThePageAsks() {
        const list = makeList({busy: true})
        const busy = findChild(list, "probeInboxBusy")
        verify(!busy.visible, "the page did not ask for the indicator")
        list.showBusy = true
        verify(busy.visible)
        list.busy = false
        verify(!busy.visible)
    }
}
