import QtQuick
import QtQuick.Controls.Basic as Control
import Vorlane
import VorlaneScripts

// The thin grey scroll bar of lists and scrolled pages: a fully rounded handle without track that keeps its
// opacity and colour while visible.
Control.ScrollBar {
    id: mainItem

    property color color: DefaultStyle.grey_850

    padding: 0
    background: null
    contentItem: Rectangle {
        objectName: "handle"
        implicitWidth: Utils.getSizeWithScreenRatio(6)
        radius: Utils.getSizeWithScreenRatio(32)
        color: mainItem.color
    }
}
