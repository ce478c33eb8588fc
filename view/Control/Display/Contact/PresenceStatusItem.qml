import QtQuick
import UtilsCpp
import Vorlane
import VorlaneScripts

// The enum VorlaneEnums.Presence shares its name with the presence choice Presence, which the linter takes it
// for.
// qmllint disable type

// One presence of the presence choice: its icon and its status text in its colour, on its background while hovered
// or pressed. A click sends the presence as the user's choice, then says so.
IconLabelButton {
    id: mainItem

    property AccountGui accountGui
    property var presence: VorlaneEnums.Presence.Undefined

    signal click

    readonly property color presenceColor: UtilsCpp.getPresenceColor(presence)
    readonly property color presenceBackgroundColor: UtilsCpp.getPresenceBackgroundColor(presence)

    implicitHeight: Utils.getSizeWithScreenRatio(22)
    radius: Utils.getSizeWithScreenRatio(5)
    padding: 0
    leftPadding: 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0
    shadowEnabled: false
    text: UtilsCpp.getPresenceStatus(presence)
    textSize: Typography.p1.pixelSize
    textWeight: Typography.p1.weight
    textColor: presenceColor
    hoveredTextColor: presenceColor
    pressedTextColor: presenceColor
    color: "transparent"
    hoveredColor: presenceBackgroundColor
    pressedColor: presenceBackgroundColor
    icon.source: UtilsCpp.getPresenceIcon(presence)
    icon.width: Utils.getSizeWithScreenRatio(11)
    icon.height: Utils.getSizeWithScreenRatio(11)
    // The icon set is monochrome: the icon takes the presence's colour, as its text does.
    contentImageColor: presenceColor
    hoveredImageColor: presenceColor
    pressedImageColor: presenceColor
    colorizationColor: presenceColor

    onClicked: {
        if (accountGui)
            accountGui.core.presence = presence
        click()
    }
}
