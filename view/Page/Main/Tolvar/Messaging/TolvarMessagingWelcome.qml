pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The card of the team chat and SMS page while no conversation is open: the mark and what to do first.
Rectangle {
    id: welcome

    property bool sms: false

    objectName: "tolvarWelcome"
    height: emptyContent.implicitHeight + 72
    color: BusinessPalette.slate_29
    border.color: BusinessPalette.slate_94
    radius: 22

    ColumnLayout {
        id: emptyContent
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 36
        spacing: 18

        Image {
            objectName: "tolvarMessagingLogo"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 130
            Layout.preferredHeight: 75
            source: "image://internal/zarnith-app-icon.svg"
            sourceSize.width: 260
            sourceSize.height: 150
            fillMode: Image.PreserveAspectFit
        }
        Basic.Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: welcome.sms ? "Business texting, connected." : "A place for your team."
            font.pixelSize: 25
            font.weight: Font.DemiBold
            color: BusinessPalette.navy_804
            wrapMode: Text.WordWrap
        }
        Basic.Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: welcome.sms ? "Choose a conversation or start a new text message."
                           : "Choose a conversation or connect with a teammate."
            font.pixelSize: 15
            color: BusinessPalette.slate_584
            wrapMode: Text.WordWrap
        }
    }
}
