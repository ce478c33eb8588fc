import QtQuick
import QtTest
import Vorlane
import VorlaneScripts

TestCase {
    id: testCase
    name: "Style"
    width: 600
    height: 400
    visible: true
    when: windowShown

    // The style singletons as objects, whose properties can be listed.
    readonly property QtObject styleObject: DefaultStyle
    readonly property QtObject iconsObject: AppIcons
    readonly property real fiveByFour: 0.8325066137566137
    readonly property var iconsWithoutFile: ["trustedMask", "switchOn", "switchOff"]

    // Sets the ratio for one case; the binding to the screen comes back afterwards.
    function useDp(dp) {
        DefaultStyle.dp = dp
    }

    function cleanup() {
        DefaultStyle.dp = Qt.binding(function() { return DefaultStyle.screenRatio(Screen.width, Screen.height) })
    }

    function test_screenRatio_data() {
        return [
            {tag: "1920×1080", width: 1920, height: 1080, dp: 0.98},
            {tag: "2560×1600", width: 2560, height: 1600, dp: 0.98},
            {tag: "1512×1007, the design frame", width: 1512, height: 1007, dp: 0.98},
            {tag: "1280×1024 (5:4)", width: 1280, height: 1024, dp: 0.8325066137566137},
            {tag: "1024×768 (4:3)", width: 1024, height: 768, dp: 0.8880070546737213},
            {tag: "portrait 1080×1920", width: 1080, height: 1920, dp: 0.37462797619047616},
            {tag: "height 0", width: 1920, height: 0, dp: 0.98},
            {tag: "no size at all", width: 0, height: 0, dp: 0.98}
        ]
    }

    function test_screenRatio(data) {
        compare(DefaultStyle.screenRatio(data.width, data.height), data.dp)
    }

    function test_dpFollowsTheScreen() {
        compare(DefaultStyle.dp, DefaultStyle.screenRatio(Screen.width, Screen.height))
        verify(isFinite(DefaultStyle.dp) && DefaultStyle.dp > 0 && DefaultStyle.dp <= 0.98)
    }

    function test_sizes_data() {
        // size, at dp 0.98, at the 5:4 ratio
        const rows = [[1, 1, 1], [5, 5, 4], [10, 10, 8], [14, 14, 12], [18, 18, 15], [25, 25, 21], [26, 25, 22],
                      [36, 35, 30], [60, 59, 50], [0, 0, 0], [0.4, 1, 1], [-0.4, -1, -1]]
        const cases = []
        for (const row of rows)
            cases.push({tag: String(row[0]), size: row[0], wide: row[1], narrow: row[2]})
        return cases
    }

    function test_sizes(data) {
        useDp(0.98)
        compare(Utils.getSizeWithScreenRatio(data.size), data.wide)
        useDp(fiveByFour)
        compare(Utils.getSizeWithScreenRatio(data.size), data.narrow)
    }

    function test_halvesRoundUpward() {
        useDp(0.5)
        compare(Utils.getSizeWithScreenRatio(-5), -2)
        compare(Utils.getSizeWithScreenRatio(0), 0)
        compare(Utils.getSizeWithScreenRatio(5), 3)
    }

    Component {
        id: boundRectangle
        Rectangle {
            width: Utils.getSizeWithScreenRatio(100)
        }
    }

    function test_bindingFollowsDp() {
        useDp(0.98)
        const item = createTemporaryObject(boundRectangle, testCase)
        compare(item.width, 98)
        useDp(0.5)
        compare(item.width, 50)
    }

    function test_presets_data() {
        // preset, size at dp 0.98, size at 5:4, weight
        const rows = [["h4", 16, 13, 800], ["h3m", 16, 13, 700], ["h3", 22, 18, 800], ["h2m", 20, 17, 800],
                      ["h2", 28, 24, 800], ["h1", 35, 30, 800], ["emoji", 59, 50, 800], ["p4", 10, 8, 300],
                      ["p3", 12, 10, 300], ["p2", 13, 11, 700], ["p2l", 14, 12, 700], ["p1", 14, 12, 400],
                      ["p1i", 14, 12, 400], ["p1s", 13, 11, 400], ["p1b", 15, 12, 400], ["b1", 18, 15, 600],
                      ["b2", 15, 12, 600], ["b3", 13, 11, 600], ["f1", 11, 9, 700], ["f1l", 10, 8, 500],
                      ["d1", 8, 7, 600]]
        const cases = []
        for (const row of rows)
            cases.push({tag: row[0], preset: row[0], wide: row[1], narrow: row[2], weight: row[3]})
        return cases
    }

    function test_presets(data) {
        useDp(0.98)
        const wide = Typography[data.preset]
        compare(wide.pixelSize, data.wide)
        compare(wide.weight, data.weight)
        compare(wide.family, "Noto Sans")
        compare(wide.italic, data.preset === "p1i")
        compare(wide.underline, false)
        useDp(fiveByFour)
        compare(Typography[data.preset].pixelSize, data.narrow)
    }

    Component {
        id: presetText
        Text {
            text: "Größe"
        }
    }

    // Each preset draws with the face of its weight, not a synthesised one.
    function test_presetFaces_data() {
        const faces = {300: "Light", 400: "Regular", 500: "Medium", 600: "SemiBold", 700: "Bold", 800: "ExtraBold"}
        const cases = []
        for (const preset of ["h4", "h3m", "p4", "p2", "p1", "p1i", "b1", "f1l"]) {
            const weight = Typography[preset].weight
            cases.push({tag: preset, preset: preset, face: preset === "p1i" ? "Italic" : faces[weight]})
        }
        return cases
    }

    function test_presetFaces(data) {
        const text = createTemporaryObject(presetText, testCase, {font: Typography[data.preset]})
        compare(text.fontInfo.family, "Noto Sans")
        compare(text.fontInfo.styleName, data.face)
    }

    function test_palette() {
        const theme = Themes.themes["navy"]
        compare(Object.keys(Themes.themes), ["navy"])
        compare(DefaultStyle.currentTheme, theme)
        const shades = {main1_100: "main100", main1_200: "main200", main1_300: "main300",
                        main1_500_main: "main500", main1_600: "main600", main1_700: "main700"}
        for (const name in shades)
            compare(DefaultStyle[name], theme[shades[name]], name)
        compare(DefaultStyle.main1_500_main, "#4053C8")
        let colours = 0
        for (const name in testCase.styleObject) {
            const value = DefaultStyle[name]
            if (typeof value === "string" && value.startsWith("#")) {
                verify(/^#[0-9A-Fa-f]{6}$/.test(value), name + " holds a colour text")
                ++colours
            }
        }
        // 6 theme colours, 30 constants of the tables, 3 more colour texts.
        compare(colours, 6 + 10 + 10 + 21 + 3)
        compare(DefaultStyle.emojiFont, "Noto Color Emoji")
        compare(DefaultStyle.flagFont, "Noto Color Emoji")
        compare(DefaultStyle.defaultFont, "Noto Sans")
    }

    function iconNames() {
        const names = []
        for (const name in testCase.iconsObject) {
            if (typeof AppIcons[name] === "string" && AppIcons[name].startsWith("image://internal/"))
                names.push(name)
        }
        return names
    }

    function test_iconCatalogue() {
        const names = iconNames()
        compare(names.length, 163)
        compare(AppIcons.welcomeVorlaneLogo, AppIcons.logo)
        compare(AppIcons.splashscreenLogo, AppIcons.logo)
        compare(AppIcons.logo, "image://internal/zarnith-app-icon.svg")
        compare(AppIcons.avatar, "image://internal/randomAvatar.png")
        compare(AppIcons.qtLogo, "image://internal/qt-logo.png")
        compare(AppIcons.lockSimpleOpen, "image://internal/lock-simple-open.svg")
        compare(AppIcons.noSuchIcon, undefined)
        for (const name of names)
            verify(AppIcons[name].indexOf("?") < 0, name + " carries no query")
    }

    Component {
        id: iconImage
        Image {
            width: 24
            height: 24
            sourceSize.width: 24
            sourceSize.height: 24
            cache: false
        }
    }

    // Each source in a cell of its own, all loaded at once and drawn in one grab of the window; the cells.
    function grabIcons(sources) {
        const columns = Math.floor(testCase.width / 24)
        const images = sources.map((source, i) => createTemporaryObject(iconImage, testCase, {
            source: source, x: (i % columns) * 24, y: Math.floor(i / columns) * 24}))
        tryVerify(() => images.every(image => image.status === Image.Ready), 5000,
                  sources.filter((source, i) => images[i].status !== Image.Ready).join(" "))
        const grab = grabImage(testCase)
        const cells = images.map(image => ({grab: grab, x: image.x, y: image.y}))
        images.forEach(image => image.destroy())
        return cells
    }

    function samePicture(a, b) {
        for (let y = 0; y < 24; ++y)
            for (let x = 0; x < 24; ++x)
                if (!Qt.colorEqual(a.grab.pixel(a.x + x, a.y + y), b.grab.pixel(b.x + x, b.y + y)))
                    return false
        return true
    }

    // Every icon shows a picture of its own; only the three names without a file show the fallback.
    function test_iconsLoad() {
        const names = iconNames().filter(name => name !== "warningCircle")
        const sources = ["image://internal/warning-circle.svg"]
        for (const name of names)
            sources.push(AppIcons[name])
        const cells = grabIcons(sources)
        const fallback = cells[0]
        for (let i = 0; i < names.length; ++i)
            compare(samePicture(cells[i + 1], fallback), iconsWithoutFile.indexOf(names[i]) >= 0, names[i])
    }
}
