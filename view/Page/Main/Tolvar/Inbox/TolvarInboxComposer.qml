pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorlane

// The composer of the social and live-chat pages: the page's notices (`above`), the draft's files with their
// thumbnail and Edit button, the page's lines under them (`below`), the message box and the button row (Attach,
// Templates, emoji, the limits and Send). The text goes to the service as the draft; Enter without a modifier
// sends when sending is possible. The social page frames the box itself (`framed`); the live-chat page draws the
// whole composer on a tinted band (`banded`).
Rectangle {
    id: composerArea

    // Start of the object names of the parts ("social", "livechat").
    required property string prefix
    required property var service
    property string draft: ""
    property bool canSend: false
    property bool sending: false
    property bool editorEnabled: true
    property bool buttonsEnabled: true
    property bool attachShown: true
    property bool limitsShown: true
    property string limitsText: ""
    property string placeholder: ""
    property color placeholderColor: BusinessPalette.slate_469
    property string accessibleName: "Message"
    // Whether only the user's own typing, while the box has the focus, becomes the draft.
    property bool draftWhileFocused: false
    property bool framed: true
    property bool banded: false
    property real margins: 16
    property real editorMinimumHeight: framed ? 82 : 64
    property real editorMaximumHeight: framed ? 160 : 140
    property string emojiName: prefix + "ComposerEmoji"
    property real emojiWidth: 36
    property real emojiHeight: 34
    property var buttonLook: ({})
    // The draft's files.
    property bool filesShown: false
    property string filesText: ""
    property url thumbnail: ""
    property bool thumbnailShown: false
    property real thumbnailSize: 56
    property int filesElide: Text.ElideRight
    property bool editFilesEnabled: true
    property alias above: aboveColumn.data
    // Whether any of the page's lines above or below the files shows (a hidden line takes no room).
    property bool aboveShown: true
    property bool belowShown: true
    property alias below: belowColumn.data
    readonly property alias editor: editor
    readonly property alias editFilesButton: editFiles

    signal attachRequested
    signal templatesRequested
    signal emojiRequested
    signal sendRequested
    signal editFilesRequested

    function submit() {
        if (canSend)
            sendRequested()
    }

    implicitHeight: column.implicitHeight + 2 * margins
    color: banded ? BusinessPalette.slate_18 : "transparent"
    border.color: banded ? BusinessPalette.slate_82b : "transparent"

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: composerArea.margins
        spacing: composerArea.banded ? 10 : 9

        ColumnLayout {
            id: aboveColumn
            Layout.fillWidth: true
            visible: children.length > 0 && composerArea.aboveShown
            spacing: column.spacing
        }

        RowLayout {
            objectName: composerArea.prefix + "DraftFiles"
            Layout.fillWidth: true
            visible: composerArea.filesShown
            spacing: 10
            Image {
                objectName: composerArea.prefix + "DraftThumbnail"
                Layout.preferredWidth: composerArea.thumbnailSize
                Layout.preferredHeight: composerArea.thumbnailSize
                visible: composerArea.thumbnailShown
                source: visible ? composerArea.thumbnail : ""
                sourceSize.width: 2 * composerArea.thumbnailSize
                sourceSize.height: 2 * composerArea.thumbnailSize
                fillMode: Image.PreserveAspectFit
                asynchronous: true
            }
            TolvarInboxLabel {
                objectName: composerArea.prefix + "DraftFilesText"
                Layout.fillWidth: true
                elide: composerArea.filesElide
                font.pixelSize: composerArea.banded ? 14 : 12
                horizontalAlignment: Text.AlignLeft
                text: composerArea.filesText
            }
            TolvarChannelButton {
                id: editFiles
                objectName: composerArea.prefix + "EditFiles"
                text: "Edit"
                look: composerArea.buttonLook
                enabled: composerArea.editFilesEnabled
                onClicked: composerArea.editFilesRequested()
            }
        }

        ColumnLayout {
            id: belowColumn
            Layout.fillWidth: true
            visible: children.length > 0 && composerArea.belowShown
            spacing: column.spacing
        }

        Rectangle {
            objectName: composerArea.framed ? composerArea.prefix + "ComposerBox" : ""
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(composerArea.editorMaximumHeight,
                                             Math.max(composerArea.editorMinimumHeight,
                                                      composerArea.framed ? editor.contentHeight + 24
                                                                          : editor.implicitHeight))
            radius: 12
            color: composerArea.framed ? BusinessPalette.grey_0 : "transparent"
            border.color: !composerArea.framed ? "transparent"
                        : editor.activeFocus ? BusinessPalette.slate_337 : BusinessPalette.slate_131

            Basic.ScrollView {
                id: editorScroll
                anchors.fill: parent
                anchors.margins: composerArea.framed ? 8 : 0
                clip: true
                contentWidth: availableWidth

                Basic.TextArea {
                    id: editor
                    objectName: composerArea.prefix + "Composer"
                    // The text font, whose fallback for emoji is the colour emoji font (the platform's draws outlines).
                    font.family: DefaultStyle.defaultFont
                    width: editorScroll.availableWidth
                    padding: composerArea.framed ? 6 : 12
                    color: BusinessPalette.navy_804
                    font.pixelSize: 14
                    placeholderText: composerArea.placeholder
                    placeholderTextColor: composerArea.placeholderColor
                    wrapMode: composerArea.framed ? TextEdit.WrapAtWordBoundaryOrAnywhere : TextEdit.Wrap
                    horizontalAlignment: TextEdit.AlignLeft
                    selectByMouse: true
                    text: composerArea.draft
                    enabled: composerArea.editorEnabled
                    Accessible.name: composerArea.accessibleName
                    background: Rectangle {
                        visible: !composerArea.framed
                        color: BusinessPalette.grey_0
                        radius: 8
                        border.color: editor.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_143
                    }
                    onTextChanged: {
                        if ((activeFocus || !composerArea.draftWhileFocused) && composerArea.service
                                && text !== composerArea.draft)
                            composerArea.service.draft(text)
                    }
                    Keys.onPressed: event => {
                        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                && !(event.modifiers & (Qt.ShiftModifier | Qt.AltModifier | Qt.MetaModifier))) {
                            event.accepted = true
                            composerArea.submit()
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            TolvarChannelButton {
                objectName: composerArea.prefix + "Attach"
                text: "Attach"
                look: composerArea.buttonLook
                visible: composerArea.attachShown
                enabled: composerArea.buttonsEnabled
                onClicked: composerArea.attachRequested()
            }
            TolvarChannelButton {
                objectName: composerArea.prefix + "OpenTemplates"
                text: "Templates"
                look: composerArea.buttonLook
                enabled: composerArea.buttonsEnabled
                onClicked: composerArea.templatesRequested()
            }
            T.AbstractButton {
                id: emojiButton
                objectName: composerArea.emojiName
                implicitWidth: composerArea.emojiWidth
                implicitHeight: composerArea.emojiHeight
                enabled: composerArea.buttonsEnabled
                Accessible.role: Accessible.Button
                Accessible.name: "Choose emoji"
                onClicked: composerArea.emojiRequested()
                contentItem: Image {
                    source: "qrc:/data/tolvar-emoji/reaction.svg"
                    sourceSize.width: 22
                    sourceSize.height: 22
                    fillMode: Image.Pad
                    opacity: emojiButton.enabled ? 1 : 0.45
                }
            }
            TolvarInboxLabel {
                objectName: composerArea.prefix + "Limits"
                Layout.fillWidth: true
                visible: composerArea.limitsShown
                text: composerArea.limitsText
                font.pixelSize: 10
                color: composerArea.placeholderColor
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Item {
                Layout.fillWidth: true
                visible: !composerArea.limitsShown
            }
            TolvarChannelButton {
                objectName: composerArea.prefix + "Send"
                primary: true
                look: composerArea.buttonLook
                text: composerArea.sending ? "Sending…" : "Send"
                enabled: composerArea.canSend
                onClicked: composerArea.sendRequested()
            }
        }
    }
}
