import QtQuick
import QtQuick.Layouts
import CustomControls
import Vorlane
import VorlaneScripts

// Gallery page of the controls that choose values: combo boxes over strings, objects with images and flags and a
// list model, one of them open; check boxes, radio buttons and the security cards; switches and sliders; each in
// its states, with long German texts.
Item {
    id: page

    // Set by the gallery for pictures: forces the keyboard frames and opens a combo box.
    property bool showcase: false

    readonly property var ringtones: ["Klassisch", "Benachrichtigungston für eingehende Gruppenanrufe",
        "Glocke", "Marimba", "Ohne Ton"]
    readonly property var devices: [
        { text: "Lautsprecher (Integriertes Audiogerät)", img: AppIcons.speaker },
        { text: "Kopfhörer mit Mikrofon", img: AppIcons.microphone },
    ]
    readonly property var countries: [
        { name: "Deutschland (+49)", flag: "🇩🇪" },
        { name: "France (+33)", flag: "🇫🇷" },
        { name: "Österreich (+43)", flag: "🇦🇹" },
    ]

    onShowcaseChanged: {
        if (showcase)
            openCombo.popup.open()
    }

    implicitWidth: content.implicitWidth + 80
    implicitHeight: content.implicitHeight + 80

    component SectionTitle: Text {
        font: Typography.h4
        color: DefaultStyle.main1_700
    }
    component Caption: Text {
        font: Typography.p1s
        color: DefaultStyle.main2_500_main
    }

    readonly property VariantList zones: VariantList {
        model: ["Europe/Berlin", "Europe/Paris", "America/Montreal", "Asia/Kolkata"]
    }

    RowLayout {
        id: content
        x: 40
        y: 40
        spacing: 50

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 10

            SectionTitle {
                text: "Combo boxes"
            }
            Caption {
                text: "strings, open"
            }
            ComboBox {
                id: openCombo
                Layout.preferredWidth: 320
                Layout.preferredHeight: 49
                model: page.ringtones
                currentIndex: 1
                showSelectedCheck: true
                oneLine: true
                maximumPopupHeight: 200
                accessibleLabel: "Klingelton"
            }
            // Room for the open list.
            Item {
                Layout.preferredHeight: 200
            }
            Caption {
                text: "objects with images"
            }
            ComboBox {
                Layout.preferredWidth: 320
                Layout.preferredHeight: 49
                model: page.devices
                accessibleLabel: "Lautsprecher"
            }
            Caption {
                text: "flags, keyboard focus"
            }
            ComboBox {
                Layout.preferredWidth: 320
                Layout.preferredHeight: 49
                model: page.countries
                textRole: "name"
                flagRole: "flag"
                keyboardFocus: page.showcase || FocusHelper.keyboardFocus
                accessibleLabel: "Ländervorwahl"
            }
            Caption {
                text: "list model, hovered"
            }
            ComboBox {
                objectName: "hoveredSample"
                Layout.preferredWidth: 320
                Layout.preferredHeight: 49
                model: page.zones
                currentIndex: 0
                accessibleLabel: "Zeitzone"
            }
            Caption {
                text: "disabled"
            }
            ComboBox {
                Layout.preferredWidth: 320
                Layout.preferredHeight: 49
                model: page.devices
                enabled: false
                accessibleLabel: "Mikrofon"
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 10

            SectionTitle {
                text: "Check boxes"
            }
            GridLayout {
                columns: 5
                columnSpacing: 18
                rowSpacing: 4
                Repeater {
                    model: ["rest", "checked", "hovered", "keyboard focus", "disabled"]
                    delegate: Caption {
                        required property string modelData
                        text: modelData
                    }
                }
                CheckBox {
                    Accessible.name: "Nicht mehr anzeigen"
                }
                CheckBox {
                    checked: true
                    Accessible.name: "Nutzungsbedingungen akzeptieren"
                }
                CheckBox {
                    objectName: "hoveredSample"
                    Accessible.name: "Datenschutzrichtlinie akzeptieren"
                }
                CheckBox {
                    keyboardFocus: page.showcase || FocusHelper.keyboardFocus
                    Accessible.name: "Erinnerung"
                }
                CheckBox {
                    checked: true
                    enabled: false
                }
            }
            RowLayout {
                spacing: 6
                CheckBox {
                    id: termsBox
                    Accessible.name: termsLabel.text
                }
                Text {
                    id: termsLabel
                    Layout.maximumWidth: 420
                    text: "Ich akzeptiere die Nutzungsbedingungen und die Datenschutzrichtlinie des Dienstanbieters"
                    font: Typography.p1
                    wrapMode: Text.Wrap
                    MouseArea {
                        anchors.fill: parent
                        onClicked: termsBox.toggle()
                    }
                }
            }

            SectionTitle {
                text: "Radio buttons"
            }
            ColumnLayout {
                spacing: 6
                RadioButton {
                    color: DefaultStyle.main1_500_main
                    checked: true
                    spacing: Utils.getSizeWithScreenRatio(8)
                    text: "Raster"
                }
                RadioButton {
                    objectName: "hoveredSample"
                    color: DefaultStyle.main1_500_main
                    spacing: Utils.getSizeWithScreenRatio(8)
                    text: "Aktiver Sprecher"
                }
                RadioButton {
                    color: DefaultStyle.danger_500_main
                    spacing: Utils.getSizeWithScreenRatio(8)
                    indicatorSize: Utils.getSizeWithScreenRatio(20)
                    text: "Nur Audio, ohne Video für alle Teilnehmer der Besprechung"
                }
                RadioButton {
                    color: DefaultStyle.main1_500_main
                    spacing: Utils.getSizeWithScreenRatio(8)
                    enabled: false
                    text: "Deaktiviert"
                }
            }

            SectionTitle {
                text: "Security modes"
            }
            RowLayout {
                spacing: 16
                SecurityRadioButton {
                    title: "Ende-zu-Ende-Verschlüsselung"
                    contentText: "Dieser Modus garantiert die Vertraulichkeit all Ihrer Kommunikation. Unsere Ende-zu-Ende-Verschlüsselung sorgt für maximale Sicherheit."
                    imgUrl: AppIcons.chiffrement
                    color: DefaultStyle.info_500_main
                    checked: true
                    Accessible.name: title
                }
                SecurityRadioButton {
                    title: "Interoperabel"
                    contentText: "Dieser Modus bietet Ihnen alle Funktionen und bleibt mit jedem anderen SIP-Dienst kompatibel."
                    imgUrl: AppIcons.interoperable
                    color: DefaultStyle.main1_500_main
                    keyboardFocus: page.showcase || FocusHelper.keyboardFocus
                    Accessible.name: title
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 10

            SectionTitle {
                text: "Switches"
            }
            Switch {
                text: "Aus"
            }
            Switch {
                text: "Ein"
                checked: true
            }
            Switch {
                objectName: "hoveredSample"
                text: "Hover"
            }
            Switch {
                text: "Tastaturfokus"
                checked: true
                keyboardFocus: page.showcase || FocusHelper.keyboardFocus
            }
            Switch {
                text: "Deaktiviert"
                enabled: false
                checked: true
            }
            Switch {
                Layout.maximumWidth: 360
                text: "Einladungen automatisch an alle Besprechungsteilnehmer versenden"
            }

            SectionTitle {
                text: "Sliders"
            }
            Caption {
                text: "empty, half, full"
            }
            Slider {
                Layout.preferredWidth: 300
                value: 0
                Accessible.name: "Lautsprecher Lautstärke"
            }
            Slider {
                Layout.preferredWidth: 300
                value: 0.5
                Accessible.name: "Mikrofon Lautstärke"
            }
            Slider {
                Layout.preferredWidth: 300
                value: 1
                Accessible.name: "Klingelton Lautstärke"
            }
            Caption {
                text: "hovered, keyboard focus, disabled"
            }
            Slider {
                objectName: "hoveredSample"
                Layout.preferredWidth: 300
                value: 0.15
                Accessible.name: "Hover"
            }
            Slider {
                Layout.preferredWidth: 300
                value: 0.7
                keyboardFocus: page.showcase || FocusHelper.keyboardFocus
                Accessible.name: "Tastaturfokus"
            }
            Slider {
                Layout.preferredWidth: 300
                value: 0.4
                enabled: false
                Accessible.name: "Deaktiviert"
            }
        }
    }
}
