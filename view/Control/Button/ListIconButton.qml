import QtQuick
import CustomControls
import Vorlane
import VorlaneScripts

// An icon-only flat button for the rows of long lists: the tinted interface icon on no background, darker while
// hovered or pressed, with the keyboard frame and the pointing hand of the other buttons. A mouse area with two
// items, no control: a page of rows is quick to make. Clicked, or Space or Enter while it has the focus, it emits
// activated().
MouseArea {
    id: mainItem

    property url iconSource
    property real iconSize: Utils.getSizeWithScreenRatio(24)
    property color iconColor: DefaultStyle.main2_600
    property color hoveredIconColor: DefaultStyle.main2_700
    property color pressedIconColor: DefaultStyle.main2_800
    property real horizontalPadding: 0
    property real verticalPadding: 0
    property bool keyboardFocus: FocusHelper.keyboardFocus
    readonly property bool hovered: containsMouse

    signal activated

    implicitWidth: iconSize + 2 * horizontalPadding
    implicitHeight: iconSize + 2 * verticalPadding
    hoverEnabled: enabled
    cursorShape: Qt.PointingHandCursor
    Accessible.role: Accessible.Button
    Accessible.focusable: true
    Accessible.onPressAction: activated()
    onClicked: activated()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            activated()
            event.accepted = true
        }
    }

    Rectangle {
        objectName: "keyboardFocusFrame"
        anchors.fill: parent
        visible: mainItem.keyboardFocus
        color: "transparent"
        radius: Math.ceil(mainItem.height / 2)
        border.color: DefaultStyle.main2_900
        border.width: Utils.getSizeWithScreenRatio(3)
    }
    // An interface icon, recoloured by its image provider: no effect item.
    Image {
        objectName: "buttonIcon"
        anchors.centerIn: parent
        width: mainItem.iconSize
        height: mainItem.iconSize
        sourceSize.width: width
        sourceSize.height: height
        fillMode: Image.PreserveAspectFit
        source: Utils.tintedIconSource(mainItem.iconSource, mainItem.pressed ? mainItem.pressedIconColor
                                                            : mainItem.hovered ? mainItem.hoveredIconColor
                                                            : mainItem.iconColor)
    }
}
