import QtQuick
import QtQuick.Controls.Basic as Control
import QtTest
import Vorlane 1.0
import VorlaneScripts

// The side-panel frame, the section, the collapsible detail block and the scroll bar.
TestCase {
    id: testCase
    name: "Containers"
    width: 600
    height: 500
    visible: true
    when: windowShown

    Component {
        id: panelComponent
        MainRightPanel {
            width: 400
            height: 400
            headerContentItem: Control.Button {
                objectName: "headerButton"
                text: "Edit"
            }
            content: Item {
                Rectangle {
                    objectName: "bodyField"
                    width: 100
                    height: 40
                    activeFocusOnTab: true
                }
            }
        }
    }

    Component {
        id: detailComponent
        DetailLayout {
            width: 400
            label: "Devices"
            content: Rectangle {
                implicitWidth: 200
                implicitHeight: 60
            }
        }
    }

    Component {
        id: sectionComponent
        Section {
            width: 300
            content: [
                Rectangle { objectName: "row"; implicitWidth: 100; implicitHeight: 30 },
                Rectangle { implicitWidth: 100; implicitHeight: 30 }
            ]
        }
    }

    Component {
        id: listComponent
        ListView {
            width: 200
            height: 100
            model: 50
            delegate: Rectangle { width: 200; height: 20 }
            Control.ScrollBar.vertical: ScrollBar {
                objectName: "scrollBar"
            }
        }
    }

    SignalSpy {
        id: titleSpy
        signalName: "titleIconClicked"
    }

    function test_clickInEmptyBodyFocusesIt() {
        const panel = createTemporaryObject(panelComponent, testCase)
        const headerButton = findChild(panel, "headerButton")
        headerButton.forceActiveFocus()
        verify(headerButton.activeFocus)
        mouseClick(panel.body, panel.body.width - 10, panel.body.height - 10)
        tryCompare(panel.body, "activeFocus", true)
        compare(headerButton.activeFocus, false)
    }

    function test_panelLayout() {
        const panel = createTemporaryObject(panelComponent, testCase)
        const headerButton = findChild(panel, "headerButton")
        compare(panel.header.height, headerButton.height + Utils.getSizeWithScreenRatio(30)
                + Utils.getSizeWithScreenRatio(24))
        compare(panel.body.y, panel.header.height)
        compare(panel.body.height, panel.height - panel.header.height)
        verify(panel.header.z > panel.body.z)
        verify(Qt.colorEqual(panel.body.background.color, DefaultStyle.grey_100))
        panel.header.visible = false
        tryCompare(panel.body, "height", panel.height)
        compare(panel.body.y, 0)
    }

    function test_detailStartsExpandedAndTitleButtonDoesNotToggle() {
        const detail = createTemporaryObject(detailComponent, testCase, { icon: AppIcons.closeX })
        titleSpy.target = detail
        titleSpy.clear()
        const pane = findChild(detail, "contentPane")
        const titleButton = findChild(detail, "titleButton")
        verify(detail.expanded)
        verify(pane.visible)
        verify(titleButton.visible)
        mouseClick(titleButton)
        compare(titleSpy.count, 1)
        verify(detail.expanded)
        verify(pane.visible)
    }

    function test_expandButtonToggles() {
        const detail = createTemporaryObject(detailComponent, testCase)
        const expandButton = findChild(detail, "expandButton")
        const pane = findChild(detail, "contentPane")
        compare(findChild(detail, "titleButton").visible, false)
        compare(expandButton.icon.source, Qt.resolvedUrl(AppIcons.upArrow))
        compare(expandButton.Accessible.name, "Collapse Devices")
        mouseClick(expandButton)
        compare(detail.expanded, false)
        compare(pane.visible, false)
        compare(expandButton.icon.source, Qt.resolvedUrl(AppIcons.downArrow))
        compare(expandButton.Accessible.name, "Expand Devices")
        mouseClick(expandButton)
        verify(pane.visible)
    }

    function test_nullIconHidesTheTitleButton() {
        const detail = createTemporaryObject(detailComponent, testCase, { icon: null })
        compare(findChild(detail, "titleButton").visible, false)
    }

    function test_sectionEndsWithItsSeparator() {
        const section = createTemporaryObject(sectionComponent, testCase)
        const separator = findChild(section, "separator")
        const row = findChild(section, "row")
        compare(section.contentLayout.children.length, 2)
        compare(separator.width, section.width)
        compare(separator.height, Utils.getSizeWithScreenRatio(1))
        verify(separator.y > row.y + row.height)
        verify(Qt.colorEqual(separator.color, DefaultStyle.main2_200))
    }

    function test_scrollBarHandle() {
        const list = createTemporaryObject(listComponent, testCase)
        const bar = list.Control.ScrollBar.vertical
        const handle = bar.contentItem
        compare(handle.implicitWidth, Utils.getSizeWithScreenRatio(6))
        verify(Qt.colorEqual(handle.color, DefaultStyle.grey_850))
        compare(bar.background, null)
        list.contentY = 200
        compare(handle.opacity, 1)
        bar.color = "red"
        verify(Qt.colorEqual(handle.color, "red"))
    }
}
