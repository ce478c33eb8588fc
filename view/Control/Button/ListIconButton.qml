import QtQuick
import QtQuick.Templates as T
import CustomControls
import Vorlane
import VorlaneScripts

// An icon-only flat button for the rows of long lists: the tinted icon on no background, darker while hovered or
// pressed, with the keyboard frame and the pointing hand of the other buttons. Made of a few items only (no content
// stack, background loader or hint popup), so that a page of rows is quick to lay out.
T.AbstractButton {
    id: mainItem

    property color iconColor: DefaultStyle.main2_600
    property color hoveredIconColor: DefaultStyle.main2_700
    property color pressedIconColor: DefaultStyle.main2_800
    property bool keyboardFocus: FocusHelper.keyboardFocus

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    icon.width: Utils.getSizeWithScreenRatio(24)
    icon.height: Utils.getSizeWithScreenRatio(24)
    hoverEnabled: enabled

    contentItem: EffectImage {
        objectName: "buttonIcon"
        implicitWidth: mainItem.icon.width
        implicitHeight: mainItem.icon.height
        imageSource: mainItem.icon.source
        imageWidth: mainItem.icon.width
        imageHeight: mainItem.icon.height
        colorizationColor: mainItem.down ? mainItem.pressedIconColor
                         : mainItem.hovered ? mainItem.hoveredIconColor
                         : mainItem.iconColor
    }
    background: Rectangle {
        objectName: "keyboardFocusFrame"
        visible: mainItem.keyboardFocus
        color: "transparent"
        radius: Math.ceil(mainItem.height / 2)
        border.color: DefaultStyle.main2_900
        border.width: Utils.getSizeWithScreenRatio(3)
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
        enabled: mainItem.enabled
    }
}
