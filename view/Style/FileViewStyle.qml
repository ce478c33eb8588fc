pragma Singleton
import QtQuick
import VorlaneScripts

// Sizes, icons, colours and animation values of the file tiles of chat messages. Scaled values follow the
// screen ratio; the others are plain pixels (the animation's duration is in milliseconds). The groups are held
// as plain values, so that readers' lookups of their members pass the tools. The palette and the icons are read
// through the helper library: a singleton of the module that imports the module forms a cycle with Typography.
QtObject {
    property string sectionName: "FileView"
    property int height: 120
    property int heightbetter: 200
    property int iconSize: 18
    property int margins: 8
    property int spacing: 8
    property int width: 100

    property var name: QtObject {
        property int pointSize: Utils.getSizeWithScreenRatio(7)
    }

    property var download: QtObject {
        property string icon: Utils.appIcon("download")
        property int height: 20
        property int pointSize: Utils.getSizeWithScreenRatio(8)
        property int iconSize: 30
    }

    property var thumbnailVideoIcon: QtObject {
        property int iconSize: 40
        property string name: "play"
        property string icon: Utils.appIcon("playFill")
    }

    property var animation: QtObject {
        property int duration: 300
        property real to: 1.7
        property real thumbnailTo: 2
    }

    property var extension: QtObject {
        property string icon: Utils.appIcon("file")
        property string imageIcon: Utils.appIcon("fileImage")
        property int iconSize: 60
        property int internalSize: 37
        property int radius: Utils.getSizeWithScreenRatio(5)

        property var background: QtObject {
            property var color: Utils.paletteColor("grey_0")
            property var borderColor: Utils.paletteColor("grey_0")
        }

        property var text: QtObject {
            property var color: Utils.paletteColor("grey_0")
            property int pointSize: Utils.getSizeWithScreenRatio(9)
        }
    }

    property var status: QtObject {
        property int spacing: 4

        property var bar: QtObject {
            property int height: 6
            property int radius: 3

            property var background: QtObject {
                property var color: Utils.paletteColor("grey_0")
            }

            property var contentItem: QtObject {
                property var color: Utils.paletteColor("grey_0")
            }
        }
    }
}
