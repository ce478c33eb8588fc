import QtQuick
import Vorlane

// The single still picture of a message, large: the provider's thumbnail of the local file (at most 285 × 345,
// upright), never the full file. A left press opens the file.
Image {
    id: mainItem

    property ChatMessageContentGui contentGui
    readonly property var contentCore: contentGui ? contentGui.core : null

    source: contentCore && contentCore.thumbnail ? contentCore.thumbnail : ""
    mipmap: false
    autoTransform: true
    fillMode: Image.PreserveAspectFit

    FilePressArea {
        objectName: "pressArea"
        anchors.fill: parent
        onPressed: mouse => {
            mouse.accepted = true
            if (mainItem.contentCore)
                mainItem.contentCore.lOpenFile()
        }
    }
}
