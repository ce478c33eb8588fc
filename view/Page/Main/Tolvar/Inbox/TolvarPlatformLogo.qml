import QtQuick
import Vorlane

// A social platform's mark on its rounded tile, as the conversation rows and header show it.
Rectangle {
    id: logo

    property string platform: ""

    implicitWidth: 40
    implicitHeight: 40
    radius: 12
    color: platform === "facebook" ? BusinessPalette.slate_47c
         : platform === "instagram" ? BusinessPalette.magenta_49 : BusinessPalette.slate_53b

    TolvarPlatformGlyph {
        anchors.centerIn: parent
        width: 22
        height: 22
        sourceSize.width: 28
        sourceSize.height: 28
        platform: logo.platform
    }
}
