import QtQuick
import QtTest
import SettingsTest 1.0
import Vorlane 1.0

// One cell of a verification code: what it accepts, its sizes at a screen ratio and its looks by state.
TestCase {
    id: testCase
    name: "DigitInput"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: cellComponent
        DigitInput {
            x: 20
            y: 20
        }
    }

    function cleanup() {
        DefaultStyle.dp = Qt.binding(function() { return DefaultStyle.screenRatio(Screen.width, Screen.height) })
    }

    function test_sizesAtRatio() {
        DefaultStyle.dp = 0.98
        const cell = createTemporaryObject(cellComponent, testCase)
        cell.forceActiveFocus()
        fuzzyCompare(cell.width, 88.2, 0.001)
        compare(cell.height, 98)
        compare(cell.font.pixelSize, 49)
        compare(cell.font.weight, 294)
        const box = findChild(cell, "background")
        fuzzyCompare(box.radius, 14.7, 0.001)
        const underline = findChild(cell, "indicator")
        fuzzyCompare(underline.width, 65.66, 0.001)
        compare(cell.background.height - (underline.y + underline.height), 12)
        // Empty: the transparent placeholder shows nothing.
        compare(cell.placeholderTextColor, Qt.rgba(0, 0, 0, 0))
    }

    function test_typing_data() {
        return [
            { tag: "a digit", keys: ["7"], text: "7" },
            { tag: "a letter is refused", keys: ["a"], text: "" },
            { tag: "a sign is refused", keys: ["+"], text: "" },
            { tag: "a second digit is refused", keys: ["4", "9"], text: "4" },
            { tag: "a digit before the first replaces it", keys: ["4", Qt.Key_Home, "9"], text: "9" }
        ]
    }

    function test_typing(data) {
        const cell = createTemporaryObject(cellComponent, testCase)
        cell.forceActiveFocus()
        // A code digit reaches no log line.
        LoginTest.startLogCapture()
        for (const key of data.keys)
            keyClick(key)
        compare(LoginTest.stopLogCapture(), "")
        compare(cell.text, data.text)
    }

    function test_looks_data() {
        return [
            { tag: "at rest", focus: false, error: false, border: DefaultStyle.main2_500_main,
              digit: DefaultStyle.main2_500_main, underline: false },
            { tag: "focused", focus: true, error: false, border: DefaultStyle.main1_500_main,
              digit: DefaultStyle.main1_500_main, underline: true },
            { tag: "error", focus: false, error: true, border: DefaultStyle.danger_500_main,
              digit: DefaultStyle.main2_500_main, underline: false },
            { tag: "error and focused", focus: true, error: true, border: DefaultStyle.danger_500_main,
              digit: DefaultStyle.main1_500_main, underline: true }
        ]
    }

    function test_looks(data) {
        const cell = createTemporaryObject(cellComponent, testCase, { isError: data.error, text: "3" })
        if (data.focus)
            cell.forceActiveFocus()
        verify(Qt.colorEqual(findChild(cell, "background").border.color, data.border))
        verify(Qt.colorEqual(cell.color, data.digit))
        compare(findChild(cell, "indicator").visible, data.underline)
    }
}
