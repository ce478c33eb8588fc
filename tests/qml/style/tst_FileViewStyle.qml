import QtQuick
import QtTest
import Vorlane 1.0

// The constants of the file tiles: fixed values, and sizes that follow the screen ratio.
TestCase {
    name: "FileViewStyle"

    function cleanup() {
        DefaultStyle.dp = Qt.binding(function() { return DefaultStyle.screenRatio(Screen.width, Screen.height) })
    }

    function test_scaledSizes_data() {
        return [
            { tag: "dp 0.98", dp: 0.98, name: 7, download: 8, text: 9, radius: 5 },
            { tag: "dp 0.5", dp: 0.5, name: 4, download: 4, text: 5, radius: 3 },
        ]
    }

    function test_scaledSizes(data) {
        DefaultStyle.dp = data.dp
        compare(FileViewStyle.name.pointSize, data.name)
        compare(FileViewStyle.download.pointSize, data.download)
        compare(FileViewStyle.extension.text.pointSize, data.text)
        compare(FileViewStyle.extension.radius, data.radius)
    }

    function test_constants() {
        compare(FileViewStyle.sectionName, "FileView")
        compare(FileViewStyle.height, 120)
        compare(FileViewStyle.heightbetter, 200)
        compare(FileViewStyle.animation.duration, 300)
        compare(FileViewStyle.animation.to, 1.7)
        compare(FileViewStyle.thumbnailVideoIcon.name, "play")
        compare(FileViewStyle.thumbnailVideoIcon.icon, AppIcons.playFill)
        compare(FileViewStyle.extension.imageIcon, AppIcons.fileImage)
        compare(FileViewStyle.extension.background.color, "#FFFFFF")
        compare(FileViewStyle.status.bar.contentItem.color, "#FFFFFF")
        compare(FileViewStyle.status.bar.radius, 3)
    }
}
