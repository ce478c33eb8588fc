import QtQuick
import Vorlane
import VorlaneScripts

// A circular button: as high as it is wide, its radius capped by the rectangle at half its size.
Button {
    textSize: Typography.p1s.pixelSize
    textWeight: Typography.p1s.weight
    padding: Utils.getSizeWithScreenRatio(16)
    radius: width * 2
    height: width
}
