import QtQuick
import QtQuick.Controls
import QtTest
import SettingsCpp
import SettingsTest 1.0
import UtilsCpp
import Vorlane 1.0
import VorlaneScripts

// The help page with its troubleshooting layout, the account-assistant frame with its About dialog, and the welcome
// slides, under the application object: debug traces saved and deleted, the update check asked by the user.
FrameTestCase {
    id: testCase
    name: "HelpPages"
    width: 1300
    height: 900
    visible: true
    when: windowShown

    SignalSpy { id: mainNoticeSpy; signalName: "informationShown" }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: helpComponent
        HelpPage {
            width: 1280
            height: 880
        }
    }
    Component {
        id: frameComponent
        LoginLayout {
            width: 1280
            height: 880
        }
    }
    Component {
        id: welcomeComponent
        WelcomePage {
            width: 1280
            height: 880
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }
    // qmllint enable unqualified

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        tryVerify(() => UtilsCpp.getMainWindow() !== null, 15000)
        mainNoticeSpy.target = UtilsCpp.getMainWindow()
    }

    function helpPage() {
        const page = createTemporaryObject(helpComponent, testCase)
        rendered(page)
        return page
    }

    function troubleshooting(page) {
        mouseClick(findChild(page, "troubleshootingEntry"))
        tryVerify(() => page.rightPanelStackView.depth === 1 && !page.rightPanelStackView.busy, 5000)
        const layout = page.rightPanelStackView.currentItem
        rendered(layout)
        return layout
    }

    // Twice pressed, one layout without a back button; the version rows are no actions.
    function test_troubleshootingEntry() {
        const page = helpPage()
        troubleshooting(page)
        const layout = troubleshooting(page)
        compare(page.rightPanelStackView.depth, 1)
        compare(layout.titleText, "Troubleshooting")
        verify(!findChild(layout, "returnButton").visible)
        const version = findChild(layout, "appVersionLine")
        compare(version.subTitle, AppCpp.applicationVersion + " (" + AppCpp.gitBranchName + ")")
        for (const name of ["appVersionLine", "sdkVersionLine", "qtVersionLine"]) {
            const line = findChild(layout, name)
            verify(!line.enabled, name)
            verify(!line.activeFocusOnTab, name)
            verify(!line.shadowEnabled, name)
        }
        compare(findChild(layout, "qtVersionLine").subTitle, AppCpp.qtVersion)
        // The privacy policy has no address: the pane empties and nothing opens.
        mouseClick(findChild(page, "privacyPolicyEntry"))
        compare(page.rightPanelStackView.depth, 0)
    }

    // The switch waits for Save; deleting the traces asks, then acts at once.
    function test_debugTraces() {
        const layout = troubleshooting(helpPage())
        const before = AdvancedSettingsTest.coreConfigValue("ui", "logs_enabled")
        const logs = findChild(layout, "logsSwitch")
        const wasOn = logs.checked
        mouseClick(logs.switchButton)
        verify(!SettingsCpp.isSaved)
        compare(AdvancedSettingsTest.coreConfigValue("ui", "logs_enabled"), before)
        mouseClick(findChild(layout, "saveButton"))
        tryCompare(SettingsCpp, "isSaved", true, 10000)
        tryVerify(() => AdvancedSettingsTest.coreConfigValue("ui", "logs_enabled") === (wasOn ? "0" : "1"), 10000)
        mouseClick(logs.switchButton)
        mouseClick(findChild(layout, "saveButton"))
        tryCompare(SettingsCpp, "isSaved", true, 10000)

        verify(AdvancedSettingsTest.plantLogFile())
        const count = AdvancedSettingsTest.logFileCount()
        verify(count > 0)
        const dialog = layout.deleteLogsDialog
        mouseClick(findChild(layout, "deleteLogsButton"))
        tryCompare(dialog, "opened", true, 5000)
        compare(findChild(dialog.contentItem, "dialogText").text,
                "Debug traces will be deleted. Do you wish to continue?")
        mouseClick(findChild(dialog.contentItem, "secondButton"))
        tryCompare(dialog, "visible", false, 5000)
        compare(AdvancedSettingsTest.logFileCount(), count)
        mouseClick(findChild(layout, "deleteLogsButton"))
        tryCompare(dialog, "opened", true, 5000)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false, 5000)
        compare(AdvancedSettingsTest.logFileCount(), count)
        mouseClick(findChild(layout, "deleteLogsButton"))
        tryCompare(dialog, "opened", true, 5000)
        mouseClick(findChild(dialog.contentItem, "firstButton"))
        tryVerify(() => AdvancedSettingsTest.logFileCount() === 0, 10000)
    }

    // The licence line by its parts.
    function test_licenceNotice_data() {
        return [
            { tag: "dates and vendor", dates: "2024-2026", vendor: "Tolvar", notice: "\u00A9 2024-2026 Tolvar" },
            { tag: "vendor only", dates: "", vendor: "Tolvar", notice: "\u00A9  Tolvar" },
            { tag: "dates only", dates: "2024", vendor: "", notice: "\u00A9 2024" },
            { tag: "neither", dates: "", vendor: "", notice: "" }
        ]
    }

    function test_licenceNotice(data) {
        const page = helpPage()
        compare(page.noticeOf(data.dates, data.vendor), data.notice)
    }

    // Without an about picture the heading sits 24 below the header; the update check is the user's.
    function test_helpPage() {
        const page = helpPage()
        verify(!findChild(page, "helpAboutPicture").visible)
        const header = findChild(page, "helpHeader")
        const heading = findChild(page, "helpAboutHeading")
        // 24 under the header, after the column's spacing; the hidden picture takes nothing.
        fuzzyCompare(heading.y - header.y - header.height,
                     Utils.getSizeWithScreenRatio(5) + Utils.getSizeWithScreenRatio(24), 1)
        compare(findChild(page, "helpAboutHeading").text, "About Zarnith")
        compare(findChild(page, "licenceEntry").subTitle, "\u00A9 2024-2026 Tolvar")
        const back = createTemporaryObject(spyComponent, testCase, { target: page, signalName: "goBack" })
        mouseClick(findChild(page, "helpBackButton"))
        compare(back.count, 1)

        verify(AdvancedSettingsTest.serveVersionCheck(Qt.application.version + " https://downloads.zarnith.example/"))
        mainNoticeSpy.clear()
        mouseClick(findChild(page, "checkForUpdateButton"))
        tryVerify(() => AdvancedSettingsTest.versionCheckRequests() === 1, 10000)
        tryCompare(mainNoticeSpy, "count", 1, 10000)
        compare(mainNoticeSpy.signalArguments[0][0], "Up to date")
    }

    // The frame's margins from the window's size, against its minimum and the default 1512 × 1007.
    function test_frameMargins_data() {
        return [
            { tag: "minimum", width: 800, height: 600, margins: [5, 5, 10, 15] },
            { tag: "default", width: 1512, height: 1007, margins: [25, 42, 40, 70] },
            { tag: "larger", width: 1512 + 712, height: 1007 + 407, margins: [50, 84, 80, 140] }
        ]
    }

    function test_frameMargins(data) {
        const frame = createTemporaryObject(frameComponent, testCase)
        frame.frameWindow = { width: data.width, height: data.height, minimumWidth: 800, minimumHeight: 600 }
        const expected = data.margins.map(margin => Utils.getSizeWithScreenRatio(margin))
        compare([frame.aboutTopMargin, frame.aboutRightMargin, frame.titleTopMargin, frame.centerTopMargin]
                .map(margin => Math.round(margin)), expected.map(margin => Math.round(margin)))
    }

    // The About dialog: version, licence and maker; only the privacy line reacts; Escape closes it.
    function test_aboutDialog() {
        const frame = createTemporaryObject(frameComponent, testCase)
        rendered(frame)
        compare(findChild(frame, "aboutButton").text, "About Zarnith")
        mouseClick(findChild(frame, "aboutButton"))
        const dialog = frame.aboutPopup
        tryCompare(dialog, "opened", true, 5000)
        const text = name => findChild(findChild(dialog.contentItem, name), "aboutLineText").text
        compare(text("versionLine"), Qt.application.version)
        compare(text("licenceLine"), "GPLv3")
        compare(text("copyrightLine"), "Tolvar")
        verify(findChild(findChild(dialog.contentItem, "privacyLine"), "aboutLineArea").enabled)
        for (const name of ["versionLine", "licenceLine", "copyrightLine"])
            verify(!findChild(findChild(dialog.contentItem, name), "aboutLineArea").enabled, name)
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false, 5000)
        mouseClick(findChild(frame, "aboutButton"))
        tryCompare(dialog, "opened", true, 5000)
        mouseClick(findChild(dialog.contentItem, "aboutCloseButton"))
        tryCompare(dialog, "visible", false, 5000)
    }

    // Skip and Next on the first slide; Start alone on the last, by Next or by its dot; back to the first.
    function test_welcome() {
        const page = createTemporaryObject(welcomeComponent, testCase)
        rendered(page)
        const started = createTemporaryObject(spyComponent, testCase, { target: page,
                                                                         signalName: "startButtonPressed" })
        const skip = findChild(page, "skipButton")
        const next = findChild(page, "nextButton")
        verify(skip.visible)
        compare(next.text, "Next")
        compare(String(findChild(page, "slidePicture").source), AppIcons.welcomeVorlaneLogo)
        mouseClick(next)
        tryCompare(page.carousel, "currentIndex", 1, 5000)
        compare(String(findChild(page, "slidePicture").source), AppIcons.welcomeLock)
        mouseClick(next)
        tryCompare(page.carousel, "currentIndex", 2, 5000)
        verify(!skip.visible)
        compare(next.text, "Start")
        compare(started.count, 0)
        mouseClick(next)
        compare(started.count, 1)
        page.carousel.goToSlide(0)
        tryCompare(page.carousel, "currentIndex", 0, 5000)
        verify(skip.visible)
        compare(next.text, "Next")
        page.carousel.goToSlide(2)
        tryCompare(page, "lastSlide", true, 5000)
        page.carousel.goToSlide(0)
        tryCompare(page, "lastSlide", false, 5000)
        mouseClick(skip)
        compare(started.count, 2)
    }
}
