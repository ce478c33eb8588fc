import QtQuick
import Vorlane
import VorlaneScripts

// The single video of a message: a black square with a play icon; no frame is shown. A left press opens the
// video in the desktop's player.
Rectangle {
    id: mainItem

    property ChatMessageContentGui contentGui
    readonly property var contentCore: contentGui ? contentGui.core : null

    color: DefaultStyle.grey_1000

    FilePressArea {
        objectName: "pressArea"
        anchors.fill: parent
        onPressed: mouse => {
            mouse.accepted = true
            if (mainItem.contentCore)
                mainItem.contentCore.lOpenFile()
        }
    }
    EffectImage {
        anchors.centerIn: parent
        width: Utils.getSizeWithScreenRatio(24)
        height: width
        imageSource: AppIcons.playFill
        colorizationColor: DefaultStyle.main2_0
    }
}
