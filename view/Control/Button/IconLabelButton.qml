import QtQuick
import QtQuick as Quick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// A menu entry: an icon and a one-line label in a row that follows the layout direction, flat until hovered.
Button {
    id: mainItem

    // Places the icon at the row's end instead of its start.
    property bool inverseLayout: false

    icon.width: Utils.getSizeWithScreenRatio(24)
    icon.height: Utils.getSizeWithScreenRatio(24)
    textSize: Typography.p1.pixelSize
    textWeight: Typography.p1.weight
    radius: Utils.getSizeWithScreenRatio(5)
    shadowEnabled: activeFocus || hovered
    style: ButtonStyle.hoveredBackground
    spacing: Utils.getSizeWithScreenRatio(5)
    colorizationColor: down ? pressedImageColor : hovered ? hoveredImageColor : contentImageColor

    contentItem: RowLayout {
        spacing: mainItem.spacing
        // Relative to the layout direction: mirroring flips either order.
        layoutDirection: mainItem.inverseLayout ? Qt.RightToLeft : Qt.LeftToRight

        EffectImage {
            objectName: "buttonIcon"
            Layout.preferredWidth: mainItem.icon.width
            Layout.preferredHeight: mainItem.icon.height
            imageSource: mainItem.icon.source
            imageWidth: mainItem.icon.width
            imageHeight: mainItem.icon.height
            colorizationColor: mainItem.colorizationColor
        }
        Text {
            objectName: "buttonText"
            Layout.fillWidth: true
            horizontalAlignment: Quick.Text.AlignLeft
            verticalAlignment: Quick.Text.AlignVCenter
            wrapMode: Quick.Text.WrapAnywhere
            maximumLineCount: 1
            text: mainItem.text
            textFormat: Quick.Text.PlainText
            color: mainItem.down ? mainItem.pressedTextColor
                 : mainItem.hovered ? mainItem.hoveredTextColor
                 : mainItem.textColor
            font.pixelSize: mainItem.textSize
            font.weight: mainItem.boldText ? Font.Bold : mainItem.textWeight
            font.family: DefaultStyle.defaultFont
            font.capitalization: mainItem.capitalization
            font.underline: mainItem.underline
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
