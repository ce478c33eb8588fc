pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtTest
import Vorlane

// The frame of the social and live-chat pages: the state read when the page is made and at each change while it
// shows, the service told whether the page shows, a template put at the composer's cursor, the save dialog opened
// by the service and forgetting its file once answered, and a search field emptied without a search.
TestCase {
    id: testCase
    name: "TolvarInboxPage"
    width: 400
    height: 300
    visible: true
    when: windowShown

    QtObject {
        id: stub

        property var pageState: ({thread: {id: 7}})
        property var calls: []

        signal changed
        signal saveReady(url source, string suggestion)

        function record(name, args) { calls = calls.concat([name + ":" + Array.from(args).join(",")]) }
        function setVisible(shown) { record("setVisible", [shown]) }
        function draft(text) { record("draft", [text]) }
        function saveFile(source, destination) { record("saveFile", [source, destination]) }
    }

    Component {
        id: pageComponent
        TolvarInboxPage {
            id: page
            width: 300
            height: 200
            service: stub
            prefix: "test"
            conversationPane: pane

            Item {
                id: pane
                readonly property alias composer: editor
                Basic.TextArea {
                    id: editor
                    text: "Hello there"
                }
            }
        }
    }

    SignalSpy {
        id: updatedSpy
        signalName: "serviceUpdated"
    }

    function test_stateAndVisibility() {
        stub.calls = []
        const page = createTemporaryObject(pageComponent, testCase)
        compare(page.threadId, "7")
        compare(stub.calls, ["setVisible:true"])
        updatedSpy.target = page
        updatedSpy.clear()
        stub.pageState = {thread: {id: "c2"}}
        stub.changed()
        compare(page.threadId, "c2")
        compare(updatedSpy.count, 1)
        page.visible = false
        stub.pageState = {thread: {id: "c3"}}
        stub.changed()
        compare(page.threadId, "c2", "no read while hidden")
        compare(stub.calls[stub.calls.length - 1], "setVisible:false")
        page.visible = true
        compare(page.threadId, "c3", "read again when shown")
    }

    function test_templateAtTheCursor() {
        stub.calls = []
        const page = createTemporaryObject(pageComponent, testCase)
        page.composerCursor = 5
        page.insertTemplate(",")
        compare(page.conversationPane.composer.text, "Hello, there")
        compare(page.conversationPane.composer.cursorPosition, 6)
        compare(stub.calls[stub.calls.length - 1], "draft:Hello, there")
    }

    function test_saveDialogForgetsItsFile() {
        stub.calls = []
        const page = createTemporaryObject(pageComponent, testCase)
        compare(page.saveDialog.objectName, "testSave")
        stub.saveReady("file:///tmp/a.png", "file:///tmp/b.png")
        compare(String(page.saveDialog.source), "file:///tmp/a.png")
        page.saveDialog.store("file:///tmp/c.png")
        compare(stub.calls[stub.calls.length - 1], "saveFile:file:///tmp/a.png,file:///tmp/c.png")
        compare(String(page.saveDialog.source), "")
        page.saveDialog.close()
        page.saveDialog.store("file:///tmp/d.png")
        compare(stub.calls.filter(call => call.startsWith("saveFile")).length, 1, "nothing to save without a file")
    }

    function test_clearSearchStartsNoSearch() {
        const page = createTemporaryObject(pageComponent, testCase)
        const field = page.conversationPane.composer
        let cleared = false
        field.textChanged.connect(() => cleared = page.clearingSearch)
        page.clearSearch(field)
        compare(field.text, "")
        verify(cleared, "the page knows the emptying is its own")
        verify(!page.clearingSearch)
        verify(!page.searchDelay.running)
    }
}
