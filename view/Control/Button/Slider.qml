pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import CustomControls
import Vorlane
import VorlaneScripts

// The horizontal slider: a thin grey track filled with the main colour's gradient and a white round handle,
// ringed while the slider holds keyboard focus.
Control.Slider {
    id: mainItem

    property bool keyboardFocus: FocusHelper.keyboardFocus
    property bool shadowEnabled: hovered || (activeFocus && !keyboardFocus)
    property color borderColor: "transparent"
    property color keyboardFocusedBorderColor: DefaultStyle.main2_900
    property real borderWidth: 0
    property real keyboardFocusedBorderWidth: Utils.getSizeWithScreenRatio(3)

    hoverEnabled: true

    background: BackgroundShape {}

    handle: HandleShape {}

    component HandleShape: Item {
        x: mainItem.leftPadding + mainItem.visualPosition * (mainItem.availableWidth - width)
        y: mainItem.topPadding + mainItem.availableHeight / 2 - height / 2
        implicitWidth: Utils.getSizeWithScreenRatio(16)
        implicitHeight: Utils.getSizeWithScreenRatio(16)

        Rectangle {
            id: handleRect
            objectName: "handleRect"
            anchors.fill: parent
            radius: Math.round(height / 2)
            color: DefaultStyle.grey_0
            border.color: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderColor : mainItem.borderColor
            border.width: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth
        }
        DropShadowEffect {
            anchors.fill: handleRect
            source: handleRect
            shadowColor: DefaultStyle.grey_1000
            blur: 0.1
            shadowOpacity: 0.5
        }
    }

    component BackgroundShape: Item {
        x: mainItem.leftPadding
        y: mainItem.topPadding + mainItem.availableHeight / 2 - height / 2
        implicitWidth: Utils.getSizeWithScreenRatio(200)
        implicitHeight: Utils.getSizeWithScreenRatio(4)
        width: mainItem.availableWidth
        height: implicitHeight

        Rectangle {
            id: sliderBackground
            objectName: "sliderBackground"
            anchors.fill: parent
            radius: Math.round(height / 2)
            color: DefaultStyle.grey_850

            // Mirrored, the filled part grows from the right edge, where the handle starts.
            Rectangle {
                objectName: "filledPart"
                x: mainItem.mirrored ? parent.width - width : 0
                width: (mainItem.mirrored ? 1 - mainItem.visualPosition : mainItem.visualPosition) * parent.width
                height: parent.height
                radius: Math.round(height / 2)
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop {
                        position: 0.0
                        color: mainItem.mirrored ? DefaultStyle.main1_500_main : DefaultStyle.main1_300
                    }
                    GradientStop {
                        position: 1.0
                        color: mainItem.mirrored ? DefaultStyle.main1_300 : DefaultStyle.main1_500_main
                    }
                }
            }
        }
        DropShadowEffect {
            objectName: "trackShadow"
            anchors.fill: sliderBackground
            source: sliderBackground
            enabled: mainItem.shadowEnabled
            visible: mainItem.shadowEnabled
            shadowColor: DefaultStyle.grey_1000
            blur: 0.1
            shadowOpacity: mainItem.shadowEnabled ? 0.5 : 0.0
        }
    }
}
