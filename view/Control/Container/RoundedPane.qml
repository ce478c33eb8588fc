import QtQuick
import QtQuick.Controls.Basic as Control
import Vorlane
import VorlaneScripts

// A white rounded pane with an inner margin; the content is the user's.
Control.Control {
    id: mainItem

    property color backgroundColor: DefaultStyle.grey_0

    padding: Utils.getSizeWithScreenRatio(10)

    background: Rectangle {
        objectName: "paneBackground"
        radius: Utils.getSizeWithScreenRatio(15)
        color: mainItem.backgroundColor
    }
}
