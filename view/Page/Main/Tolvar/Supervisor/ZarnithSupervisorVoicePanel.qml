pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The assistant page's voice mode: the error line, the rings that follow the input level around the voice button,
// the status, Mute and End voice, and the way back to chat.
ColumnLayout {
    id: voicePanel

    required property var service
    property var voice: null

    readonly property string phase: voicePanel.voice ? String(voicePanel.voice.phase ?? "idle") : "idle"
    readonly property bool muted: voicePanel.voice !== null && voicePanel.voice.muted === true
    readonly property bool starting: voicePanel.service.voiceStarting === true
    // The voice object's own typed properties, none while there is no voice object.
    readonly property string voiceError: voicePanel.voice ? voicePanel.voice.error : ""
    readonly property real level: voicePanel.voice ? voicePanel.voice.level : 0

    // The voice button: start a voice conversation, or interrupt the assistant while it speaks.
    signal startOrInterrupt
    signal chatRequested

    objectName: "supervisorVoicePanel"
    spacing: 22

    Quick.Text {
        objectName: "supervisorVoiceError"
        Layout.fillWidth: true
        visible: text.length > 0
        text: voicePanel.voiceError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: BusinessPalette.red_610
    }
    Item {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 240
        Layout.preferredHeight: 240

        Repeater {
            model: 3
            delegate: Rectangle {
                required property int index
                anchors.centerIn: parent
                width: 170 + 26 * index
                height: width
                radius: width / 2
                color: "transparent"
                border.color: BusinessPalette.slate_145b
                scale: voicePanel.phase === "listening" ? 1 + voicePanel.level * 0.1 : 1
                Behavior on scale {
                    NumberAnimation {
                        duration: 90
                    }
                }
            }
        }
        Basic.Button {
            id: voiceButton
            objectName: "supervisorVoiceButton"
            anchors.centerIn: parent
            width: 140
            height: 140
            enabled: !voicePanel.starting
            text: voicePanel.starting ? "Connecting…" : voicePanel.phase === "idle" ? "Start voice"
                  : voicePanel.phase === "speaking" ? "Interrupt" : "Listening"
            Accessible.name: text
            onClicked: voicePanel.startOrInterrupt()
            background: Rectangle {
                radius: 70
                color: BusinessPalette.slate_39
                border.color: BusinessPalette.indigo_482
            }
            contentItem: Image {
                fillMode: Image.Pad
                sourceSize.width: 42
                sourceSize.height: 42
                source: "image://internal/" + (voicePanel.muted ? "microphone-slash.svg"
                                                                : "microphone.svg")
                        + "?color=%234053C8"
            }
        }
    }
    Quick.Text {
        objectName: "supervisorVoiceStatus"
        Layout.alignment: Qt.AlignHCenter
        text: voicePanel.starting ? "Connecting…" : voicePanel.muted ? "Microphone muted"
              : voicePanel.phase === "idle" ? "Tap to connect" : voicePanel.phase.toLowerCase()
        color: BusinessPalette.slate_527b
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 12

        ZarnithActionButton {
            objectName: "supervisorMute"
            Layout.preferredWidth: 120
            text: voicePanel.muted ? "Unmute" : "Mute"
            enabled: voicePanel.phase !== "idle"
            onClicked: voicePanel.voice.mute()
        }
        ZarnithActionButton {
            objectName: "supervisorEndVoice"
            Layout.preferredWidth: 120
            danger: true
            text: "End voice"
            enabled: voicePanel.starting || voicePanel.phase !== "idle"
            onClicked: voicePanel.service.stopVoice()
        }
    }
    ZarnithActionButton {
        objectName: "supervisorBackToChat"
        Layout.alignment: Qt.AlignHCenter
        text: "Chat"
        onClicked: voicePanel.chatRequested()
    }
}
