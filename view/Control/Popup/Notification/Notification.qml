import QtQuick
import DesktopToolsCpp
import Vorlane
import VorlaneScripts

// Base of the desktop notification windows: a top-level window of a fixed size holding the notification's data,
// drawn on a rounded background with a light shadow. It hands itself back to its owner through deleteNotification;
// closing only hides it.
DesktopPopup {
    id: mainItem

    // Every key a derived window reads is absent until its creator sets the map.
    property var notificationData: ({
                                        "timelineModel": null
                                    })
    property real overriddenWidth: Utils.getSizeWithScreenRatio(300)
    property real overriddenHeight: Utils.getSizeWithScreenRatio(120)
    property double radius: 0
    property color backgroundColor: DefaultStyle.grey_0
    property double backgroundOpacity: 1

    signal deleteNotification(var notification)

    function deleteNotificationSlot() {
        deleteNotification(mainItem)
    }

    function _close(cb) {
        if (cb)
            cb()
        deleteNotificationSlot()
    }

    width: overriddenWidth
    height: overriddenHeight
    // The rounded corners are cut out of the window: where the desktop draws no transparency they would be black.
    onWidthChanged: DesktopToolsCpp.setRoundedShape(mainItem, radius)
    onHeightChanged: DesktopToolsCpp.setRoundedShape(mainItem, radius)
    onRadiusChanged: DesktopToolsCpp.setRoundedShape(mainItem, radius)
    Component.onCompleted: DesktopToolsCpp.setRoundedShape(mainItem, radius)
    LayoutMirroring.enabled: Application.layoutDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    // Drawn until the shadowed background below is ready, never beside it.
    Rectangle {
        objectName: "fallbackBackground"
        anchors.fill: parent
        visible: backgroundLoader.status !== Loader.Ready
        color: mainItem.backgroundColor
        radius: mainItem.radius
        opacity: mainItem.backgroundOpacity
    }

    BackgroundLoader {
        id: backgroundLoader
        objectName: "backgroundLoader"
        // Built with the window: an incubation still running when the window goes leaves its unparented root behind.
        asynchronous: false
        backgroundWidth: mainItem.overriddenWidth
        backgroundHeight: mainItem.overriddenHeight
        color: mainItem.backgroundColor
        radius: mainItem.radius
        backgroundOpacity: mainItem.backgroundOpacity
        sourceComponent: backgroundComponent
    }

    // The background reads its look from its loader: components do not see this file's ids. Qt 6.4 neither casts
    // to an inline component's type nor holds one in a property: the background keeps its loader untyped.
    component BackgroundLoader: Loader {
        property real backgroundWidth
        property real backgroundHeight
        property color color
        property double radius
        property double backgroundOpacity
    }

    Component {
        id: backgroundComponent

        Item {
            id: shadowed
            readonly property var slot: parent
            width: slot ? slot.backgroundWidth : 0
            height: slot ? slot.backgroundHeight : 0

            // Drawn through the shadow once loaded; the effect keeps the rectangle's own opacity.
            Rectangle {
                id: background
                objectName: "shadowedBackground"
                anchors.fill: parent
                visible: !shadowed.slot || shadowed.slot.status !== Loader.Ready
                color: shadowed.slot ? shadowed.slot.color : "transparent"
                radius: shadowed.slot ? shadowed.slot.radius : 0
                opacity: shadowed.slot ? shadowed.slot.backgroundOpacity : 0
            }
            DropShadowEffect {
                objectName: "backgroundShadow"
                anchors.fill: background
                source: background
                shadowColor: DefaultStyle.grey_1000
                shadowOpacity: 0.1
                blur: 0.1
            }
        }
    }
}
