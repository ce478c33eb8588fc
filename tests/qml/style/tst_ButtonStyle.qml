import QtQuick
import QtTest
import Vorlane 1.0
import VorlaneScripts

TestCase {
    name: "ButtonStyle"

    function test_entries_data() {
        return [
            { tag: "main background", value: ButtonStyle.main.color.normal, expected: "#4053C8" },
            { tag: "light border of main", value: ButtonStyle.mainLightBorder.borderColor.keybaordFocused,
              expected: "#FAFEFF" },
            { tag: "main background of its light border", value: ButtonStyle.mainLightBorder.color.normal,
              expected: "#4053C8" },
            { tag: "border of the light-border noBackground", expected: "#2D3648",
              value: ButtonStyle.noBackgroundLightBorder.borderColor.keybaordFocused },
            { tag: "hovered checkable", value: ButtonStyle.checkable.color.hovered, expected: "#9AABB5" },
            { tag: "transparent noBackground", value: ButtonStyle.noBackground.color.normal, expected: "#00000000" },
            { tag: "end call icon", value: ButtonStyle.phoneRed.iconSource, expected: AppIcons.endCall },
            { tag: "call icon", value: ButtonStyle.phoneGreenLightBorder.iconSource, expected: AppIcons.phone },
            { tag: "selected account row", value: ButtonStyle.whiteSelected.color.selected, expected: "#EDEDED" },
        ]
    }

    function test_entries(data) {
        compare(String(data.value).toUpperCase(), String(data.expected).toUpperCase())
    }

    function test_lightBordersShareTheBaseObjects() {
        verify(ButtonStyle.mainLightBorder.color === ButtonStyle.main.color)
        verify(ButtonStyle.phoneRedLightBorder.image === ButtonStyle.phoneRed.image)
        verify(ButtonStyle.phoneGreenLightBorder.text === ButtonStyle.phoneGreen.text)
        // noBackground's own border replaces the light one, yet the style is an object of its own.
        verify(ButtonStyle.noBackgroundLightBorder.borderColor === ButtonStyle.noBackground.borderColor)
        verify(ButtonStyle.noBackgroundLightBorder !== ButtonStyle.noBackground)
    }

    // The library as a plain object, for names its type description does not hold.
    function untyped(object) {
        return object
    }

    function test_missingEntries() {
        compare(untyped(ButtonStyle).ButtonStyle, undefined)
        compare(ButtonStyle.numericPad.image, undefined)
        compare(ButtonStyle.main.text.hovered, undefined)
        compare(ButtonStyle.main.borderColor, undefined)
    }
}
