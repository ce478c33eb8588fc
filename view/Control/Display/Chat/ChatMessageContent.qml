import QtQuick
import QtQuick.Layouts
import Vorlane
import UtilsCpp
import VorlaneScripts

// What one message carries, top to bottom: its voice recordings, meeting invitations, a single picture, animation
// or video shown large or else the grid of its files, and its text bodies.
ColumnLayout {
    id: mainItem

    property ChatMessageGui chatMessageGui
    property ChatGui chatGui
    property string searchedTextPart
    property int maxWidth: 0
    readonly property var messageCore: chatMessageGui ? chatMessageGui.core : null
    // The kinds of contents a message holds do not change: the lists of the kinds it does not hold are not made.
    readonly property bool hasVoice: messageCore !== null && messageCore.isVoiceRecording
    readonly property bool hasInvitation: messageCore !== null && messageCore.isCalendarInvite
    readonly property bool hasFiles: messageCore !== null && messageCore.hasFileContent
    // The file contents, shared by the single-file views and the grid; null for a message without files.
    readonly property ChatMessageContentProxy filescontentProxy: filesLoader.item ? filesLoader.item["proxy"] : null // qmllint disable type
    // Any file shows, large or in the grid.
    readonly property bool isOnlyEmojis: {
        // The text body's wrapper, made by the delegate below.
        const body = textsList.count === 1 ? textsList.itemAt(0) : null
        return body !== null && body["isOnlyEmojis"] === true && !hasVoice && !hasInvitation && !hasFiles
    }

    signal mouseEvent(var event)
    signal endOfVoiceRecordingReached
    signal requestAutoPlayVoiceRecording

    spacing: Utils.getSizeWithScreenRatio(5)

    // Qt 6.4's qmllint does not see the file's ids from inside delegates.
    // qmllint disable unqualified
    Loader {
        objectName: "voicesLoader"
        Layout.preferredWidth: item ? (item as Item).implicitWidth : 0
        Layout.preferredHeight: item ? (item as Item).implicitHeight : 0
        active: mainItem.hasVoice
        visible: active
        sourceComponent: ColumnLayout {
            spacing: mainItem.spacing
            ChatMessageContentProxy {
                id: voiceProxy
                filterType: ChatMessageContentProxy.Voice
                chatMessageGui: mainItem.chatMessageGui
            }
            Repeater {
                id: voicesList
                objectName: "messagesVoicesList"
                model: voiceProxy
                delegate: ChatAudioContent {
                    id: audio
                    required property var modelData
                    width: Utils.getSizeWithScreenRatio(269)
                    height: Utils.getSizeWithScreenRatio(48)
                    Layout.preferredWidth: width
                    Layout.preferredHeight: height
                    chatMessageContentGui: modelData
                    onEndOfFileReached: mainItem.endOfVoiceRecordingReached()
                    Connections {
                        target: mainItem
                        function onRequestAutoPlayVoiceRecording() {
                            audio.requestPlaying()
                        }
                    }
                }
            }
        }
    }

    Loader {
        objectName: "conferencesLoader"
        Layout.preferredWidth: item ? (item as Item).implicitWidth : 0
        Layout.preferredHeight: item ? (item as Item).implicitHeight : 0
        active: mainItem.hasInvitation
        visible: active
        sourceComponent: ColumnLayout {
            spacing: mainItem.spacing
            ChatMessageContentProxy {
                id: conferenceProxy
                filterType: ChatMessageContentProxy.Conference
                chatMessageGui: mainItem.chatMessageGui
            }
            Repeater {
                id: conferenceList
                objectName: "conferenceList"
                model: conferenceProxy
                delegate: ChatMessageInvitationBubble {
                    required property var modelData
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(490)
                    conferenceInfoGui: modelData ? modelData.core.conferenceInfo : null
                    onMouseEvent: event => mainItem.mouseEvent(event)
                }
            }
        }
    }

    // The views of the files, made only for a message that has files: most have none.
    Loader {
        id: filesLoader
        objectName: "filesLoader"
        Layout.fillWidth: true
        // The message is as wide as its files need.
        Layout.preferredWidth: item ? (item as Item).implicitWidth : 0
        Layout.preferredHeight: item ? (item as Item).implicitHeight : 0
        active: mainItem.hasFiles
        visible: active
        sourceComponent: ColumnLayout {
            id: filesColumn
            readonly property alias proxy: filescontentProxy
            readonly property alias fileCount: filescontentProxy.count
            // A fresh handle on the only file while there is exactly one.
            readonly property ChatMessageContentGui singleFile: fileCount === 1
                                                                ? filescontentProxy.getChatMessageContentAtIndex(0)
                                                                : null
            readonly property string singleFilePath: singleFile ? singleFile.core.filePath : ""
            readonly property bool showsSingleImage: singleFile !== null && String(singleImageFile.source) !== ""
                                                     && UtilsCpp.isImage(singleFilePath)
            readonly property bool showsSingleAnimation: singleFile !== null
                                                         && String(singleAnimatedImageFile.source) !== ""
                                                         && UtilsCpp.isAnimatedImage(singleFilePath)
            readonly property bool showsSingleVideo: singleFile !== null && UtilsCpp.isVideo(singleFilePath)
            readonly property bool showsFileGrid: fileCount > 0 && !showsSingleImage && !showsSingleAnimation
                                                  && !showsSingleVideo
            width: filesLoader.width
            spacing: mainItem.spacing

            ChatMessageContentProxy {
                id: filescontentProxy
                filterType: ChatMessageContentProxy.File
                chatMessageGui: mainItem.chatMessageGui
            }

            ImageFileView {
                id: singleImageFile
                objectName: "singleImageFile"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignHCenter
                // The thumbnail's height at the width it is shown.
                Layout.preferredHeight: implicitWidth > 0 ? Math.min(implicitHeight,
                                                                     implicitHeight * width / implicitWidth) : 0
                visible: filesColumn.showsSingleImage
                // Only a picture asks the provider for a thumbnail.
                contentGui: UtilsCpp.isImage(filesColumn.singleFilePath) ? filesColumn.singleFile : null
                cache: false
                fillMode: Image.PreserveAspectFit
            }

            // Shown at most the message's width, in proportion. Qt 6.4's AnimatedImage decodes at the file's own
            // size (its source size cannot be set there).
            AnimatedImageFileView {
                id: singleAnimatedImageFile
                objectName: "singleAnimatedImageFile"
                Layout.fillWidth: true
                // Its painted height at the width it is given: the proportions of the picture.
                Layout.preferredHeight: sourceSize.width > 0 ? Math.round(width * sourceSize.height / sourceSize.width)
                                                             : 0
                Layout.alignment: Qt.AlignHCenter
                visible: filesColumn.showsSingleAnimation
                contentGui: filesColumn.singleFile
                cache: false
                fillMode: Image.PreserveAspectFit
            }

            VideoFileView {
                id: singleVideoFile
                objectName: "singleVideoFile"
                width: Math.min(Utils.getSizeWithScreenRatio(285), mainItem.maxWidth)
                height: width
                Layout.preferredWidth: width
                Layout.preferredHeight: height
                Layout.alignment: Qt.AlignHCenter
                visible: filesColumn.showsSingleVideo
                contentGui: filesColumn.singleFile
            }

            ChatFilesGridLayout {
                id: messageFilesList
                objectName: "messageFilesList"
                maxWidth: Utils.getSizeWithScreenRatio(115 * 3)
                visible: filesColumn.showsFileGrid
                proxyModel: visible ? filescontentProxy : null
                Layout.fillWidth: visible
                Layout.fillHeight: visible
            }
        }
    }

    Repeater {
        id: textsList
        objectName: "messagesTextsList"
        // The message's own handles: a content list per bubble costs more than the bubble's items.
        model: mainItem.messageCore ? mainItem.messageCore.textContents : []
        // The body keeps its own height; the layout places the item around it.
        delegate: Item {
            required property var modelData
            readonly property bool isOnlyEmojis: body.isOnlyEmojis
            // Its implicit size, which the layout follows when the list's width changes (a preferred width it kept at
            // its first value).
            implicitWidth: Math.min(mainItem.maxWidth, body.implicitWidth)
            implicitHeight: body.height
            ChatTextContent {
                id: body
                objectName: "textBody"
                width: parent.width
                contentGui: parent.modelData
                chatGui: mainItem.chatGui
                searchedTextPart: mainItem.searchedTextPart
            }
        }
    }
}
