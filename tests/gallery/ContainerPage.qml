import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// Gallery page of the containers and the text area: tab bars (literal markup in a title, a long German title
// elided in a narrow bar, hovered and keyboard-focused tabs), text areas (placeholder, plain text, rich-text
// display with links), and a side panel holding a section, a detail block and a list with its scroll bar.
Item {
    id: page

    property bool showcase: false

    implicitWidth: 960
    implicitHeight: 640

    onShowcaseChanged: {
        if (!showcase)
            return
        wideBar.itemAt(2).objectName = "hoveredSample"
        wideBar.itemAt(1).forceActiveFocus(Qt.TabFocusReason)
    }

    // Without a started core no encoding arrives: the rich-text sample shows what the encoder makes of its text.
    QtObject {
        id: sampleEncoding
        property var value: "<p style='white-space: pre-wrap;'>Rufen Sie <a href=\"sips:alice@example.org\" "
                            + "style=\"color:#4aa8ff\">sips:alice@example.org</a> an oder lesen Sie "
                            + "<a href=\"https://example.org/hilfe\" style=\"color:#4aa8ff\">https://example.org/hilfe</a></p>"
    }

    component SampleArea: TextArea {
        id: area
        Layout.fillWidth: true
        leftPadding: Utils.getSizeWithScreenRatio(15)
        rightPadding: Utils.getSizeWithScreenRatio(15)
        topPadding: Utils.getSizeWithScreenRatio(10)
        Layout.preferredHeight: 64
        wrapMode: TextEdit.Wrap
        color: DefaultStyle.main2_600
        font.pixelSize: Typography.p1.pixelSize
        placeholderTextColor: DefaultStyle.placeholders
        background: Rectangle {
            anchors.fill: parent
            radius: Utils.getSizeWithScreenRatio(15)
            color: DefaultStyle.grey_100
            border.width: area.keyboardFocus ? Utils.getSizeWithScreenRatio(3) : Utils.getSizeWithScreenRatio(1)
            border.color: area.keyboardFocus ? DefaultStyle.main2_900
                        : area.activeFocus ? DefaultStyle.main1_500_main : DefaultStyle.grey_200
        }
    }

    RowLayout {
        x: 20
        y: 20
        width: page.width - 40
        height: page.height - 40
        spacing: 24

        ColumnLayout {
            Layout.preferredWidth: 440
            Layout.fillHeight: true
            spacing: 16

            TabBar {
                id: wideBar
                objectName: "wideBar"
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(10)
                pixelSize: Typography.h4.pixelSize
                textWeight: Typography.h4.weight
                model: ["gelesen", "zugestellt", "<b>Reaktionen</b> 3"]
            }
            TabBar {
                objectName: "narrowBar"
                Layout.preferredWidth: 260
                spacing: Utils.getSizeWithScreenRatio(40)
                pixelSize: 16
                capitalization: Font.MixedCase
                model: ["Empfangsbestätigungseinstellungen", "Telefonnummer"]
            }
            SampleArea {
                objectName: "emptyArea"
                placeholderText: "Nachricht schreiben…"
                Accessible.name: "Message"
            }
            SampleArea {
                objectName: "plainArea"
                text: "Besprechung am Donnerstag um 10 Uhr im großen Konferenzraum."
                Accessible.name: "Description"
            }
            SampleArea {
                objectName: "richArea"
                displayAsRichText: true
                readOnly: true
                text: "Rufen Sie sips:alice@example.org an oder lesen Sie https://example.org/hilfe"
                encodeTextObj: sampleEncoding
                Accessible.name: "Message with links"
            }
            Item {
                Layout.fillHeight: true
            }
        }

        MainRightPanel {
            objectName: "panel"
            Layout.fillWidth: true
            Layout.fillHeight: true
            headerContentItem: Text {
                text: "Kontaktinformationen"
                font.pixelSize: Typography.h4.pixelSize
                font.weight: Typography.h4.weight
                color: DefaultStyle.main2_600
            }
            content: ColumnLayout {
                spacing: 16

                Section {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    Layout.topMargin: 16
                    content: [
                        Text {
                            text: "Alice Martin"
                            font.pixelSize: Typography.p1.pixelSize
                        },
                        Text {
                            text: "sip:alice@example.org"
                            font.pixelSize: Typography.p1.pixelSize
                            color: DefaultStyle.main2_400
                        }
                    ]
                }
                DetailLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 20
                    Layout.rightMargin: 20
                    label: "Geräte und Sicherheit"
                    icon: AppIcons.pencil
                    titleButtonAccessibleName: "Edit devices"
                    content: Text {
                        text: "Zwei vertrauenswürdige Geräte"
                        font.pixelSize: Typography.p1.pixelSize
                    }
                }
                ListView {
                    objectName: "list"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.leftMargin: 6
                    Layout.rightMargin: 6
                    clip: true
                    model: 30
                    delegate: Text {
                        required property int index
                        width: ListView.view ? ListView.view.width : 0
                        leftPadding: 14
                        rightPadding: 14
                        text: "Eintrag " + (index + 1)
                        font.pixelSize: Typography.p1.pixelSize
                        height: 24
                    }
                    Control.ScrollBar.vertical: ScrollBar {
                        policy: Control.ScrollBar.AlwaysOn
                    }
                }
            }
        }
    }
}
