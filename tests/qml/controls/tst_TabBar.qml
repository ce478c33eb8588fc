import QtQuick
import QtQuick as Quick
import QtTest
import Vorlane 1.0
import VorlaneScripts

// The tab bar: plain titles, the keyboard frame, eliding with its tooltip and the hover underline.
TestCase {
    id: testCase
    name: "TabBar"
    width: 600
    height: 200
    visible: true
    when: windowShown

    Component {
        id: barComponent
        TabBar {
            x: 10
            y: 40
            width: 500
            spacing: 10
            model: ["calls", "<b>x</b>"]
        }
    }

    // Takes the focus first, so Tab moves into the bar.
    Rectangle {
        id: before
        width: 10
        height: 10
        activeFocusOnTab: true
    }

    function tab(bar, index) {
        return findChild(bar, "tab" + index)
    }

    function frame(tabButton) {
        return findChild(tabButton, "keyboardFocusFrame")
    }

    function init() {
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
    }

    function test_titlesArePlainText() {
        const bar = createTemporaryObject(barComponent, testCase)
        compare(bar.count, 2)
        const title = findChild(tab(bar, 1), "title")
        compare(title.textFormat, Quick.Text.PlainText)
        compare(title.text, "<b>x</b>")
        compare(tab(bar, 1).Accessible.name, "<b>x</b>")
        // Markup drawn as characters is wider than the one letter it would make bold.
        verify(title.contentWidth > title.font.pixelSize * 2)
    }

    function test_tabsAreAsWideAsTheirTitles() {
        const bar = createTemporaryObject(barComponent, testCase, { model: ["a", "a much longer title"] })
        verify(tab(bar, 0).width < tab(bar, 1).width)
        compare(tab(bar, 0).width, tab(bar, 0).implicitWidth)
        compare(tab(bar, 1).width, tab(bar, 1).implicitWidth)
        verify(tab(bar, 0).width + tab(bar, 1).width + bar.spacing < bar.width)
    }

    function test_emptyModelDrawsOnlyTheBaseLine() {
        const bar = createTemporaryObject(barComponent, testCase, { model: undefined })
        compare(bar.count, 0)
        const line = findChild(bar.background, "baseLine")
        verify(line.visible)
        compare(line.height, Utils.getSizeWithScreenRatio(4))
        verify(Qt.colorEqual(line.color, DefaultStyle.grey_200))
    }

    function test_tabFramesAClickDoesNot() {
        const bar = createTemporaryObject(barComponent, testCase)
        before.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        const first = tab(bar, 0)
        tryCompare(first, "activeFocus", true)
        tryCompare(frame(first), "visible", true)
        compare(frame(first).border.width, 3)
        verify(Qt.colorEqual(frame(first).border.color, "black"))
        keyClick(Qt.Key_Tab)
        tryCompare(tab(bar, 1), "activeFocus", true)
        compare(frame(first).visible, false)
        compare(frame(tab(bar, 1)).visible, true)
        // A click selects without a frame.
        mouseClick(first)
        tryCompare(bar, "currentIndex", 0)
        compare(frame(first).visible, false)
        compare(frame(tab(bar, 1)).visible, false)
    }

    function test_spaceSelectsTheFocusedTab() {
        const bar = createTemporaryObject(barComponent, testCase)
        tab(bar, 1).forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryCompare(bar, "currentIndex", 1)
    }

    function test_longTitleElidesWithTooltip() {
        const longTitle = "a title far too long to fit into the narrow bar that holds it"
        const bar = createTemporaryObject(barComponent, testCase, { model: [longTitle], width: 200 })
        const only = tab(bar, 0)
        const title = findChild(only, "title")
        tryCompare(only, "width", bar.availableWidth)
        tryCompare(title, "truncated", true)
        const tip = findChild(only, "titleToolTip")
        compare(tip.delay, 1000)
        compare(tip.text, longTitle)
        compare(tip.opened, false)
        mouseMove(only, only.width / 2, only.height / 2)
        tryCompare(only, "hovered", true)
        tryCompare(tip, "opened", true, 15000)
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
        tryCompare(tip, "visible", false)
    }

    function test_shortTitleHasNoTooltip() {
        const bar = createTemporaryObject(barComponent, testCase)
        const first = tab(bar, 0)
        mouseMove(first, first.width / 2, first.height / 2)
        tryCompare(first, "hovered", true)
        compare(findChild(first, "titleToolTip").visible, false)
    }

    function test_hoverUnderline() {
        const bar = createTemporaryObject(barComponent, testCase)
        const current = tab(bar, 0)
        const other = tab(bar, 1)
        const currentLine = findChild(current, "underline")
        const otherLine = findChild(other, "underline")
        verify(currentLine.visible)
        verify(Qt.colorEqual(currentLine.color, DefaultStyle.main1_500_main))
        compare(otherLine.visible, false)
        mouseMove(other, other.width / 2, other.height / 2)
        tryCompare(otherLine, "visible", true)
        verify(Qt.colorEqual(otherLine.color, DefaultStyle.main2_400))
        compare(otherLine.height, Utils.getSizeWithScreenRatio(5))
        verify(other.shadowEnabled)
        mouseMove(current, current.width / 2, current.height / 2)
        tryCompare(otherLine, "visible", false)
        verify(Qt.colorEqual(currentLine.color, DefaultStyle.main1_500_main))
        verify(Qt.colorEqual(findChild(current, "title").color, DefaultStyle.main2_600))
        verify(Qt.colorEqual(findChild(other, "title").color, DefaultStyle.main2_400))
    }

    function test_capitalization_data() {
        return [
            { tag: "capitals by default", properties: {}, expected: Font.Capitalize },
            { tag: "mixed case kept", properties: { capitalization: Font.MixedCase }, expected: Font.MixedCase }
        ]
    }

    function test_capitalization(data) {
        const bar = createTemporaryObject(barComponent, testCase, data.properties)
        compare(findChild(tab(bar, 0), "title").font.capitalization, data.expected)
    }

    Component {
        id: infosComponent
        MessageInfosLayout {
            width: 387
            height: 160
            title: "Message status"
        }
    }

    // Every tab within the bar's bounds, and none of the titles elided.
    function verifyAllTabsInView(bar) {
        tryVerify(() => bar.count === 4 && tab(bar, 3).width > 0)
        wait(0)
        for (let index = 0; index < bar.count; ++index) {
            const button = tab(bar, index)
            const left = button.mapToItem(bar, 0, 0).x
            verify(left >= -0.5 && left + button.width <= bar.width + 0.5,
                   "tab " + index + " at " + left + ", " + button.width + " wide, in " + bar.width)
            verify(!findChild(button, "title").truncated, "tab " + index + " elided")
        }
    }

    // The receipt states of the message details: four tabs whose titles together are wider than the panel, in
    // English and in German.
    function test_fittedTabsStayInView_data() {
        return [
            { tag: "english", titles: ["Read 12", "Received 10", "Sent 10", "Error 10"] },
            { tag: "german", titles: ["Gelesen 12", "Empfangen 10", "Gesendet 10", "Fehler 10"] }
        ]
    }

    function test_fittedTabsStayInView(data) {
        const infos = createTemporaryObject(infosComponent, testCase, { tabbarModel: data.titles })
        const bar = infos.tabbar
        verify(bar.fitTabs)
        verifyAllTabsInView(bar)
        verify(bar.fitScale < 1)
        // A wide bar draws the titles at full size.
        infos.width = 590
        tryCompare(bar, "fitScale", 1)
        verifyAllTabsInView(bar)
    }
}
