import QtQuick
import QtQuick.Controls.Basic as Control
import CustomControls
import Vorlane
import VorlaneScripts

// The on/off switch: a pill-shaped track, green when on, with a round white handle that slides between its places.
Control.Switch {
    id: mainItem

    property bool keyboardFocus: FocusHelper.keyboardFocus
    property bool shadowEnabled: (enabled && hovered) || (activeFocus && !keyboardFocus)
    property color borderColor: "transparent"
    property color keyboardFocusedBorderColor: DefaultStyle.main2_900
    property real borderWidth: 0
    property real keyboardFocusedBorderWidth: Utils.getSizeWithScreenRatio(3)

    hoverEnabled: true
    // The base control's naming by its text, also for a screen reader started after the control.
    Accessible.name: text
    font.pixelSize: Typography.p1.pixelSize
    font.weight: Typography.p1.weight

    indicator: indicatorItem

    // The indicator, made with the control since other bindings read it by its id.
    Item {
        id: indicatorItem
        objectName: "indicatorItem"
        // Mirrored, the track sits at the right edge and the handle slides the other way.
        x: mainItem.mirrored ? mainItem.width - width - mainItem.rightPadding : mainItem.leftPadding
        y: mainItem.height / 2 - height / 2
        implicitHeight: Utils.getSizeWithScreenRatio(20)
        implicitWidth: Math.round(implicitHeight * 1.6)

        Rectangle {
            id: indicatorBackground
            objectName: "indicatorBackground"
            anchors.fill: parent
            radius: Math.round(height / 2)
            color: mainItem.checked ? DefaultStyle.success_500_main : DefaultStyle.main2_400
            border.color: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderColor : mainItem.borderColor
            border.width: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth

            Rectangle {
                id: handle
                objectName: "handle"

                property real margin: Math.round((indicatorItem.height - height) / 2)
                // The place `checked` gives, from the start edge of the track.
                readonly property bool atEnd: mainItem.checked !== mainItem.mirrored

                anchors.verticalCenter: parent.verticalCenter
                height: Math.round(indicatorItem.height * 0.6)
                width: height
                radius: Math.round(height / 2)
                color: DefaultStyle.grey_0
                x: atEnd ? indicatorBackground.width - width - margin : margin

                Behavior on x {
                    // The place taken at creation is not animated.
                    enabled: handleAnimation.ready
                    NumberAnimation {
                        id: handleAnimation
                        property bool ready: false
                        duration: 100
                    }
                }
            }
        }
        DropShadowEffect {
            anchors.fill: indicatorBackground
            source: indicatorBackground
            enabled: mainItem.shadowEnabled
            visible: mainItem.shadowEnabled
            shadowColor: DefaultStyle.grey_1000
            blur: 0.1
            shadowOpacity: mainItem.shadowEnabled ? 0.5 : 0.0
        }
    }

    contentItem: Text {
        text: mainItem.text
        font: mainItem.font
        opacity: mainItem.enabled ? 1.0 : 0.3
        verticalAlignment: Text.AlignVCenter
        leftPadding: mainItem.mirrored ? 0 : indicatorItem.width + mainItem.spacing
        rightPadding: mainItem.mirrored ? indicatorItem.width + mainItem.spacing : 0
    }

    Component.onCompleted: handleAnimation.ready = true
}
