import QtQuick
import QtQuick.Controls
import QtTest
import SettingsCpp 1.0
import SettingsTest 1.0
import Vorlane 1.0
import VorlaneScripts

// The settings tab: its families and their visibility, a family's layout alone on the right, the frame's return
// button, sections and breakpoint, and the Calls layout's switches, command field and Save.
FrameTestCase {
    id: testCase
    name: "SettingsPage"
    width: 1400
    height: 900
    visible: true
    when: windowShown

    SignalSpy { id: savedSpy; target: SettingsCpp; signalName: "isSavedChanged" }
    SignalSpy { id: settledSpy; target: SettingsTest; signalName: "settled" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: pageComponent
        SettingsPage {
            width: 1380
            height: 880
        }
    }
    Component {
        id: stackComponent
        StackView {
            width: 1000
            height: 700
        }
    }
    Component {
        id: sectionComponent
        Rectangle {
            implicitHeight: 40
            implicitWidth: 100
        }
    }
    Component {
        id: tallButtonComponent
        Button {
            implicitHeight: 300
            implicitWidth: 200
            text: "Tall"
        }
    }
    Component {
        id: layoutComponent
        AbstractSettingsLayout {
            titleText: "Sections"
        }
    }
    // qmllint enable unqualified

    function settle() {
        settledSpy.clear()
        SettingsTest.settle()
        tryCompare(settledSpy, "count", 1, 10000)
    }

    function init() {
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 15000)
        SettingsCpp.disableChatFeature = false
        SettingsCpp.disableCallRecordings = false
        SettingsCpp.disableCommandLine = false
        settle()
    }

    function pageOf() {
        const page = createTemporaryObject(pageComponent, testCase)
        withoutSlides(page.rightPanelStackView)
        rendered(page)
        tryVerify(() => page.rightPanelStackView.currentItem !== null, 5000)
        return page
    }

    function family(page, index) {
        return findChild(page, "settingsFamily" + index)
    }

    function shownTitles(page) {
        const titles = []
        for (let index = 0; index < 9; ++index) {
            const item = family(page, index)
            if (item && item.visible)
                titles.push(item.titleText)
        }
        return titles
    }

    function test_families_data() {
        return [
            { tag: "default", chatOff: false,
                titles: ["Calls", "Conversations", "Contacts", "Network", "Advanced parameters", "AI Integration",
                    "About Zarnith"] },
            { tag: "conversations off", chatOff: true,
                titles: ["Calls", "Contacts", "Network", "Advanced parameters", "AI Integration", "About Zarnith"] }
        ]
    }

    // Call forward is off by default, meetings are off in the test configuration; a hidden line takes no room and
    // no focus.
    function test_families(data) {
        const page = pageOf()
        compare(page.rightPanelStackView.currentItem.titleText, "Calls")
        SettingsCpp.disableChatFeature = data.chatOff
        tryVerify(() => shownTitles(page).join("|") === data.titles.join("|"), 5000)
        const conversations = family(page, 2)
        compare(conversations.height, data.chatOff ? 0 : Utils.getSizeWithScreenRatio(50))
        compare(conversations.focusPolicy, data.chatOff ? Qt.NoFocus : Qt.StrongFocus)
        verify(!family(page, 1).visible)
        compare(family(page, 1).height, 0)
    }

    // A family's layout stands alone on the right, made anew when its line is chosen again.
    function test_openingAFamily() {
        const page = pageOf()
        const calls = page.rightPanelStackView.currentItem
        mouseClick(family(page, 5))
        tryVerify(() => page.rightPanelStackView.currentItem !== calls, 5000)
        const network = page.rightPanelStackView.currentItem
        compare(network.titleText, "Network")
        compare(page.rightPanelStackView.depth, 1)
        compare(network.container, page.rightPanelStackView)
        verify(family(page, 5).isSelected)
        mouseClick(family(page, 5))
        tryVerify(() => page.rightPanelStackView.currentItem !== network, 5000)
        compare(page.rightPanelStackView.depth, 1)
        verify(!findChild(page.rightPanelStackView.currentItem, "returnButton").visible)
    }

    // Save writes and announces once; a second Save announces nothing; undo brings the stored value back.
    function test_saveAndUndo() {
        const page = pageOf()
        const layout = page.rightPanelStackView.currentItem
        const echo = findChild(layout, "echoCancellerSwitch")
        tryVerify(() => echo !== null && echo.visible, 5000)
        SettingsCpp.save()
        tryCompare(SettingsCpp, "isSaved", true, 10000)
        const stored = SettingsCpp.echoCancellationEnabled
        savedSpy.clear()
        mouseClick(echo.switchButton)
        compare(SettingsCpp.echoCancellationEnabled, !stored)
        verify(!SettingsCpp.isSaved)
        mouseClick(findChild(layout, "saveButton"))
        tryCompare(SettingsCpp, "isSaved", true, 10000)
        settle()
        const announced = savedSpy.signalArguments.filter(args => args[0] === true).length
        compare(announced, 1)
        mouseClick(findChild(layout, "saveButton"))
        settle()
        compare(savedSpy.signalArguments.filter(args => args[0] === true).length, 1)

        mouseClick(echo.switchButton)
        compare(SettingsCpp.echoCancellationEnabled, stored)
        layout.undo()
        tryCompare(SettingsCpp, "echoCancellationEnabled", !stored, 10000)
        compare(echo.checked, !stored)
        // Back to the value this test found.
        SettingsCpp.echoCancellationEnabled = stored
        SettingsCpp.save()
        tryCompare(SettingsCpp, "isSaved", true, 10000)
    }

    function test_callOptions_data() {
        return [
            { tag: "all shown", recordings: false, command: false },
            { tag: "no recordings", recordings: true, command: false },
            { tag: "no command", recordings: false, command: true }
        ]
    }

    function test_callOptions(data) {
        SettingsCpp.disableCallRecordings = data.recordings
        SettingsCpp.disableCommandLine = data.command
        settle()
        const page = pageOf()
        const layout = page.rightPanelStackView.currentItem
        tryVerify(() => findChild(layout, "autoRecordSwitch") !== null, 5000)
        compare(findChild(layout, "autoRecordSwitch").visible, !data.recordings)
        compare(findChild(layout, "commandLineField").visible, !data.command)
        verify(findChild(layout, "ringtoneSetting").visible)
        verify(findChild(layout, "multimediaSettings").visible)
    }

    // A typed command is stored by itself a little after the last key.
    function test_commandStoredWithoutSave() {
        const page = pageOf()
        const layout = page.rightPanelStackView.currentItem
        const field = findChild(findChild(layout, "commandLineField"), "textField")
        verify(field)
        SettingsCpp.commandLine = ""
        settle()
        field.forceActiveFocus()
        for (const c of "notify")
            keyClick(c)
        tryCompare(SettingsCpp, "commandLine", "notify", 2000)
        SettingsCpp.commandLine = ""
    }

    function test_breakpoint_data() {
        const limit = Math.round(Utils.getSizeWithScreenRatio(981)) + Math.round(Utils.getSizeWithScreenRatio(90))
        return [
            { tag: "at the limit", width: limit, vertical: false },
            { tag: "one pixel narrower", width: limit - 1, vertical: true }
        ]
    }

    // Two columns from the scaled 981 plus 90 on; one column below; headings follow.
    function test_breakpoint(data) {
        const stack = createTemporaryObject(stackComponent, testCase)
        const layout = stack.push(layoutComponent, {
            container: stack,
            contentModel: [
                { title: "", subTitle: "", contentComponent: sectionComponent },
                { title: "Heading", subTitle: "Words", contentComponent: sectionComponent },
                { title: "Hidden", subTitle: "", contentComponent: sectionComponent, visible: false },
                { title: "No line", subTitle: "", contentComponent: sectionComponent, hideTopSeparator: true }
            ]
        })
        layout.width = data.width
        compare(layout.useVerticalLayout, data.vertical)
        rendered(layout)
        const sections = [0, 1, 2, 3].map(index => findChild(layout, "section" + index))
        verify(!findChild(sections[0], "sectionSeparator").visible)
        verify(findChild(sections[1], "sectionSeparator").visible)
        verify(!findChild(sections[3], "sectionSeparator").visible)
        // The hidden one takes no room: the next follows the one before it.
        verify(!sections[2].visible)
        compare(sections[3].y, sections[1].y + sections[1].height + Utils.getSizeWithScreenRatio(24))
        verify(!findChild(sections[0], "sectionHeading").visible)
        const heading = findChild(sections[1], "sectionHeading")
        if (data.vertical)
            compare(heading.width, findChild(sections[1], "sectionContent").width)
        else
            compare(heading.width, Utils.getSizeWithScreenRatio(300))
    }

    // The return button shows on a pushed sub-layout and goes back.
    function test_returnButton() {
        const stack = createTemporaryObject(stackComponent, testCase)
        const first = stack.push(layoutComponent, { container: stack, contentModel: [] })
        verify(!findChild(first, "returnButton").visible)
        const second = stack.push(layoutComponent, { container: stack, contentModel: [] }, StackView.Immediate)
        tryVerify(() => findChild(second, "returnButton").visible, 5000)
        mouseClick(findChild(second, "returnButton"))
        tryCompare(stack, "depth", 1, 5000)
    }

    // A Tab onto a control below the visible part scrolls it just into view; a click's focus moves nothing.
    function test_keyboardFocusScrolls() {
        const stack = createTemporaryObject(stackComponent, testCase, { height: 500 })
        const layout = stack.push(layoutComponent, {
            container: stack,
            contentModel: [
                { title: "", subTitle: "", contentComponent: tallButtonComponent },
                { title: "", subTitle: "", contentComponent: tallButtonComponent }
            ]
        })
        rendered(layout)
        const flickable = layout.scrollView.contentItem
        const buttons = [0, 1].map(index => findChild(findChild(layout, "section" + index), "sectionContent").item)
        mouseClick(buttons[0])
        compare(flickable.contentY, 0)
        buttons[0].forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(buttons[1].activeFocus)
        const bottom = buttons[1].mapToItem(flickable.contentItem, 0, 0).y + buttons[1].height
        tryCompare(flickable, "contentY", bottom - flickable.height, 5000)

        // The second one's top shows; a click on it gives it the focus and leaves the view where it is.
        flickable.contentY = 0
        buttons[0].forceActiveFocus()
        mouseClick(buttons[1], 10, 10)
        verify(buttons[1].activeFocus)
        compare(flickable.contentY, 0)
    }
}
