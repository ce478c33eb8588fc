import QtQuick
import QtQuick.Controls
import QtTest
import SettingsTest 1.0
import Vorlane 1.0

// The About page: the version line, no Save, the feature grid's column switch at 650 pixels with the fifth card
// alone, and links that the keyboard underlines and opens.
FrameTestCase {
    id: testCase
    name: "AboutSettings"
    width: 1200
    height: 900
    visible: true
    when: windowShown

    UrlCatcher {
        id: catcher
        schemes: ["https", "mailto"]
    }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: stackComponent
        StackView {
            height: 880
        }
    }
    Component {
        id: aboutComponent
        TolvarAboutSettingsLayout {
            titleText: "About Zarnith"
        }
    }
    // qmllint enable unqualified

    function layoutOf(width) {
        const stack = createTemporaryObject(stackComponent, testCase, { width: width })
        const layout = stack.push(aboutComponent, { container: stack })
        rendered(layout)
        return layout
    }

    function test_page() {
        const layout = layoutOf(1100)
        verify(!findChild(layout, "saveButton").visible)
        compare(findChild(layout, "tolvarAboutVersion").text,
                "Version " + Qt.application.version + " \u00B7 Linux 64-bit")
    }

    // One column below 650 pixels of grid, two from 650 on; the fifth card stands alone at the left.
    function test_columns_data() {
        return [
            { tag: "649", gridWidth: 649, columns: 1 },
            { tag: "650", gridWidth: 650, columns: 2 }
        ]
    }

    function test_columns(data) {
        const probe = layoutOf(1000)
        const grid = findChild(probe, "tolvarAboutFeatures")
        tryVerify(() => grid.width > 0, 5000)
        const margin = probe.width - grid.width
        const layout = layoutOf(data.gridWidth + margin)
        const features = findChild(layout, "tolvarAboutFeatures")
        tryCompare(features, "width", data.gridWidth, 5000)
        compare(features.columns, data.columns)
        const cards = [0, 1, 2, 3, 4].map(index => findChild(layout, "tolvarAboutFeature" + index))
        tryVerify(() => cards[4].y > cards[3].y || cards[4].y > cards[2].y, 5000)
        if (data.columns === 2) {
            compare(cards[1].y, cards[0].y)
            compare(cards[1].width, cards[0].width)
            compare(cards[0].height, cards[1].height)
            compare(cards[4].x, cards[0].x)
            verify(cards[4].y > cards[2].y)
        } else {
            for (let index = 1; index < 5; ++index)
                verify(cards[index].y > cards[index - 1].y)
        }
    }

    // Tab onto a link underlines it; Return opens its address on the desktop.
    function test_links() {
        const layout = layoutOf(1100)
        const licence = findChild(layout, "tolvarAboutLicence")
        verify(!licence.contentItem.font.underline)
        licence.forceActiveFocus(Qt.TabFocusReason)
        verify(licence.contentItem.font.underline)
        catcher.clear()
        keyClick(Qt.Key_Return)
        tryCompare(catcher, "opened", ["https://www.gnu.org/licenses/gpl-3.0.html"], 5000)
        compare(licence.text, "GNU GPL v3 license")
    }
}
