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
