import QtQuick
import Vorlane
import VorlaneScripts

// A rectangle whose border is a gradient: a filled rectangle inset by the border width over one filled with
// the border's gradient, both with the same radius.
Item {
    id: mainItem

    property real borderWidth: Utils.getSizeWithScreenRatio(1)
    property real radius: 0
    property alias borderGradient: border.gradient
    property alias gradient: fill.gradient
    property alias color: fill.color

    Rectangle {
        id: border
        objectName: "border"
        anchors.fill: parent
        radius: mainItem.radius
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop {
                position: 0.0
                color: DefaultStyle.grey_0
            }
            GradientStop {
                position: 1.0
                color: DefaultStyle.grey_100
            }
        }

        Rectangle {
            id: fill
            objectName: "fill"
            anchors.fill: parent
            anchors.margins: mainItem.borderWidth
            radius: mainItem.radius
        }
    }
}
