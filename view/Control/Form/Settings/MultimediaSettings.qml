import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import SettingsCpp
import Vorlane
import VorlaneScripts

// The ringer, speaker, microphone and camera choices with the two gains and a live microphone meter. With a call
// (or forced, in the waiting room) every choice goes to the running core at once; otherwise it stays a pending
// change of the settings until the page saves.
ColumnLayout {
    id: mainItem

    property var call: null
    property bool forceUpdatingDeviceWithoutSaving: false
    property alias speakerVolume: speakerVolume.value
    property string speakerDevice: outputAudioDeviceCBox.currentText
    property alias micVolume: microVolume.value
    property string microDevice: inputAudioDeviceCBox.currentText
    property bool ringerDevicesVisible: false
    property bool backgroundVisible: true

    // Read at each user action, so a call given later counts.
    function liveMode() {
        return mainItem.call !== null && mainItem.call !== undefined || mainItem.forceUpdatingDeviceWithoutSaving
    }

    spacing: Utils.getSizeWithScreenRatio(40)

    component SectionHeader: RowLayout {
        property alias iconSource: headerIcon.imageSource
        property alias title: headerTitle.text
        property alias titleColor: headerTitle.color

        spacing: Utils.getSizeWithScreenRatio(8)
        EffectImage {
            id: headerIcon
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
            imageWidth: Utils.getSizeWithScreenRatio(24)
            imageHeight: Utils.getSizeWithScreenRatio(24)
            colorizationColor: DefaultStyle.main1_500_main
        }
        Text {
            id: headerTitle
            Layout.fillWidth: true
            // Set, so that it follows the reading direction.
            horizontalAlignment: Text.AlignLeft
            font: Typography.p2l
        }
    }
    component DeviceComboBox: ComboSetting {
        id: deviceBox
        property string sectionTitle
        readonly property bool empty: count === 0

        Layout.fillWidth: true
        // A machine without such a device says so instead of an empty box.
        enabled: !empty
        //: "No device found"
        textFormatter: value => deviceBox.empty ? qsTr("multimedia_settings_no_device") : value
        Layout.preferredWidth: parent.width
        Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
        oneLine: true
        propertyOwner: SettingsCpp
        //: %1 is the section's title
        accessibleLabel: qsTr("choose_something_accessible_name").arg(sectionTitle)
    }
    component GainSlider: Slider {
        property string sectionTitle
        // Without a device the gain cannot be read (it reads 0) and is not stored when moved: the slider rests at
        // full scale, the gain a device starts with, and takes no input.
        property bool deviceMissing: false
        property real gain

        Layout.fillWidth: true
        enabled: !deviceMissing
        value: deviceMissing && gain === 0 ? to : gain
        from: 0.0
        to: 1.0
        //: %1 is the device's title
        Accessible.name: qsTr("device_volume_accessible_name").arg(sectionTitle)
    }

    RoundedPane {
        id: pane
        objectName: "multimediaPane"

        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: true
        background.visible: mainItem.backgroundVisible
        topPadding: mainItem.backgroundVisible ? Utils.getSizeWithScreenRatio(25) : 0
        bottomPadding: mainItem.backgroundVisible ? Utils.getSizeWithScreenRatio(25) : 0
        leftPadding: mainItem.backgroundVisible ? Utils.getSizeWithScreenRatio(25) : 0
        rightPadding: mainItem.backgroundVisible ? Utils.getSizeWithScreenRatio(25) : 0
        height: cardContent.implicitHeight + topPadding + bottomPadding

        // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
        // assignment immediate.
        contentItem: cardContent
        readonly property ColumnLayout cardContent: ColumnLayout {
            spacing: mainItem.spacing

            // The microphone test runs while the sections are shown: taken when they appear, released when they
            // are hidden (a page kept behind another tab) or go.
            property bool microphoneTested: false
            function testMicrophone(on: bool) {
                if (on === microphoneTested)
                    return
                microphoneTested = on
                audioTestSliderTimer.running = on
                if (on)
                    SettingsCpp.accessCallSettings()
                else
                    SettingsCpp.closeCallSettings()
            }
            onVisibleChanged: testMicrophone(visible)
            Component.onCompleted: testMicrophone(visible)
            Component.onDestruction: testMicrophone(false)

            ColumnLayout {
                objectName: "ringerSection"
                spacing: Utils.getSizeWithScreenRatio(12)
                visible: mainItem.ringerDevicesVisible

                SectionHeader {
                    iconSource: AppIcons.bellRinger
                    title: qsTr("multimedia_settings_ringer_title")
                    titleColor: DefaultStyle.main2_600
                }
                DeviceComboBox {
                    objectName: "ringerDeviceCBox"
                    Layout.topMargin: Utils.getSizeWithScreenRatio(12)
                    sectionTitle: qsTr("multimedia_settings_ringer_title")
                    entries: SettingsCpp.ringerDevices
                    propertyName: "ringerDevice"
                    textRole: "display_name"
                }
                Item {
                    Layout.fillHeight: true
                }
            }
            ColumnLayout {
                objectName: "speakerSection"
                spacing: Utils.getSizeWithScreenRatio(12)

                SectionHeader {
                    iconSource: AppIcons.speaker
                    title: qsTr("multimedia_settings_speaker_title")
                }
                DeviceComboBox {
                    id: outputAudioDeviceCBox
                    objectName: "outputAudioDeviceCBox"
                    sectionTitle: qsTr("multimedia_settings_speaker_title")
                    entries: SettingsCpp.playbackDevices
                    propertyName: "playbackDevice"
                    textRole: "display_name"
                    onChoosing: value => {
                        if (mainItem.liveMode())
                            SettingsCpp.lSetPlaybackDevice(value)
                    }
                }
                GainSlider {
                    id: speakerVolume
                    objectName: "speakerVolume"
                    sectionTitle: qsTr("multimedia_settings_speaker_title")
                    deviceMissing: outputAudioDeviceCBox.empty
                    gain: SettingsCpp.playbackGain
                    onMoved: {
                        if (mainItem.liveMode())
                            SettingsCpp.lSetPlaybackGain(value)
                        else
                            SettingsCpp.playbackGain = value
                    }
                }
            }
            ColumnLayout {
                objectName: "microphoneSection"
                spacing: Utils.getSizeWithScreenRatio(12)

                SectionHeader {
                    iconSource: AppIcons.microphone
                    title: qsTr("multimedia_settings_microphone_title")
                }
                DeviceComboBox {
                    id: inputAudioDeviceCBox
                    objectName: "inputAudioDeviceCBox"
                    sectionTitle: qsTr("multimedia_settings_microphone_title")
                    entries: SettingsCpp.captureDevices
                    propertyName: "captureDevice"
                    textRole: "display_name"
                    onChoosing: value => {
                        if (mainItem.liveMode())
                            SettingsCpp.lSetCaptureDevice(value)
                    }
                }
                GainSlider {
                    id: microVolume
                    objectName: "microVolume"
                    sectionTitle: qsTr("multimedia_settings_microphone_title")
                    deviceMissing: inputAudioDeviceCBox.empty
                    gain: SettingsCpp.captureGain
                    onMoved: {
                        if (mainItem.liveMode())
                            SettingsCpp.lSetCaptureGain(value)
                        else
                            SettingsCpp.captureGain = value
                    }
                }
                Timer {
                    id: audioTestSliderTimer
                    objectName: "audioTestSliderTimer"
                    interval: 50
                    repeat: true
                    running: false
                    onTriggered: SettingsCpp.updateMicVolume()
                }
                Control.Slider {
                    id: audioTestSlider
                    objectName: "audioTestSlider"

                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(10)
                    enabled: false
                    from: 0.0
                    to: 1.0
                    Accessible.ignored: true
                    handle: Item {
                        visible: false
                    }
                    background: Rectangle {
                        x: audioTestSlider.leftPadding
                        y: audioTestSlider.topPadding + audioTestSlider.availableHeight / 2 - height / 2
                        implicitWidth: Utils.getSizeWithScreenRatio(200)
                        implicitHeight: Utils.getSizeWithScreenRatio(10)
                        width: audioTestSlider.availableWidth
                        height: implicitHeight
                        radius: Utils.getSizeWithScreenRatio(2)
                        color: DefaultStyle.grey_850

                        Rectangle {
                            objectName: "levelFill"
                            x: audioTestSlider.mirrored ? parent.width - width : 0
                            width: audioTestSlider.position * parent.width
                            height: parent.height
                            radius: Utils.getSizeWithScreenRatio(2)
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop {
                                    position: 0.0
                                    color: DefaultStyle.vue_meter_light_green
                                }
                                GradientStop {
                                    position: 1.0
                                    color: DefaultStyle.vue_meter_dark_green
                                }
                            }
                        }
                    }
                }
            }
            ColumnLayout {
                objectName: "cameraSection"
                spacing: Utils.getSizeWithScreenRatio(12)
                visible: SettingsCpp.videoEnabled

                SectionHeader {
                    iconSource: AppIcons.videoCamera
                    title: qsTr("multimedia_settings_camera_title")
                }
                DeviceComboBox {
                    id: videoDevicesCbox
                    objectName: "videoDevicesCbox"
                    sectionTitle: qsTr("multimedia_settings_camera_title")
                    entries: SettingsCpp.videoDevices
                    propertyName: "videoDevice"
                    textFormatter: value => Utils.deviceDisplayName(value)
                    onChoosing: value => {
                        if (mainItem.liveMode())
                            SettingsCpp.lSetVideoDevice(value)
                    }
                }
            }
            Connections {
                target: SettingsCpp
                function onMicVolumeChanged(volume) {
                    audioTestSlider.value = volume
                }
            }
        }
    }
    Item {
        Layout.fillHeight: true
    }
}
