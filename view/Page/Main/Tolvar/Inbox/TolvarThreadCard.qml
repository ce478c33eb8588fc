import QtQuick
import Vorlane

// The card behind a conversation row of the social and live-chat lists: white, tinted while hovered and marked
// while the conversation is the open one; each page gives its radius and tints.
Rectangle {
    property bool current: false
    property bool hovered: false
    property color currentColor
    property color hoverColor
    property color currentBorder
    property color restBorder

    color: current ? currentColor : hovered ? hoverColor : BusinessPalette.grey_0
    border.color: current ? currentBorder : restBorder
}
