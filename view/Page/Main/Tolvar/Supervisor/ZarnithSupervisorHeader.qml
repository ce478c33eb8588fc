pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The assistant page's header: the assistant's mark and the conversation's title, then voice mode, AI sharing,
// refresh, delete and the conversation actions.
Rectangle {
    id: header

    required property var service
    property string title: ""
    property bool voiceMode: false
    property bool batchBusy: false

    signal voiceToggled
    signal sharingRequested
    signal deleteRequested
    signal actionsRequested(Item anchor)

    objectName: "supervisorHeader"
    implicitHeight: 62
    color: "white"

    RowLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 8

        Basic.Label {
            text: "AI"
            font.bold: true
            font.pixelSize: 18
            color: BusinessPalette.indigo_482
            padding: 10
            background: Rectangle {
                radius: 22
                color: BusinessPalette.slate_33
            }
        }
        Quick.Text {
            objectName: "supervisorTitle"
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            text: header.title
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 19
            color: BusinessPalette.navy_804
            elide: Text.ElideRight
        }
        ZarnithIconButton {
            objectName: "supervisorVoiceMode"
            glyph: header.voiceMode ? "chat-text" : "microphone"
            label: header.voiceMode ? "Chat" : "Voice"
            enabled: header.voiceMode
                     || (header.service.authorized && !header.service.conversationUnavailable)
            onClicked: header.voiceToggled()
        }
        ZarnithIconButton {
            objectName: "supervisorSharing"
            glyph: "shield-warning"
            label: "AI sharing"
            onClicked: header.sharingRequested()
        }
        ZarnithIconButton {
            objectName: "supervisorRefresh"
            glyph: "arrow-clockwise"
            label: "Refresh conversation"
            enabled: header.service.authorized && !header.service.busy
            onClicked: header.service.refresh()
        }
        ZarnithIconButton {
            objectName: "supervisorDelete"
            glyph: "trash-simple"
            label: "Delete conversation"
            danger: true
            enabled: header.service.authorized && !header.service.pending && !header.service.busy
                     && !header.batchBusy
            onClicked: header.deleteRequested()
        }
        ZarnithIconButton {
            id: actionsButton
            objectName: "supervisorActions"
            glyph: "dots-three-vertical"
            label: "Conversation actions"
            onClicked: header.actionsRequested(actionsButton)
        }
    }
}
