pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import Vorlane
import VorlaneScripts

// A flat rounded bar with its percentage: the text sits on the filled part while it fits there, else on the
// middle of the track.
Control.ProgressBar {
    id: mainItem

    property color backgroundColor: DefaultStyle.main2_100
    property color innerColor: DefaultStyle.info_500_main
    property color innerTextColor: centeredText ? DefaultStyle.info_500_main : DefaultStyle.grey_0
    property bool innerTextVisible: true
    property string innerText: Number(value * 100).toFixed(0) + "%"
    // The padding is not deducted: a full bar passes the track's end by the padding. From the position, not
    // the visual position, which counts from the right when mirrored.
    property real barWidth: position * width
    property bool centeredText: textSize.width >= barWidth

    padding: Utils.getSizeWithScreenRatio(3)

    TextMetrics {
        id: textSize
        text: mainItem.innerText
        font.family: DefaultStyle.defaultFont
        font.pixelSize: Utils.getSizeWithScreenRatio(10)
        font.weight: Utils.getSizeWithScreenRatio(700)
        font.bold: true
    }

    background: Rectangle {
        implicitWidth: Utils.getSizeWithScreenRatio(200)
        implicitHeight: Utils.getSizeWithScreenRatio(16)
        color: mainItem.backgroundColor
        radius: Utils.getSizeWithScreenRatio(50)
    }

    contentItem: ContentLayout {}

    component ContentLayout: Item {
        id: content
        objectName: "content"

        Rectangle {
            id: bar
            objectName: "bar"
            // Mirrored, the bar grows from the right edge.
            x: mainItem.mirrored ? content.width - width : 0
            width: mainItem.barWidth
            height: content.height
            color: mainItem.innerColor
            radius: Utils.getSizeWithScreenRatio(50)
        }
        Text {
            objectName: "innerText"
            parent: mainItem.centeredText ? content : bar
            anchors.fill: parent
            visible: mainItem.innerTextVisible
            text: mainItem.innerText
            color: mainItem.innerTextColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            maximumLineCount: 1
            font.pixelSize: Utils.getSizeWithScreenRatio(10)
            font.weight: Utils.getSizeWithScreenRatio(700)
        }
    }
}
