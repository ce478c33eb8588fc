import QtQuick
import QtQuick.Layouts
import CustomControls
import Vorlane
import VorlaneScripts

// Gallery page of the settings rows and the progress and decoration controls: switches and combo boxes bound to
// a draft, the settings menu in its states, progress bars and rings, the busy indicator, the media bar idle,
// playing and recording, unread badges, a gradient-bordered card and a rounded pane; long German texts.
Item {
    id: page

    // Set by the gallery for pictures: forces the keyboard and hover marks and runs the media bars.
    property bool showcase: false

    // The draft the rows edit, as a settings page's owner.
    readonly property QtObject draft: QtObject {
        property bool autoAnswer: true
        property bool recordCalls: false
        property bool ipv6: true
        property var layout: page.layouts[1]
        property var speaker: page.speakers[0]
    }
    readonly property var layouts: [{ id: 0, text: "Raster" }, { id: 1, text: "Aktiver Sprecher" },
        { id: 2, text: "Nur Audio" }]
    readonly property var speakers: [{ id: "a", text: "Lautsprecher (Integriertes Audiogerät mit sehr langem Namen)" },
        { id: "b", text: "Kopfhörer" }]

    onShowcaseChanged: {
        if (showcase) {
            playing.resume()
            recordingBar.start()
        } else {
            playing.stop()
            recordingBar.stop()
        }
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

    RowLayout {
        id: content
        x: 40
        y: 40
        spacing: 50

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 420
            spacing: 10

            SectionTitle {
                text: "Settings rows"
            }
            SwitchSetting {
                Layout.fillWidth: true
                titleText: "Automatische Annahme"
                subTitleText: "Eingehende Anrufe werden nach einer kurzen Verzögerung automatisch angenommen"
                propertyName: "autoAnswer"
                propertyOwner: page.draft
            }
            SwitchSetting {
                Layout.fillWidth: true
                titleText: "Anrufe automatisch aufzeichnen"
                propertyName: "recordCalls"
                propertyOwner: page.draft
                switchButton.keyboardFocus: page.showcase || switchButton.FocusHelper.keyboardFocus
            }
            SwitchSetting {
                Layout.fillWidth: true
                titleText: "IPv6 verwenden"
                subTitleText: "Deaktiviert: nur der Schalter"
                propertyName: "ipv6"
                propertyOwner: page.draft
                enabled: false
            }
            Caption {
                text: "combo boxes bound to the draft"
            }
            ComboSetting {
                Layout.fillWidth: true
                entries: page.layouts
                textRole: "text"
                propertyName: "layout"
                propertyOwner: page.draft
                accessibleLabel: "Standardlayout"
            }
            ComboSetting {
                Layout.fillWidth: true
                entries: page.speakers
                textRole: "text"
                oneLine: true
                propertyName: "speaker"
                propertyOwner: page.draft
                accessibleLabel: "Lautsprecher"
            }

            SectionTitle {
                text: "Settings menu"
            }
            Caption {
                text: "selected, hovered, keyboard focus, rest; a hidden entry between"
            }
            Column {
                Layout.preferredWidth: 300
                SettingsMenuItem {
                    titleText: "Anrufe"
                    isSelected: true
                }
                SettingsMenuItem {
                    titleText: "Unterhaltungen"
                    hovered: page.showcase || mouseArea.containsMouse
                }
                SettingsMenuItem {
                    titleText: "Besprechungen"
                    visible: false
                    enabled: visible
                }
                SettingsMenuItem {
                    titleText: "Netzwerk und erweiterte Einstellungen für Administratoren"
                    keyboardOtherFocus: page.showcase || FocusHelper.keyboardFocus || FocusHelper.otherFocus
                }
                SettingsMenuItem {
                    titleText: "Sicherheit"
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 10

            SectionTitle {
                text: "Progress"
            }
            Caption {
                text: "0, 2, 50 and 100 percent"
            }
            Repeater {
                model: [0, 0.02, 0.5, 1]
                delegate: ProgressBar {
                    required property real modelData
                    Layout.preferredWidth: 300
                    value: modelData
                }
            }
            Caption {
                text: "rings: 0, 33.5, 50, 100; busy indicators"
            }
            RowLayout {
                spacing: 16
                Repeater {
                    model: [0, 33.5, 50, 100]
                    delegate: RoundProgressBar {
                        required property real modelData
                        Layout.preferredWidth: 50
                        Layout.preferredHeight: 50
                        value: modelData
                    }
                }
                BusyIndicator {
                }
                BusyIndicator {
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 24
                    indicatorColor: DefaultStyle.danger_500_main
                }
            }

            SectionTitle {
                text: "Voice messages"
            }
            Caption {
                text: "idle, playing at a third, recording"
            }
            MediaProgressBar {
                Layout.preferredWidth: 300
                progressDuration: 65500
            }
            MediaProgressBar {
                id: playing
                Layout.preferredWidth: 300
                progressDuration: 200000
                progressPosition: 65500
            }
            MediaProgressBar {
                id: recordingBar
                Layout.preferredWidth: 300
                recording: true
                progressDuration: 12000
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 10

            SectionTitle {
                text: "Badges"
            }
            Caption {
                text: "3, 99, 100 and more"
            }
            RowLayout {
                spacing: 16
                UnreadNotification {
                    unread: 3
                    // The walk starts before the first control of the page.
                    focus: false
                    badgeType: "Anrufe"
                }
                UnreadNotification {
                    unread: 99
                    focus: false
                    badgeType: "Unterhaltungen"
                }
                UnreadNotification {
                    unread: 1200
                    focus: false
                }
            }

            SectionTitle {
                text: "Panes"
            }
            Caption {
                text: "gradient border, rounded pane on grey"
            }
            GradientRectangle {
                Layout.preferredWidth: 300
                Layout.preferredHeight: 90
                radius: 15
                borderWidth: 3
                borderGradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop {
                        position: 0.0
                        color: DefaultStyle.main1_300
                    }
                    GradientStop {
                        position: 1.0
                        color: DefaultStyle.main1_500_main
                    }
                }
                Text {
                    anchors.centerIn: parent
                    text: "Kontaktkarte"
                    font: Typography.p1
                }
            }
            Rectangle {
                Layout.preferredWidth: 300
                Layout.preferredHeight: 130
                color: DefaultStyle.grey_100
                RoundedPane {
                    anchors.fill: parent
                    anchors.margins: 15
                    contentItem: Text {
                        text: "Anrufstatistiken: Audio-Codec Opus, 48 kHz, Paketverlust 0,2 %"
                        font: Typography.p1
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }
}
