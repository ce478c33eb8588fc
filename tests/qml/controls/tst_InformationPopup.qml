import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts

// The timed notice: its looks, its 5000 ms close held by hovering, its close button and the index it reports.
TestCase {
    id: testCase
    name: "InformationPopup"
    width: 700
    height: 500
    visible: true
    when: windowShown

    Component {
        id: noticeComponent
        InformationPopup {
            y: 200
            title: "Saved"
            description: "Your changes were saved."
        }
    }

    SignalSpy {
        id: closeSpy
        signalName: "closePopup"
    }

    function openNotice(properties) {
        const notice = createTemporaryObject(noticeComponent, testCase, properties || {})
        closeSpy.target = notice
        closeSpy.clear()
        notice.open()
        tryCompare(notice, "opened", true)
        return notice
    }

    function part(notice, name) {
        return findChild(notice.contentItem, name)
    }

    function timer(notice) {
        return findChild(notice, "autoClosePopup")
    }

    function init() {
        mouseMove(testCase, 1, 1)
    }

    function test_looks_data() {
        return [
            { tag: "success", isSuccess: true, icon: AppIcons.smiley, colour: DefaultStyle.success_500_main },
            { tag: "failure", isSuccess: false, icon: AppIcons.smileySad, colour: DefaultStyle.danger_500_main }
        ]
    }

    function test_looks(data) {
        const notice = openNotice({ isSuccess: data.isSuccess })
        compare(part(notice, "noticeIcon").imageSource, data.icon)
        verify(Qt.colorEqual(part(notice, "noticeIcon").colorizationColor, data.colour))
        verify(Qt.colorEqual(part(notice, "noticeTitle").color, data.colour))
        verify(Qt.colorEqual(notice.underlineColor, data.colour))
        compare(notice.radius, 0)
        compare(notice.padding, Utils.getSizeWithScreenRatio(20))
        // Flush with the parent's right edge, kept 20 inside it by the margin.
        verify(notice.x + notice.width <= testCase.width - Utils.getSizeWithScreenRatio(20) + 0.5)
        verify(notice.x + notice.width >= testCase.width - Utils.getSizeWithScreenRatio(20) - 0.5)
        compare(notice.contentItem.Accessible.role, Accessible.AlertMessage)
        compare(notice.contentItem.Accessible.name, "Saved, Your changes were saved.")
    }

    // Five seconds by default; the tests' notices that close by themselves last a tenth of that.
    function test_closesByItselfOnceWithItsCurrentIndex() {
        compare(openNotice().lifetime, 5000)
        const notice = openNotice({ index: 2, lifetime: 500 })
        compare(timer(notice).interval, 500)
        verify(timer(notice).running)
        // The creator renumbers while it is open.
        notice.index = 0
        tryCompare(notice, "visible", false, 15000)
        compare(closeSpy.count, 1)
        compare(closeSpy.signalArguments[0][0], 0)
    }

    function test_escapeAndPressElsewhereLeaveItOpen() {
        const notice = openNotice()
        keyClick(Qt.Key_Escape)
        mouseClick(testCase, 10, 10)
        compare(notice.visible, true)
        compare(closeSpy.count, 0)
    }

    function test_restingOnTheTextHoldsIt() {
        const notice = openNotice({ lifetime: 500 })
        const description = part(notice, "noticeDescription")
        const closeButton = part(notice, "closeButton")
        compare(closeButton.visible, false)
        mouseMove(description, 5, 5)
        tryCompare(notice, "hovered", true)
        compare(timer(notice).running, false)
        compare(closeButton.visible, true)
        // The title row places the button it just showed.
        waitForItemPolished(closeButton.parent)
        // The button takes the hover: the notice counts from there, but the button stays.
        // On a loaded machine the row may still be placing the button: move again until the button has it.
        tryVerify(() => {
            mouseMove(closeButton, closeButton.width / 2, closeButton.height / 2)
            return !notice.hovered
        }, 5000)
        compare(timer(notice).running, true)
        compare(closeButton.visible, true)
        tryVerify(() => {
            mouseMove(part(notice, "noticeIcon"), 5, 5)
            return notice.hovered
        }, 5000)
        compare(timer(notice).running, false)
        // Leaving it starts its full lifetime again.
        mouseMove(testCase, 1, 1)
        tryCompare(notice, "hovered", false)
        compare(timer(notice).running, true)
        compare(closeButton.visible, false)
        tryCompare(notice, "visible", false, 15000)
        compare(closeSpy.count, 1)
    }

    function test_closeButtonClosesAtOnce() {
        const notice = openNotice({ index: 4 })
        const closeButton = part(notice, "closeButton")
        mouseMove(part(notice, "noticeTitle"), 2, 2)
        tryCompare(closeButton, "visible", true)
        waitForItemPolished(closeButton.parent)
        mouseClick(closeButton)
        tryCompare(notice, "visible", false)
        compare(closeSpy.count, 1)
        compare(closeSpy.signalArguments[0][0], 4)
        compare(closeButton.Accessible.name, "Close the notice")
    }

    function test_longDescriptionWrapsWithin300() {
        const words = []
        for (let i = 0; i < 40; ++i)
            words.push("word" + i)
        const notice = openNotice({ description: words.join(" ") })
        const description = part(notice, "noticeDescription")
        verify(description.width <= Utils.getSizeWithScreenRatio(300), description.width)
        // Rich text counts its lines by paragraph: the height tells the wrapping.
        verify(description.contentHeight > description.font.pixelSize * 3, description.contentHeight)
    }

    function test_emptyDescriptionStillNamesTheNotice() {
        const notice = openNotice({ description: "" })
        compare(notice.contentItem.Accessible.name, "Saved, ")
    }
}
