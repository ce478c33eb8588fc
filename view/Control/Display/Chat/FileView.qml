import QtQuick
import QtQuick.Controls.Basic as Control
import Vorlane
import UtilsCpp
import VorlaneScripts

// The tile of one file of a message or of the composer: the playing picture of a multi-frame image, a thumbnail,
// or a square or row card with type icon, name and size; the ring of a running transfer; a left press cancels the
// transfer, downloads, opens the file or shows it in its folder.
Item {
    id: mainItem

    property ChatMessageContentGui contentGui
    readonly property var contentCore: contentGui ? contentGui.core : null
    readonly property string thumbnail: contentCore && contentCore.thumbnail ? String(contentCore.thumbnail) : ""
    readonly property string name: contentCore ? contentCore.name : ""
    readonly property string filePath: contentCore ? contentCore.filePath : ""
    readonly property bool wasDownloaded: contentCore ? contentCore.wasDownloaded : false
    readonly property bool isAnimatedImage: contentCore !== null && wasDownloaded && UtilsCpp.isAnimatedImage(filePath)
    readonly property bool haveThumbnail: contentCore !== null && UtilsCpp.canHaveThumbnail(filePath)
                                          && UtilsCpp.fileExists(filePath)
    // Bytes, as a script number: exact far beyond 2 GiB.
    readonly property real fileSize: contentCore ? contentCore.fileSize : 0
    readonly property real fileOffset: contentCore ? contentCore.fileOffset : 0
    // A tile made while its message transfers starts in that state; the message's state changes follow.
    property bool isTransferring: contentCore !== null && isTransferState(contentCore.messageState)
    readonly property bool isVideo: UtilsCpp.isVideo(filePath)
    readonly property bool isImage: UtilsCpp.isImage(filePath)
    property bool showAsSquare: true
    readonly property var imageSource: contentCore === null ? ""
                                       : isImage ? AppIcons.fileImage
                                       : UtilsCpp.isPdf(filePath) ? AppIcons.filePdf
                                       : UtilsCpp.isText(filePath) ? AppIcons.fileText
                                       : AppIcons.file
    property var thumbnailFillMode: Image.PreserveAspectCrop
    readonly property int progress: fileSize > 0 ? Math.floor(100 * fileOffset / fileSize) : 0

    function isTransferState(state) {
        return state === VorlaneEnums.ChatMessageState.StateFileTransferInProgress
                || state === VorlaneEnums.ChatMessageState.StateInProgress
    }

    Connections {
        target: mainItem.contentCore
        enabled: mainItem.contentCore !== null
        function onMsgStateChanged(state) {
            mainItem.isTransferring = mainItem.isTransferState(state)
        }
    }

    Loader {
        id: thumbnailProvider
        objectName: "thumbnailProvider"
        anchors.fill: parent
        states: State { name: "hovered" }
        sourceComponent: mainItem.contentCore === null ? null
                         : mainItem.isAnimatedImage ? animatedImage
                         : mainItem.haveThumbnail ? thumbnailImage
                         : mainItem.showAsSquare ? defaultSquareView
                         : defaultView

        FilePressArea {
            id: pressArea
            objectName: "pressArea"
            anchors.fill: parent
            // Above the look, which the Loader makes after this area.
            z: 1
            enabled: mainItem.contentCore !== null
            propagateComposedEvents: true
            onEntered: thumbnailProvider.state = "hovered"
            onExited: thumbnailProvider.state = ""
            onPressed: mouse => {
                const core = mainItem.contentCore
                if (mainItem.isTransferring)
                    core.lCancelDownloadFile()
                else if (!mainItem.wasDownloaded)
                    core.lDownloadFile()
                else if (Utils.pointIsInItem(pressArea, thumbnailProvider, Qt.point(mouse.x, mouse.y)))
                    core.lOpenFile()
                else
                    core.lOpenFile(true)
                mouse.accepted = true
            }
            // Only the press acts; what the press composes goes on to a left-button area beneath.
            onClicked: mouse => mouse.accepted = false
            onDoubleClicked: mouse => mouse.accepted = false
            onPressAndHold: mouse => mouse.accepted = false
        }
    }

    // Qt 6.4's qmllint does not see the file's ids from inside components.
    // qmllint disable unqualified
    Component {
        id: animatedImage
        AnimatedImage {
            objectName: "animatedImage"
            source: "file:/" + mainItem.filePath
            autoTransform: true
            fillMode: Image.PreserveAspectFit
            mipmap: false
            playing: true
        }
    }

    Component {
        id: thumbnailImage
        Item {
            objectName: "thumbnailImage"
            Rectangle {
                objectName: "loadingImageItem"
                anchors.fill: parent
                visible: image.status === Image.Loading && !videoLayer.visible
                color: "transparent"
                Rectangle {
                    anchors.fill: parent
                    color: DefaultStyle.main1_200
                    opacity: 0.2
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    width: Utils.getSizeWithScreenRatio(20)
                    height: width
                    indicatorWidth: width
                    indicatorHeight: width
                }
            }
            Image {
                id: image
                objectName: "image"
                anchors.fill: parent
                visible: mainItem.isImage && status !== Image.Loading && !videoLayer.visible
                // Nothing to ask of the provider for a video, which shows no frame.
                source: mainItem.isVideo ? "" : mainItem.thumbnail
                sourceSize.width: mainItem.width
                sourceSize.height: mainItem.height
                autoTransform: true
                fillMode: mainItem.thumbnailFillMode
                mipmap: false
            }
            Rectangle {
                id: videoLayer
                objectName: "videoLayer"
                anchors.fill: parent
                visible: mainItem.isVideo
                color: DefaultStyle.grey_1000
                EffectImage {
                    anchors.centerIn: parent
                    width: Utils.getSizeWithScreenRatio(24)
                    height: width
                    imageSource: AppIcons.playFill
                    colorizationColor: DefaultStyle.main2_0
                }
            }
            // A video has no picture of its own: its black layer stands for it.
            Image {
                objectName: "errorImage"
                anchors.fill: parent
                visible: !mainItem.isVideo && (image.status === Image.Error || image.status === Image.Null)
                source: AppIcons.fileImage
                sourceSize.width: mainItem.width
                sourceSize.height: mainItem.height
                fillMode: Image.PreserveAspectFit
                mipmap: false
            }
        }
    }

    Component {
        id: defaultSquareView
        Control.Control {
            id: squareCard
            objectName: "defaultSquareView"
            readonly property bool showProgress: mainItem.isTransferring && mainItem.progress !== 0
            readonly property bool offersDownload: thumbnailProvider.state === "hovered" && !mainItem.wasDownloaded
            leftPadding: Utils.getSizeWithScreenRatio(4)
            rightPadding: Utils.getSizeWithScreenRatio(4)
            bottomPadding: Utils.getSizeWithScreenRatio(4)
            topPadding: Utils.getSizeWithScreenRatio(23)
            hoverEnabled: false
            background: Rectangle {
                color: FileViewStyle.extension.background.color
                radius: FileViewStyle.extension.radius
                Rectangle {
                    width: parent.width
                    height: Utils.getSizeWithScreenRatio(23)
                    color: DefaultStyle.main2_200
                    EffectImage {
                        objectName: "typeIcon"
                        anchors.centerIn: parent
                        width: Utils.getSizeWithScreenRatio(14)
                        height: width
                        // A file not fetched yet offers its download in the band while hovered, off its name.
                        imageSource: squareCard.offersDownload ? AppIcons.download : mainItem.imageSource
                        colorizationColor: DefaultStyle.main2_600
                    }
                }
            }
            contentItem: Item { // qmllint disable deferred-property-id
                // Above the size: on a small tile two lines of name would run into it.
                Text {
                    objectName: "fileName"
                    anchors.top: parent.top
                    anchors.bottom: squareSize.top
                    width: parent.width
                    visible: !squareCard.showProgress
                    text: mainItem.name
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Typography.f1.pixelSize
                    font.weight: Typography.f1l.weight
                    // Between words and after hyphens; a word wider than the tile alone breaks inside.
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Text {
                    id: squareSize
                    objectName: "fileSizeText"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    visible: !squareCard.showProgress
                    text: Utils.formatSize(mainItem.fileSize)
                    font: Typography.f1l
                }
                RoundProgressBar {
                    objectName: "progressBar"
                    anchors.centerIn: parent
                    visible: squareCard.showProgress
                    from: 0
                    to: 100
                    value: mainItem.progress
                    text: value + "%"
                }
                Rectangle {
                    objectName: "downloadVeil"
                    anchors.fill: parent
                    visible: squareCard.offersDownload
                    color: "transparent"
                    Rectangle {
                        anchors.fill: parent
                        color: DefaultStyle.grey_0
                        opacity: 0.5
                    }
                }
            }
        }
    }

    Component {
        id: defaultView
        Control.Control {
            objectName: "defaultView"
            // At the end of the text, on the left when laid out right to left.
            leftPadding: mirrored ? Utils.getSizeWithScreenRatio(17) : 0
            rightPadding: mirrored ? 0 : Utils.getSizeWithScreenRatio(17)
            background: Rectangle {
                objectName: "bg"
                width: mainItem.width
                height: mainItem.height
                color: DefaultStyle.grey_100
                radius: Utils.getSizeWithScreenRatio(10)
            }
            contentItem: Row {
                spacing: Utils.getSizeWithScreenRatio(16)
                Rectangle {
                    width: Utils.getSizeWithScreenRatio(58)
                    height: mainItem.height
                    color: DefaultStyle.main2_200
                    radius: Utils.getSizeWithScreenRatio(10)
                    EffectImage {
                        objectName: "typeIcon"
                        anchors.centerIn: parent
                        width: Utils.getSizeWithScreenRatio(22)
                        height: width
                        imageSource: mainItem.imageSource
                        colorizationColor: DefaultStyle.main2_600
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - Utils.getSizeWithScreenRatio(58 + 16)
                    spacing: Utils.getSizeWithScreenRatio(1)
                    Text {
                        objectName: "fileName"
                        width: parent.width
                        text: mainItem.name
                        font: Typography.p2
                        wrapMode: Text.NoWrap
                    }
                    Text {
                        objectName: "fileSizeText"
                        width: parent.width
                        // The plain byte count.
                        text: mainItem.fileSize.toFixed(0)
                        font: Typography.p4
                        wrapMode: Text.NoWrap
                    }
                }
            }
        }
    }
}
