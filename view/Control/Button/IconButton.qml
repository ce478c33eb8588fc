import QtQuick
import Vorlane
import VorlaneScripts

// A button that shows only a tinted icon on a flat rounded background, lit while hovered, pressed or focused.
Button {
    id: mainItem

    icon.width: Utils.getSizeWithScreenRatio(24)
    icon.height: Utils.getSizeWithScreenRatio(24)
    radius: Utils.getSizeWithScreenRatio(5)
    style: ButtonStyle.hoveredBackground
    // No checked look: the fill follows press, then hover or focus.
    backgroundColor: down ? pressedColor : hovered || hasNavigationFocus ? hoveredColor : color
    colorizationColor: down ? pressedImageColor : hovered ? hoveredImageColor : contentImageColor

    background: Rectangle {
        objectName: "iconButtonBackground"
        anchors.fill: parent
        radius: mainItem.radius
        color: mainItem.backgroundColor
        border.color: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderColor : mainItem.borderColor
        border.width: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth
    }
    contentItem: EffectImage {
        objectName: "buttonIcon"
        imageSource: mainItem.icon.source
        imageWidth: mainItem.icon.width
        imageHeight: mainItem.icon.height
        colorizationColor: mainItem.colorizationColor
    }
}
