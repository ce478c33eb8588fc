import QtQuick
import QtQuick.Layouts
import Vorlane

// The tinted mark of a social platform ("facebook", "instagram", "tiktok"); nothing for another value.
Image {
    property string platform: ""
    readonly property string tint: platform === "facebook" ? BusinessPalette.blue_478
                                 : platform === "instagram" ? BusinessPalette.magenta_518
                                 : platform === "tiktok" ? BusinessPalette.navy_804 : ""

    width: 20
    height: 20
    Layout.preferredWidth: 20
    Layout.preferredHeight: 20
    sourceSize.width: 32
    sourceSize.height: 32
    fillMode: Image.PreserveAspectFit
    source: tint.length > 0 ? "image://internal/social-" + platform + ".svg?color=" + encodeURIComponent(tint) : ""
}
