pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Vorlane
import VorlaneScripts

// A ring that fills clockwise from the top, with the value and "%" in its centre.
ProgressBar {
    id: mainItem

    // The value as the script engine writes it, unrounded.
    property string text: mainItem.value + "%"

    implicitWidth: 35
    implicitHeight: 35
    to: 100
    value: 0

    background: Item {}

    contentItem: ContentLayout {}

    component ContentLayout: Item {
        Shape {
            id: shape
            objectName: "ring"

            readonly property real strokeWidth: Utils.getSizeWithScreenRatio(3)
            property real progressionRadius: Math.round(Math.min(width / 2, height / 2) - strokeWidth / 2)

            anchors.fill: parent
            anchors.margins: Utils.getSizeWithScreenRatio(2)
            layer.enabled: true
            layer.samples: 8
            layer.smooth: true
            vendorExtensionsEnabled: false

            ShapePath {
                fillColor: "transparent"
                strokeColor: DefaultStyle.main1_100
                strokeWidth: shape.strokeWidth
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    radiusX: shape.progressionRadius
                    radiusY: shape.progressionRadius
                    centerX: Math.round(shape.width / 2)
                    centerY: Math.round(shape.height / 2)
                    startAngle: -90
                    sweepAngle: 360
                }
            }
            ShapePath {
                fillColor: "transparent"
                strokeColor: DefaultStyle.main1_500_main
                strokeWidth: shape.strokeWidth
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    radiusX: shape.progressionRadius
                    radiusY: shape.progressionRadius
                    centerX: Math.round(shape.width / 2)
                    centerY: Math.round(shape.height / 2)
                    startAngle: -90
                    sweepAngle: 360 / mainItem.to * mainItem.value
                }
            }
        }
        Text {
            objectName: "ringText"
            anchors.centerIn: parent
            text: mainItem.text
            color: DefaultStyle.main1_500_main
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Typography.p4.pixelSize
            font.weight: Typography.p2.weight
        }
    }
}
