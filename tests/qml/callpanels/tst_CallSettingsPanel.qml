import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import QtTest
import Vorlane 1.0
import VorlaneScripts

// The side-panel frame: header pages, extra buttons, close button, scrolling content.
TestCase {
    id: testCase
    name: "CallSettingsPanel"
    visible: true
    when: windowShown
    width: 450
    height: 640

    Component {
        id: frameComponent
        CallSettingsPanel {
            width: 393
            height: 600
        }
    }
    Component {
        id: mirroredFrameComponent
        CallSettingsPanel {
            width: 393
            height: 600
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
        }
    }
    // Content whose height the test changes.
    Component {
        id: blockComponent
        Rectangle {
            objectName: "block"
            implicitHeight: 100
            color: "steelblue"
        }
    }
    Component {
        id: buttonComponent
        Control.Button {
            text: "Extra"
        }
    }
    Component {
        id: focusComponent
        Column {
            property alias field: field
            Control.TextField {
                id: field
                objectName: "field"
            }
        }
    }
    SignalSpy { id: returnSpy; signalName: "returnRequested" }
    SignalSpy { id: validateSpy; signalName: "validateRequested" }

    function test_overflowShowsTheBarAndNarrowsTheContent() {
        const frame = createTemporaryObject(frameComponent, testCase)
        frame.contentLoader.sourceComponent = blockComponent
        const block = frame.contentLoader.item
        verify(block)
        const bar = frame.scrollBar
        const fullWidth = block.width
        compare(bar.visible, false)
        compare(fullWidth, frame.width - frame.leftPadding - frame.rightPadding)
        verify(frame.contentItemHeight > 0)
        compare(frame.contentItemHeight, Math.floor(frame.contentItem.height))

        block.implicitHeight = frame.contentItemHeight * 2
        tryCompare(bar, "visible", true)
        compare(block.width, fullWidth - bar.width - Utils.getSizeWithScreenRatio(10))

        block.implicitHeight = 50
        tryCompare(bar, "visible", false)
        compare(block.width, fullWidth)
    }

    // Title and content keep to the start side, the content clear of the scroll bar, in both directions.
    function test_sidePaddingsFollowTheDirection_data() {
        return [
            { tag: "left to right", component: frameComponent, start: 17, end: 5 },
            { tag: "right to left", component: mirroredFrameComponent, start: 17, end: 5 }
        ]
    }
    function test_sidePaddingsFollowTheDirection(data) {
        const frame = createTemporaryObject(data.component, testCase)
        frame.contentLoader.sourceComponent = blockComponent
        const block = frame.contentLoader.item
        const mirrored = frame.mirrored
        compare(mirrored, data.component === mirroredFrameComponent)
        // The title stands at the start side.
        compare(findChild(frame, "headerTitle").effectiveHorizontalAlignment, mirrored ? Text.AlignRight : Text.AlignLeft)
        // Gaps between the block and the card's left and right edges.
        const gaps = () => {
            const left = block.mapToItem(frame, 0, 0).x
            return { left: left, right: frame.width - left - block.width }
        }
        const start = Utils.getSizeWithScreenRatio(data.start)
        const end = Utils.getSizeWithScreenRatio(data.end)
        let g = gaps()
        compare(g.left, mirrored ? end : start)
        compare(g.right, mirrored ? start : end)

        block.implicitHeight = frame.contentItemHeight * 2
        tryCompare(frame.scrollBar, "visible", true)
        const room = frame.scrollBar.width + Utils.getSizeWithScreenRatio(10)
        g = gaps()
        compare(g.left, mirrored ? end + room : start)
        compare(g.right, mirrored ? start : end + room)
        // The bar stands in the room left free.
        const barX = frame.scrollBar.mapToItem(frame, 0, 0).x
        if (mirrored)
            verify(barX + frame.scrollBar.width <= g.left)
        else
            verify(barX >= frame.width - g.right)

        block.implicitHeight = 50
        frame.sidePaddings = false
        tryCompare(frame.scrollBar, "visible", false)
        g = gaps()
        compare(g.left, 0)
        compare(g.right, 0)
    }

    function test_closeOnlyHides() {
        const frame = createTemporaryObject(frameComponent, testCase, { headerTitleText: "Statistics" })
        frame.contentLoader.sourceComponent = blockComponent
        compare(frame.closeButton.Accessible.name, "Close Statistics panel")
        mouseClick(frame.closeButton)
        compare(frame.visible, false)
        // The host unloads the content.
        verify(frame.contentLoader.item !== null)
    }

    function test_emptyTitleAndHiddenCloseButton() {
        const frame = createTemporaryObject(frameComponent, testCase)
        compare(findChild(frame, "headerTitle").text, "")
        compare(frame.closeButton.Accessible.name, "Close  panel")
        const row = findChild(frame, "customHeaderButtonsRow")
        const margin = row.Layout.rightMargin
        frame.closeButtonVisible = false
        verify(!frame.closeButton.visible)
        compare(row.Layout.rightMargin, margin)
        verify(margin > 0)
    }

    function test_customHeaderButtons() {
        const frame = createTemporaryObject(frameComponent, testCase)
        const row = findChild(frame, "customHeaderButtonsRow")
        const first = createTemporaryObject(buttonComponent, testCase)
        const second = createTemporaryObject(buttonComponent, testCase)
        frame.customHeaderButtons = first
        compare(row.children.length, 1)
        compare(first.parent, row)
        frame.customHeaderButtons = second
        compare(row.children.length, 1)
        compare(second.parent, row)
        verify(first.parent !== row)
        frame.customHeaderButtons = null
        compare(row.children.length, 0)
    }

    function test_subFormPage() {
        const frame = createTemporaryObject(frameComponent, testCase, { headerTitleText: "Participants",
                                                                          headerSubtitleText: "2 selected",
                                                                          headerValidateButtonText: "Add" })
        returnSpy.target = frame
        validateSpy.target = frame
        compare(frame.headerStack.currentIndex, 0)
        frame.headerStack.currentIndex = 1
        compare(findChild(frame, "headerSubtitle").text, "2 selected")
        const validate = findChild(frame, "validateButton")
        compare(validate.text, "Add")
        mouseClick(validate)
        compare(validateSpy.count, 1)
        mouseClick(findChild(frame, "returnButton"))
        compare(returnSpy.count, 1)
    }

    function test_tabFromTheCloseButton() {
        const frame = createTemporaryObject(frameComponent, testCase)
        frame.contentLoader.sourceComponent = focusComponent
        const field = frame.contentLoader.item.field
        frame.closeButton.forceActiveFocus()
        frame.firstContentFocusableItem = field
        keyClick(Qt.Key_Tab)
        verify(field.activeFocus)

        // Without a target Tab follows the focus chain.
        frame.firstContentFocusableItem = undefined
        frame.closeButton.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(!frame.closeButton.activeFocus)
    }
}
