import QtQuick
import QtQuick.Layouts
import SettingsCpp
import SettingsTest
import Vorlane
import VorlaneScripts

// Gallery page of the device panel and the ringtone card over the settings object of the media stand-in: virtual
// speakers and microphones with long names, a speaking microphone on the meter, the devices section of the
// settings page, the call window's panel, and the ringtone card wide and narrow.
Item {
    id: page

    property bool showcase: false
    // The picture waits for the first level of the speaking microphone and for both preview players.
    readonly property bool ready: meterLevel > 0 && playersReady
    property bool playersReady: false
    property real meterLevel: 0

    implicitWidth: panels.implicitWidth + 80
    implicitHeight: panels.implicitHeight + 80

    // The panels follow the device lists as the core finds the new cards.
    Component.onCompleted: {
        MediaTest.addPlaybackCard("Lautsprecher (Integriertes Audiogerät mit sehr langem Namen)")
        MediaTest.addPlaybackCard("Kopfhörer")
        MediaTest.addCaptureCard("USB-Headset-Mikrofon", 0.35)
        MediaTest.applyPlaybackDevice("Lautsprecher (Integriertes Audiogerät mit sehr langem Namen)")
        MediaTest.applyCaptureDevice("USB-Headset-Mikrofon")
        SettingsCpp.videoEnabled = true
        // The players of the cards are made with the settings in place, as in the application.
        panels.active = true
    }

    Connections {
        target: SettingsCpp
        function onMicVolumeChanged(volume) {
            page.meterLevel = volume
        }
    }

    component SectionTitle: Text {
        font: Typography.h4
        color: DefaultStyle.main1_700
    }

    Loader {
        id: panels
        x: 40
        y: 40
        active: false
        sourceComponent: content
        // Applied behind the panels' opening, which reads the gains of the core.
        onLoaded: {
            SettingsCpp.lSetPlaybackGain(0.7)
            SettingsCpp.lSetCaptureGain(0.8)
        }
    }
    Component {
        id: content

        RowLayout {
            readonly property bool playersReady: wideCard.playerReady && narrowCard.playerReady
            onPlayersReadyChanged: page.playersReady = playersReady // qmllint disable unqualified

            spacing: 50

            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 420
                spacing: 10

                SectionTitle {
                    text: "Devices (settings page)"
                }
                MultimediaSettings {
                    Layout.fillWidth: true
                    ringerDevicesVisible: true
                    backgroundVisible: false
                    spacing: Utils.getSizeWithScreenRatio(20)
                }
            }
            Rectangle {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 420
                Layout.preferredHeight: callPanel.implicitHeight + 60
                color: DefaultStyle.grey_100

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 10

                    SectionTitle {
                        text: "Call window panel"
                    }
                    MultimediaSettings {
                        id: callPanel
                        Layout.fillWidth: true
                        forceUpdatingDeviceWithoutSaving: true
                    }
                }
            }
            // A positioner: the two cards keep their own heights.
            Column {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 700
                spacing: 30

                SectionTitle {
                    text: "Ringtone card"
                }
                RingtoneSetting {
                    id: wideCard
                    width: 700
                    settings: SettingsCpp
                }
                RingtoneSetting {
                    id: narrowCard
                    width: 440
                    settings: SettingsCpp
                }
            }
        }
    }
}
