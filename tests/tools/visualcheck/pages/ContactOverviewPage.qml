import QtQuick
import Vorlane

// The contacts tab's two-pane page: the list pane at the reading direction's start (the right when mirrored) and the
// empty state beside it.
Rectangle {
    color: DefaultStyle.grey_0

    ContactPage {
        anchors.fill: parent
    }
}
