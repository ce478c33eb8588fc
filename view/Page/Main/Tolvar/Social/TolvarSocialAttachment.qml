pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorlane

// One attachment of a social message: a photo tile with its loading and retry states, a video tile, or a file
// button. It asks for its thumbnail when it is made and at each change of the service until the preview is there.
Item {
    id: attachmentItem

    required property var modelData
    required property var service
    required property string messageId
    property string threadId: ""
    property var media: ({})
    property bool busy: false
    property bool live: true
    // How long a photo may take before the tile offers a retry.
    property int photoTimeout: 15000
    property ChannelLayout rules
    // The attachment's fields, each of its type.
    readonly property var values: attachmentFields.values
    readonly property int attachmentIndex: values.index
    readonly property string type: values.type
    readonly property string name: values.name
    readonly property string mediaKey: threadId + "/" + messageId + "/" + attachmentIndex
    readonly property url preview: media[mediaKey] ?? ""
    readonly property bool photo: type === "image" || type === "photo" || type.startsWith("image/")
    readonly property bool video: type === "video" || type.startsWith("video/")
    property bool loadTimedOut: false

    // The user asks for the photo's menu over the tile.
    signal menuRequested(string messageId, int index, Item anchor)

    function askThumbnail() {
        if (String(preview).length === 0)
            service.thumbnail(messageId, attachmentIndex)
    }

    Layout.fillWidth: true
    Layout.preferredHeight: photo ? photoTile.height : video ? 190 : 42
    Component.onCompleted: {
        service.thumbnail(messageId, attachmentIndex)
        loadTimer.start()
    }

    Timer {
        id: loadTimer
        interval: attachmentItem.photoTimeout
        onTriggered: attachmentItem.loadTimedOut = true
    }

    Connections {
        target: attachmentItem.service
        enabled: attachmentItem.live

        function onChanged() {
            attachmentItem.askThumbnail()
        }
    }

    T.AbstractButton {
        id: photoTile
        objectName: "socialInlinePhoto"
        visible: attachmentItem.photo
        width: parent.width
        height: attachmentItem.rules ? attachmentItem.rules.photoHeight(picture.status === Image.Ready,
                                                                        picture.implicitWidth, picture.implicitHeight,
                                                                        width) : 0
        padding: 0
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: "Open photo"
        onClicked: attachmentItem.service.attachment(attachmentItem.messageId, attachmentItem.attachmentIndex)

        function showMenu() {
            attachmentItem.menuRequested(attachmentItem.messageId, attachmentItem.attachmentIndex, photoTile)
        }

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
                event.accepted = true
                photoTile.showMenu()
            }
        }

        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: photoTile.showMenu()
        }

        background: Rectangle {
            radius: 10
            color: BusinessPalette.slate_47d
            border.width: photoTile.activeFocus ? 2 : 0
            border.color: BusinessPalette.indigo_482
        }
        contentItem: Item { // qmllint disable deferred-property-id
            Image {
                id: picture
                objectName: "socialInlinePicture"
                anchors.fill: parent
                source: attachmentItem.photo ? attachmentItem.preview : ""
                asynchronous: true
                autoTransform: true
                fillMode: Image.PreserveAspectFit
                sourceSize.width: 640
                sourceSize.height: 640
            }
            Basic.BusyIndicator {
                objectName: "socialPhotoBusy"
                anchors.centerIn: parent
                width: 32
                height: 32
                running: picture.status !== Image.Ready && !attachmentItem.loadTimedOut
                visible: running
            }
            TolvarInboxLabel {
                objectName: "socialPhotoUnavailable"
                anchors.centerIn: parent
                width: parent.width
                visible: picture.status !== Image.Ready && attachmentItem.loadTimedOut
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Photo unavailable\nTap to retry"
                font.pixelSize: 12
                color: BusinessPalette.slate_502
            }
        }
    }

    T.AbstractButton {
        id: videoTile
        objectName: "socialVideoTile"
        visible: attachmentItem.video
        width: parent.width
        height: 190
        Accessible.role: Accessible.Button
        Accessible.name: "Play video"
        onClicked: attachmentItem.service.attachment(attachmentItem.messageId, attachmentItem.attachmentIndex)
        background: Rectangle {
            radius: 10
            color: BusinessPalette.slate_59
        }
        contentItem: ColumnLayout {
            spacing: 0
            TolvarInboxLabel {
                Layout.fillWidth: true
                Layout.fillHeight: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: "▶"
                font.pixelSize: 36
            }
            TolvarInboxLabel {
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                horizontalAlignment: Text.AlignHCenter
                text: attachmentItem.name
                font.pixelSize: 11
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    TolvarChannelButton {
        objectName: "socialFileButton"
        visible: !attachmentItem.photo && !attachmentItem.video
        width: parent.width
        height: 42
        text: attachmentItem.name.length > 0 ? attachmentItem.name : "Attachment"
        Accessible.name: "Preview " + (attachmentItem.name.length > 0 ? attachmentItem.name : "attachment")
        enabled: !attachmentItem.busy
        onClicked: attachmentItem.service.attachment(attachmentItem.messageId, attachmentItem.attachmentIndex)
    }

    TypedRowModel {
        id: attachmentFields
        entry: attachmentItem.modelData
        fields: ({index: 0, type: "", name: ""})
    }
}
