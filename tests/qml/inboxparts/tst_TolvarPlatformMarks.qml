import QtQuick
import QtTest
import Vorlane

// The social platforms' tinted mark and its tile.
TestCase {
    id: testCase
    name: "TolvarPlatformMarks"
    width: 200
    height: 200
    visible: true
    when: windowShown

    Component {
        id: glyphComponent
        TolvarPlatformGlyph {}
    }

    Component {
        id: logoComponent
        TolvarPlatformLogo {}
    }

    function test_glyph_data() {
        return [
            {tag: "facebook", platform: "facebook", tint: BusinessPalette.blue_478},
            {tag: "instagram", platform: "instagram", tint: BusinessPalette.magenta_518},
            {tag: "tiktok", platform: "tiktok", tint: BusinessPalette.navy_804},
            {tag: "another", platform: "mastodon", tint: ""},
            {tag: "none", platform: "", tint: ""}
        ]
    }

    function test_glyph(data) {
        const glyph = createTemporaryObject(glyphComponent, testCase, {platform: data.platform})
        compare(glyph.tint, data.tint)
        compare(String(glyph.source).length > 0, data.tint.length > 0)
        if (data.tint.length > 0)
            verify(String(glyph.source).indexOf("social-" + data.platform + ".svg") >= 0)
    }

    function test_logo_data() {
        return [
            {tag: "facebook", platform: "facebook", fill: BusinessPalette.slate_47c},
            {tag: "instagram", platform: "instagram", fill: BusinessPalette.magenta_49},
            {tag: "tiktok", platform: "tiktok", fill: BusinessPalette.slate_53b}
        ]
    }

    function test_logo(data) {
        const logo = createTemporaryObject(logoComponent, testCase, {platform: data.platform})
        verify(Qt.colorEqual(logo.color, data.fill))
        compare(logo.children[0].platform, data.platform)
    }
}
