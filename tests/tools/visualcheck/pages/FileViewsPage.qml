import QtQuick
import QtQuick.Layouts
import Vorlane
import SettingsTest

// The file tiles of the files a peer sent: pictures, a PDF and a text file on square and row cards, a video, a
// playing animation, a file still on the server under the pointer's veil and one downloading; beside them the
// single picture, animation and video views of a message.
Rectangle {
    id: page

    readonly property string peer: "sip:jonas@tolvar.test"
    readonly property var tiles: [
        { name: "Strand.jpg" }, { name: "Hochformat.jpg" }, { name: "Quartalsbericht.pdf" },
        { name: "Protokoll der Sitzung des Betriebsrats vom Dienstag.txt" }, { name: "Präsentation.mp4" },
        { name: "Tanzende Katze.gif" }, { name: "Vertrag unterschrieben.pdf", hovered: true },
        { name: "Aufzeichnung.bin", download: true }
    ]
    property int tilesShown: 0
    property bool transferShown: false
    readonly property bool ready: tilesShown === tiles.length && transferShown && single.status === Image.Ready
                                  && animated.status === Image.Ready

    color: DefaultStyle.grey_200

    function child(item, name) {
        for (let index = 0; index < item.children.length; ++index)
            if (item.children[index].objectName === name)
                return item.children[index]
        return null
    }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    component FileMessage: ChatMessageContentProxy {
        required property string name
        readonly property var content: count > 0 ? getChatMessageContentAtIndex(0) : null
        filterType: ChatMessageContentProxy.File
        chatMessageGui: ChatTest.fileMessage(page.peer, name)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 24

        Flow {
            Layout.fillWidth: true
            spacing: 16
            Repeater {
                model: page.tiles
                delegate: Column {
                    id: cell
                    required property var modelData
                    spacing: 4
                    FileMessage {
                        id: files
                        name: cell.modelData.name
                    }
                    FileView {
                        id: tile
                        width: 95
                        height: 95
                        contentGui: files.content
                        Component.onCompleted: ++page.tilesShown
                        onContentGuiChanged: {
                            if (!contentGui)
                                return
                            if (cell.modelData.hovered)
                                page.child(tile, "thumbnailProvider").state = "hovered"
                            if (cell.modelData.download)
                                contentGui.core.lDownloadFile()
                        }
                        onProgressChanged: if (cell.modelData.download && progress >= 20) page.transferShown = true
                    }
                }
            }
        }

        RowLayout {
            spacing: 16
            Repeater {
                model: ["Quartalsbericht.pdf", "Protokoll der Sitzung des Betriebsrats vom Dienstag.txt"]
                delegate: FileView {
                    id: row
                    required property string modelData
                    Layout.preferredWidth: 320
                    Layout.preferredHeight: 69
                    showAsSquare: false
                    contentGui: rowFiles.content
                    FileMessage {
                        id: rowFiles
                        name: row.modelData
                    }
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 24
            FileMessage {
                id: photo
                name: "Hochformat.jpg"
            }
            FileMessage {
                id: cat
                name: "Tanzende Katze.gif"
            }
            FileMessage {
                id: clip
                name: "Präsentation.mp4"
            }
            ImageFileView {
                id: single
                Layout.preferredWidth: 285
                Layout.preferredHeight: implicitHeight
                cache: false
                contentGui: photo.content
            }
            AnimatedImageFileView {
                id: animated
                Layout.preferredWidth: 285
                Layout.preferredHeight: paintedHeight
                cache: false
                contentGui: cat.content
            }
            VideoFileView {
                Layout.preferredWidth: 285
                Layout.preferredHeight: 285
                contentGui: clip.content
            }
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
