pragma Singleton
import QtQuick
import Vorlane
import VorlaneScripts

// Font presets of the design system: sizes follow the screen ratio, the family is the palette's default.
QtObject {
    function preset(size, weight) {
        return Qt.font({
                           "family": DefaultStyle.defaultFont,
                           "pixelSize": Utils.getSizeWithScreenRatio(size),
                           "weight": weight
                       })
    }

    property font h4: preset(16, Font.ExtraBold)
    property font h3m: preset(16, Font.Bold)
    property font h3: preset(22, Font.ExtraBold)
    property font h2m: preset(20, Font.ExtraBold)
    property font h2: preset(29, Font.ExtraBold)
    property font h1: preset(36, Font.ExtraBold)
    property font emoji: preset(60, Font.ExtraBold)
    property font p4: preset(10, Font.Light)
    property font p3: preset(12, Font.Light)
    property font p2: preset(13, Font.Bold)
    property font p2l: preset(14, Font.Bold)
    property font p1: preset(14, Font.Normal)
    property font p1i: Qt.font({
                                   "family": DefaultStyle.defaultFont,
                                   "pixelSize": Utils.getSizeWithScreenRatio(14),
                                   "weight": Font.Normal,
                                   "italic": true
                               })
    property font p1s: preset(13, Font.Normal)
    property font p1b: preset(15, Font.Normal)
    property font b1: preset(18, Font.DemiBold)
    property font b2: preset(15, Font.DemiBold)
    property font b3: preset(13, Font.DemiBold)
    property font f1: preset(11, Font.Bold)
    property font f1l: preset(10, Font.Medium)
    property font d1: preset(8, Font.DemiBold)
}
