import QtQuick
import Vorlane
import UtilsCpp

// The single multi-frame picture of a message, playing: the file itself. A left press opens the file.
AnimatedImage {
    id: mainItem

    property ChatMessageContentGui contentGui
    readonly property var contentCore: contentGui ? contentGui.core : null

    source: contentCore && UtilsCpp.isAnimatedImage(contentCore.filePath) ? "file:/" + contentCore.filePath : ""
    mipmap: false
    autoTransform: true
    fillMode: Image.PreserveAspectFit
    states: State { name: "hovered" }

    FilePressArea {
        objectName: "pressArea"
        anchors.fill: parent
        onEntered: mainItem.state = "hovered"
        onExited: mainItem.state = ""
        onPressed: mouse => {
            mouse.accepted = true
            if (mainItem.contentCore)
                mainItem.contentCore.lOpenFile()
        }
    }
}
