import QtQuick
import Vorlane
import VorlaneScripts

// The icon item of the interface: one image, optionally recoloured into one colour and with a drop shadow.
// Interface icons ("image://internal/…") are tinted by their image provider through a "color" query item;
// any other image is tinted on screen.
Item {
    id: mainItem

    property url imageSource
    property var fillMode: Image.PreserveAspectFit
    property var colorizationColor
    property real imageWidth: width
    property real imageHeight: height
    property bool useColor: colorizationColor != undefined
    readonly property bool internalTint: useColor && String(imageSource).startsWith("image://internal/")
    property bool shadowEnabled: false
    property bool isImageReady: false
    property bool retainWhileLoading: true
    readonly property alias status: image.status

    RetainImage {
        id: image
        anchors.centerIn: parent
        width: mainItem.imageWidth
        height: mainItem.imageHeight
        sourceSize: Qt.size(Math.trunc(width), Math.trunc(height))
        fillMode: mainItem.fillMode
        retainWhileLoading: mainItem.retainWhileLoading
        visible: !tint.effectEnabled
        source: mainItem.internalTint ? Utils.tintedIconSource(mainItem.imageSource, mainItem.colorizationColor)
                                      : mainItem.imageSource
        onStatusChanged: mainItem.isImageReady = status === Image.Ready
    }

    // The effects exist only while they are wanted: most icons need neither, and an item without an image none.
    EffectLoader {
        id: tint
        readonly property bool effectEnabled: mainItem.useColor && !mainItem.internalTint
                                              && String(mainItem.imageSource) !== ""
        anchors.fill: image
        active: effectEnabled
        enabled: effectEnabled
        visible: effectEnabled
        effectSource: image
        effectColor: mainItem.colorizationColor ? mainItem.colorizationColor : "black"
        sourceComponent: TintEffect {
            readonly property EffectLoader host: parent as EffectLoader
            source: host ? host.effectSource : null
            tintColor: host ? host.effectColor : "black"
        }
    }

    EffectLoader {
        id: shadow
        anchors.fill: image
        active: mainItem.shadowEnabled
        enabled: mainItem.shadowEnabled
        visible: mainItem.shadowEnabled
        z: mainItem.z - 1
        effectSource: image
        effectOpacity: mainItem.shadowEnabled ? 0.7 : 0.0
        sourceComponent: DropShadowEffect {
            readonly property EffectLoader host: parent as EffectLoader
            source: host ? host.effectSource : null
            shadowColor: DefaultStyle.grey_1000
            shadowOpacity: host ? host.effectOpacity : 0.0
        }
    }
}
