import QtQuick
import Vorlane
import VorlaneScripts

// A toggle button whose icon may change with its checked state: the call controls and the meeting-type choice.
Button {
    id: mainItem

    property string iconUrl
    property string checkedIconUrl

    checkable: true
    style: ButtonStyle.checkable
    color: entry("color", "normal") || DefaultStyle.grey_500
    // With a checked icon the icon shows the state, so the checked fill stays the rest fill.
    pressedColor: checkedIconUrl.length > 0 ? color : entry("color", "pressed") || DefaultStyle.grey_500
    hoveredColor: checked ? Qt.darker(pressedColor, 1.05) : entry("color", "hovered") || DefaultStyle.grey_500
    // Pressing by the pointer is hovering too: there is no pressed fill of its own.
    backgroundColor: hovered ? hoveredColor : checked ? pressedColor : color
    icon.source: checked && checkedIconUrl.length > 0 ? checkedIconUrl : iconUrl
    icon.width: Math.round(width * 0.58)
    icon.height: Math.round(width * 0.58)
    contentImageColor: entry("image", "normal") || DefaultStyle.grey_0
    Accessible.role: Accessible.Button
}
