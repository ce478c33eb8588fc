import QtQuick
import QtQuick.Templates as T
import CustomControls
import Vorlane
import VorlaneScripts

// An icon-only flat button for the rows of long lists: the tinted interface icon on no background, darker while
// hovered or pressed, with the keyboard frame and the pointing hand of the other buttons. Made of a few items only
// (no content stack, background loader, effect or hint popup), so that a page of rows is quick to lay out.
T.AbstractButton {
    id: mainItem

    property color iconColor: DefaultStyle.main2_600
    property color hoveredIconColor: DefaultStyle.main2_700
    property color pressedIconColor: DefaultStyle.main2_800
    property bool keyboardFocus: FocusHelper.keyboardFocus

    // The icon's size, whether or not its image has arrived.
    implicitWidth: icon.width + leftPadding + rightPadding
    implicitHeight: icon.height + topPadding + bottomPadding
    icon.width: Utils.getSizeWithScreenRatio(24)
    icon.height: Utils.getSizeWithScreenRatio(24)
    hoverEnabled: enabled

    // An interface icon, recoloured by its image provider: no effect item per row.
    contentItem: Image {
        objectName: "buttonIcon"
        sourceSize.width: mainItem.icon.width
        sourceSize.height: mainItem.icon.height
        fillMode: Image.PreserveAspectFit
        source: Utils.tintedIconSource(mainItem.icon.source, mainItem.down ? mainItem.pressedIconColor
                                                             : mainItem.hovered ? mainItem.hoveredIconColor
                                                             : mainItem.iconColor)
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
