import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts
import SettingsTest

// The two-pane frame: the divider's bounds, the choice between the empty state and the detail stack, the
// empty-state button's signal at the press, and the list on the right when mirrored.
FrameTestCase {
    id: testCase
    name: "AbstractMainPage"
    // A test case is hidden by default; hidden, the split view lays nothing out.
    visible: true
    when: windowShown
    width: 1200
    height: 800

    Component {
        id: frameComponent
        AbstractMainPage {
            leftPanelContent: Rectangle {
                objectName: "list"
                color: "lightsteelblue"
            }
        }
    }

    Component {
        id: detailComponent
        Rectangle {
            objectName: "detail"
            color: "wheat"
        }
    }

    SignalSpy { id: pressSpy; signalName: "noItemButtonPressed" }

    function frame(mirrored) {
        const page = createTemporaryObject(frameComponent, testCase, {
                                               width: testCase.width,
                                               height: testCase.height,
                                               "LayoutMirroring.enabled": !!mirrored,
                                               "LayoutMirroring.childrenInherit": true
                                           })
        verify(findChild(page, "splitView") !== null, "split")
        verify(findChild(page, "leftPanel") !== null, "left")
        rendered(page)
        return page
    }

    function test_emptyStateByDefault() {
        const page = frame()
        verify(page.showDefaultItem)
        verify(findChild(page, "defaultItem").visible)
        verify(!page.rightPanelStackView.visible)
        const picture = findChild(page, "noItemImage")
        verify(picture.visible && picture.source.toString().length > 0)
        compare(findChild(page, "emptyListText").text, "")
        compare(findChild(page, "noItemButton").text, "")
        compare(findChild(page, "leftPanel").width, Utils.getSizeWithScreenRatio(404))
    }

    // Switching keeps the detail views: the same view shows again.
    function test_showDefaultItemKeepsTheDetailStack() {
        const page = frame()
        page.showDefaultItem = false
        verify(page.rightPanelStackView.visible, "shown even while empty")
        verify(!findChild(page, "defaultItem").visible)
        page.rightPanelStackView.push(detailComponent)
        const view = page.rightPanelStackView.currentItem
        page.showDefaultItem = true
        verify(!page.rightPanelStackView.visible)
        compare(page.rightPanelStackView.depth, 1)
        page.showDefaultItem = false
        compare(page.rightPanelStackView.currentItem, view)
        verify(view.visible)
    }

    function test_marginsMoveOnlyTheDetailStack() {
        const page = frame()
        page.rightPanelStackTopMargin = 40
        page.rightPanelStackBottomMargin = 30
        page.showDefaultItem = false
        compare(page.rightPanelStackView.y, 40)
        compare(page.rightPanelStackView.height, page.rightPanel.height - 70)
        compare(findChild(page, "defaultItem").height, page.rightPanel.height)
    }

    // The signal comes at the press, even when the pointer is released elsewhere.
    function test_noItemButtonPressedAtThePress() {
        const page = frame()
        pressSpy.target = page
        pressSpy.clear()
        const button = findChild(page, "noItemButton")
        mousePress(button)
        compare(pressSpy.count, 1)
        mouseMove(page, 5, 5)
        mouseRelease(page, 5, 5)
        compare(pressSpy.count, 1)
    }

    function test_dividerBounds_data() {
        return [
            { tag: "far left stops at 200", by: -600, width: 200, grows: 0, mirrored: false },
            { tag: "far right stops at 500", by: 600, width: 500, grows: 0, mirrored: false },
            { tag: "inside the bounds", by: -100, width: 0, grows: -100, mirrored: false },
            { tag: "mirrored far left stops at 500", by: -600, width: 500, grows: 0, mirrored: true },
            { tag: "mirrored far right stops at 200", by: 600, width: 200, grows: 0, mirrored: true },
            { tag: "mirrored inside the bounds", by: 100, width: 0, grows: -100, mirrored: true }
        ]
    }

    function test_dividerBounds(data) {
        const page = frame(data.mirrored)
        const left = findChild(page, "leftPanel")
        const split = findChild(page, "splitView")
        const right = page.rightPanel
        const start = Utils.getSizeWithScreenRatio(404)
        compare(left.width, start)
        const handle = Utils.getSizeWithScreenRatio(3)
        const x = data.mirrored ? split.width - left.width - handle : left.width + handle
        const y = split.height / 2
        mousePress(split, x, y)
        mouseMove(split, x + data.by / 2, y)
        mouseMove(split, x + data.by, y)
        mouseRelease(split, x + data.by, y)
        compare(left.width, data.width > 0 ? Utils.getSizeWithScreenRatio(data.width) : start + data.grows)
        // The list keeps to its edge, the detail panel fills the rest.
        if (data.mirrored) {
            compare(left.x + left.width, split.width)
            compare(right.x, 0)
        } else {
            compare(left.x, 0)
            compare(right.x + right.width, split.width)
        }
    }

    // Mirrored, the list is on the right of the detail panel, and back on the left once the mirroring ends.
    function test_mirroredListOnTheRight() {
        const page = frame(true)
        const left = findChild(page, "leftPanel")
        const split = findChild(page, "splitView")
        tryCompare(left, "x", split.width - left.width, 15000)
        verify(page.rightPanel.x < left.x)
        page.LayoutMirroring.enabled = false
        tryCompare(left, "x", 0, 15000)
        verify(page.rightPanel.x > left.x)
    }
}
