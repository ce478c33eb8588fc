import QtQuick
import QtQuick.Layouts
import QtTest
import Vorlane 1.0
import SettingsTest

// A section of the contact details on its own: its title, the info button only with an icon, folding with the names
// the fold button reads out, and Down on the fold button moving into the open pane.
FrameTestCase {
    id: testCase
    name: "ContactDetailSection"
    width: 600
    height: 400
    visible: true
    when: windowShown

    Component {
        id: sectionComponent
        ColumnLayout {
            width: 500
            readonly property alias section: section
            ContactDetailSection {
                id: section
                label: "Trust"
                content: ColumnLayout {
                    Button {
                        objectName: "paneButton"
                        text: "inside"
                        activeFocusOnTab: true
                    }
                }
            }
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function sectionOf(icon) {
        const holder = createTemporaryObject(sectionComponent, testCase)
        verify(holder)
        holder.section.icon = icon
        rendered(holder)
        return holder.section
    }

    function test_infoButton_data() {
        return [
            { tag: "with icon", icon: AppIcons.question, shown: true },
            { tag: "without icon", icon: "", shown: false }
        ]
    }

    function test_infoButton(data) {
        const section = sectionOf(data.icon)
        compare(findChild(section, "sectionTitle").text, "Trust")
        const info = findChild(section, "sectionInfoButton")
        compare(info.visible, data.shown)
        if (!data.shown)
            return
        compare(info.Accessible.name, "More info Trust")
        const spy = createTemporaryObject(spyComponent, testCase, { target: section, signalName: "titleIconClicked" })
        mouseClick(info)
        compare(spy.count, 1)
    }

    function test_folding() {
        const section = sectionOf("")
        const pane = findChild(section, "sectionPane")
        verify(section.expanded)
        verify(pane.visible)
        compare(section.toggleButton.Accessible.name, "Shrink Trust")
        mouseClick(section.toggleButton)
        verify(!section.expanded)
        verify(!pane.visible)
        compare(section.toggleButton.Accessible.name, "Expand Trust")
        mouseClick(section.toggleButton)
        verify(pane.visible)
    }

    function test_downMovesIntoThePane() {
        const section = sectionOf("")
        // Keys reach an item only while its window is active; the test window may not be yet, or no longer.
        const window = testCase.Window.window
        window.requestActivate()
        tryVerify(() => window.active, 5000)
        section.toggleButton.forceActiveFocus(Qt.TabFocusReason)
        verify(section.toggleButton.activeFocus)
        keyClick(Qt.Key_Down)
        tryVerify(() => findChild(section, "paneButton").activeFocus, 5000)
        // Folded, Down stays on the button.
        section.toggleButton.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        verify(!section.expanded)
        keyClick(Qt.Key_Down)
        verify(section.toggleButton.activeFocus)
    }
}
