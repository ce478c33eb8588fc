import QtQuick
import QtTest
import VorlaneScripts

Item {
    id: root
    width: 400
    height: 300

    // An outer flickable scrolling a list that shows every row.
    Flickable {
        id: outer
        width: 200
        height: 100
        contentHeight: column.height
        clip: true
        Column {
            id: column
            Item {
                width: 200
                height: 50
            }
            ListView {
                id: innerList
                width: 200
                height: contentHeight
                interactive: false
                highlightFollowsCurrentItem: false
                model: 20
                delegate: Rectangle {
                    required property int index
                    width: 200
                    height: 30
                }
            }
        }
    }

    // A list that scrolls itself.
    ListView {
        id: selfList
        x: 220
        width: 150
        height: 100
        clip: true
        interactive: false
        highlightFollowsCurrentItem: false
        property bool expanded: true
        model: 20
        delegate: Rectangle {
            required property int index
            width: 150
            height: 30
        }
    }

    Item {
        id: timerParent
    }

    Item {
        id: hitParent
        x: 10
        y: 200
        Rectangle {
            id: hitTarget
            x: 20
            y: 10
            width: 30
            height: 20
        }
        Item {
            id: hitSource
            x: 100
            y: 0
        }
    }

    // A window whose only focusable items lie inside one container: its focus chain never leaves it.
    Window {
        id: closedChainWindow
        width: 100
        height: 100
        visible: true
        Item {
            id: chainContainer
            anchors.fill: parent
            Item { id: first; activeFocusOnTab: true; width: 10; height: 10 }
            Item { id: second; activeFocusOnTab: true; width: 10; height: 10 }
            Item { id: third; activeFocusOnTab: true; width: 10; height: 10 }
        }
    }

    // A chain that leaves its container: a focusable item after it, and a hidden one inside.
    Item {
        id: openChain
        y: 250
        Item {
            id: openContainer
            Item { id: openFirst; activeFocusOnTab: true; width: 10; height: 10 }
            Item { id: openSecond; activeFocusOnTab: true; width: 10; height: 10 }
        }
        Item { id: outside; activeFocusOnTab: true; width: 10; height: 10 }
        Item {
            id: emptyContainer
            Item { width: 10; height: 10 }
        }
    }

    QtObject {
        id: recorder
        property var calls: []
        function show() { calls.push("show") }
        function showFullScreen() { calls.push("showFullScreen") }
    }

    TestCase {
        name: "UtilsObjects"
        when: windowShown

        function init() {
            outer.contentY = 0
            selfList.contentY = 0
            selfList.expanded = true
            innerList.currentIndex = -1
            selfList.currentIndex = -1
        }

        // The current row of a list inside a flickable, and of a list that scrolls itself, stays in view.
        function test_updatePosition_data() {
            return [
                { tag: "outer flickable, row below", scroll: () => outer, list: () => innerList,
                  index: 15, expected: 50 + 16 * 30 - 100 },
                { tag: "outer flickable, row above", scroll: () => outer, list: () => innerList,
                  index: 2, start: 400, expected: 50 + 2 * 30 },
                { tag: "outer flickable, row in view", scroll: () => outer, list: () => innerList,
                  index: 1, start: 40, expected: 40 },
                // The list's content does not start at its top (its origin moved as rows came in above).
                { tag: "outer flickable, list content moved", scroll: () => outer, list: () => innerList,
                  index: 15, listContentY: 60, expected: 50 + 16 * 30 - 60 - 100 },
                { tag: "list itself, row below", scroll: () => selfList, list: () => selfList,
                  index: 10, expected: 11 * 30 - 100 },
                { tag: "list itself, row above", scroll: () => selfList, list: () => selfList,
                  index: 3, start: 300, expected: 90 },
                { tag: "collapsed list goes back to the top", scroll: () => selfList, list: () => selfList,
                  index: 3, start: 300, collapsed: true, expected: 0 }
            ]
        }
        function test_updatePosition(data) {
            const scroll = data.scroll()
            const list = data.list()
            scroll.contentY = data.start || 0
            if (data.collapsed)
                list.expanded = false
            if (data.listContentY)
                list.contentY = data.listContentY
            try {
                list.currentIndex = data.index
                Utils.updatePosition(scroll, list)
                compare(scroll.contentY, data.expected)
                if (!data.collapsed) {
                    const entry = list.itemAtIndex(list.currentIndex)
                    const y = entry.mapToItem(scroll, 0, 0).y
                    verify(y >= 0 && y + entry.height <= scroll.height, "row at " + y)
                }
            } finally {
                if (data.listContentY)
                    list.contentY = 0
            }
        }

        function test_updatePositionWithoutHeight() {
            outer.height = 0
            outer.contentY = 20
            innerList.currentIndex = 15
            Utils.updatePosition(outer, innerList)
            compare(outer.contentY, 20)
            outer.height = 100
        }

        function test_ensureVisibleY_data() {
            return [
                { tag: "wholly inside", row: 0, start: 0, expected: 0 },
                { tag: "below scrolls down to the bottom", row: 10, start: 0, expected: 50 + 11 * 30 - 100 },
                { tag: "above scrolls up to the top", row: 2, start: 300, expected: 50 + 2 * 30 }
            ]
        }
        function test_ensureVisibleY(data) {
            outer.contentY = data.start
            const item = innerList.itemAtIndex(data.row)
            Utils.ensureVisibleY(item, outer)
            compare(outer.contentY, data.expected)
            const y = item.mapToItem(outer, 0, 0).y
            verify(y >= 0 && y + item.height <= outer.height)
        }

        function test_focusWalkOverClosedChain() {
            compare(Utils.getFirstFocusableItemInItem(chainContainer), first)
            compare(Utils.getLastFocusableItemInItem(chainContainer), third)
        }

        function test_focusWalkLeavingItsItem() {
            compare(Utils.getFirstFocusableItemInItem(openContainer), openFirst)
            compare(Utils.getLastFocusableItemInItem(openContainer), openSecond)
            openSecond.visible = false
            compare(Utils.getLastFocusableItemInItem(openContainer), openFirst)
            openSecond.visible = true
            compare(Utils.getFirstFocusableItemInItem(emptyContainer), undefined)
            compare(Utils.getLastFocusableItemInItem(emptyContainer), undefined)
            compare(Utils.getFirstFocusableItemInItem(null), undefined)
        }

        function test_timeout() {
            let fired = 0
            const timer = Utils.setTimeout(timerParent, 10, () => ++fired)
            verify(timer.running)
            verify(!timer.repeat)
            compare(timer.parent, timerParent)
            tryVerify(() => fired === 1)
            verify(!timer.running)
            const guard = guardComponent.createObject(root, { target: timer })
            Utils.clearTimeout(timer)
            tryVerify(() => guard.target === null)
            compare(fired, 1)
            guard.destroy()
        }

        function test_clearTimeoutBeforeItFires() {
            let fired = 0
            const timer = Utils.setTimeout(timerParent, 50, () => ++fired)
            const guard = guardComponent.createObject(root, { target: timer })
            Utils.clearTimeout(timer)
            tryVerify(() => guard.target === null)
            // A later timer of the same parent fires: the cleared one would have fired before it.
            let probeFired = false
            const probe = Utils.setTimeout(timerParent, 100, () => probeFired = true)
            tryVerify(() => probeFired)
            compare(fired, 0)
            Utils.clearTimeout(probe)
            guard.destroy()
        }

        function test_objectTree() {
            verify(Utils.isDescendant(first, chainContainer))
            verify(!Utils.isDescendant(chainContainer, chainContainer))
            verify(!Utils.isDescendant(chainContainer, first))
            const top = Utils.getTopParent(hitTarget)
            verify(top !== hitParent && top.parent === null)
            compare(Utils.getTopParent(hitParent), top)
            const fake = { parent: null, $parent: hitTarget }
            compare(Utils.getTopParent({ parent: fake }, true), Utils.getTopParent(hitTarget))
            let raised = false
            try {
                Utils.getTopParent({ parent: null })
            } catch (error) {
                raised = error instanceof TypeError
            }
            verify(raised)
            verify(Utils.qmlTypeof(timerParent, "QQuickItem"))
            verify(!Utils.qmlTypeof(timerParent, "QQuickRectangle"))
            verify(Utils.qmlTypeof(recorder, "QObject"))
        }

        function test_pointIsInItem_data() {
            // The source sits 80 to the right of the target's left edge.
            return [
                { tag: "top-left corner", x: -80, y: 10, expected: true },
                { tag: "inside", x: -70, y: 20, expected: true },
                { tag: "right edge", x: -50, y: 15, expected: false },
                { tag: "bottom edge", x: -70, y: 30, expected: false },
                { tag: "left of it", x: -81, y: 15, expected: false }
            ]
        }
        function test_pointIsInItem(data) {
            compare(Utils.pointIsInItem(hitSource, hitTarget, Qt.point(data.x, data.y)), data.expected)
        }

        function test_computeAvatarSize_data() {
            return [
                { tag: "height below the maximum", w: 100, h: 40, max: 60, ratio: 1, expected: 40 },
                { tag: "height above the maximum", w: 100, h: 80, max: 60, ratio: 1, expected: 60 },
                { tag: "no height", w: 100, h: 0, max: 60, ratio: 1, expected: 60 },
                { tag: "narrow", w: 30, h: 40, max: 60, ratio: 1, expected: 30 },
                { tag: "ratio", w: 100, h: 100, max: 60, ratio: 0.5, expected: 50 }
            ]
        }
        function test_computeAvatarSize(data) {
            compare(Utils.computeAvatarSize({ width: data.w, height: data.h }, data.max, data.ratio), data.expected)
        }

        // The path rules of both platforms.
        function test_paths_data() {
            return [
                { tag: "windows uri with drive", op: "getSystemPathFromUri", value: "file:///C:/Users/a.txt",
                  windows: true, expected: "C:/Users/a.txt" },
                { tag: "linux uri with drive", op: "getSystemPathFromUri", value: "file:///C:/Users/a.txt",
                  windows: false, expected: "/C:/Users/a.txt" },
                { tag: "linux uri", op: "getSystemPathFromUri", value: "file:///home/a.txt", windows: false,
                  expected: "/home/a.txt" },
                { tag: "host share", op: "getSystemPathFromUri", value: "file://host/share", windows: false,
                  expected: "host/share" },
                { tag: "host share on windows", op: "getSystemPathFromUri", value: "file://host/share",
                  windows: true, expected: "host/share" },
                { tag: "plain path", op: "getSystemPathFromUri", value: "/tmp/x%20y", windows: false,
                  expected: "/tmp/x%20y" },
                { tag: "windows drive to uri", op: "getUriFromSystemPath", value: "C:/x", windows: true,
                  expected: "file:///C:/x" },
                { tag: "drive on linux", op: "getUriFromSystemPath", value: "C:/x", windows: false,
                  expected: "file://C:/x" },
                { tag: "linux path to uri", op: "getUriFromSystemPath", value: "/home/x", windows: false,
                  expected: "file:///home/x" },
                { tag: "uri stays", op: "getUriFromSystemPath", value: "file:///a", windows: true,
                  expected: "file:///a" },
                { tag: "windows basename", op: "basename", value: "C:\\dir\\file.txt", windows: true,
                  expected: "file.txt" },
                { tag: "backslashes kept on linux", op: "basename", value: "C:\\dir\\file.txt", windows: false,
                  expected: "C:\\dir\\file.txt" },
                { tag: "basename trailing slash", op: "basename", value: "/a/b/", windows: false, expected: "b" },
                { tag: "basename single slash", op: "basename", value: "/", windows: false, expected: "" },
                { tag: "basename empty", op: "basename", value: "", windows: false, expected: "" },
                { tag: "dirname of file", op: "dirname", value: "/a/b/c.txt", windows: false, expected: "/a/b/" },
                { tag: "dirname trailing slash", op: "dirname", value: "/a/b/", windows: false, expected: "/a/" },
                { tag: "dirname without slash", op: "dirname", value: "file", windows: false, expected: "" },
                { tag: "windows dirname", op: "dirname", value: "C:\\dir\\file.txt", windows: true,
                  expected: "C:/dir/" }
            ]
        }
        function test_paths(data) {
            compare(Utils._pathHelper(data.op, data.value, data.windows), data.expected)
            if (!data.windows)
                compare(Utils[data.op](data.value), data.expected)
        }

        function test_urls_data() {
            return [
                { tag: "extension", func: "getExtension", args: ["archive.tar.gz"], expected: "gz" },
                { tag: "dot file", func: "getExtension", args: [".bashrc"], expected: "bashrc" },
                { tag: "no extension", func: "getExtension", args: ["name"], expected: "" },
                { tag: "scheme", func: "removeScheme", args: ["sip:alice"], expected: "alice" },
                { tag: "no scheme", func: "removeScheme", args: ["alice"], expected: "alice" },
                { tag: "leading colon", func: "removeScheme", args: [":alice"], expected: ":alice" },
                { tag: "image", func: "resolveImageUri", args: ["a.svg"], expected: "image://internal/a.svg" },
                { tag: "no image", func: "resolveImageUri", args: [""], expected: "" },
                { tag: "common dialog", func: "buildCommonDialogUri", args: ["ConfirmDialog"],
                  expected: "qrc:/ui/modules/Common/Dialog/ConfirmDialog.qml" },
                { tag: "common", func: "buildCommonUri", args: ["Item", "Form"],
                  expected: "qrc:/ui/modules/Common/Form/Item.qml" },
                { tag: "library dialog", func: "buildVorlaneDialogUri", args: ["D"],
                  expected: "qrc:/ui/modules/Vorlane/Dialog/D.qml" },
                { tag: "app dialog", func: "buildAppDialogUri", args: ["D"], expected: "qrc:/ui/views/App/Dialog/D.qml" }
            ]
        }
        function test_urls(data) {
            compare(Utils[data.func].apply(null, data.args), data.expected)
        }

        function test_platform() {
            verify(!Utils.runOnWindows())
            compare(String(Utils.SCHEME_REGEX), "/^[^:]+:/")
        }

        function test_writeWritesNothing() {
            const path = "/tmp/tolvar-utils-write-" + Date.now() + ".txt"
            ignoreWarning(/Not written: scripts do not write files/)
            compare(Utils.write(path, "text"), undefined)
            const request = new XMLHttpRequest()
            let failed = false
            try {
                request.open("GET", Utils.getUriFromSystemPath(path), false)
                request.send()
                failed = request.status !== 200 || request.responseText !== "text"
            } catch (error) {
                failed = true
            }
            verify(failed)
        }

        function test_createObjectFromText() {
            const object = Utils.createObject("import QtQuick; Item { property int value: 1 }", timerParent,
                                              { isString: true, properties: { value: 5, width: 7 } })
            compare(object.value, 5)
            compare(object.width, 7)
            compare(object.parent, timerParent)
            object.destroy()
        }

        function test_createObjectFromUrl() {
            const window = Utils.createObject(Qt.resolvedUrl("PlainWindow.qml"), root,
                                              { properties: { label: "made" } })
            compare(window.label, "made")
            window.destroy()
            compare(Utils.createObject(Qt.resolvedUrl("Missing.qml"), root), undefined)
        }

        function test_openWindow() {
            let status = -1
            let handlerThis = null
            const window = Utils.openWindow(Qt.resolvedUrl("ExitStatusWindow.qml"), root, {
                exitHandler: function (value) {
                    status = value
                    handlerThis = this
                }
            })
            verify(window.visible)
            compare(window.visibility, Window.Windowed)
            window.exitStatus(3)
            compare(status, 3)
            compare(handlerThis, root)
            const guard = guardComponent.createObject(root, { target: window })
            window.close()
            tryVerify(() => guard.target === null)
            guard.destroy()
        }

        function test_openWindowWithoutExitStatus() {
            ignoreWarning(/has no exit status: its exit handler is not connected/)
            const window = Utils.openWindow(Qt.resolvedUrl("PlainWindow.qml"), root, { exitHandler: () => {} },
                                            true)
            compare(window.visibility, Window.FullScreen)
            window.close()
        }

        function test_openWindowThatCannotBeMade() {
            ignoreWarning(/Unable to open the window/)
            compare(Utils.openWindow(Qt.resolvedUrl("Missing.qml"), root, {}), null)
        }

        function test_showWindow_data() {
            return [
                { tag: "windows, full screen", windows: true, fullscreen: true, expected: ["show", "showFullScreen"] },
                { tag: "windows, normal", windows: true, fullscreen: false, expected: ["show"] },
                { tag: "other, full screen", windows: false, fullscreen: true, expected: ["showFullScreen"] },
                { tag: "other, normal", windows: false, fullscreen: false, expected: ["show"] }
            ]
        }
        function test_showWindow(data) {
            recorder.calls = []
            Utils._showWindow(recorder, data.fullscreen, data.windows)
            compare(recorder.calls, data.expected)
        }
    }

    // Follows an object: its target becomes null when the object is destroyed.
    Component {
        id: guardComponent
        QtObject {
            property QtObject target
        }
    }
}
