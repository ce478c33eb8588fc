pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts
import ConstantsCpp

// The "Advanced parameters" family: auto start, remote provisioning, media encryption, audio and video codecs with
// the installation of downloadable ones, and the frame-rate display. Settings and codec choices are written by
// Save; provisioning and codec installation act at once.
AbstractSettingsLayout {
    id: mainItem

    property PayloadTypeProxy videoCodecs: null
    property PayloadTypeProxy downloadableCodecs: null

    // Offers the codec's download; `switchItem` goes back off unless it ends installed.
    function installCodec(codec, switchItem) {
        const off = () => {
            if (switchItem)
                switchItem.checked = false
        }
        Utils.openCodecOnlineInstallerDialog(mainItem, codec, off, () => {
                                                 if (mainItem.videoCodecs)
                                                     mainItem.videoCodecs.reload()
                                                 if (mainItem.downloadableCodecs)
                                                     mainItem.downloadableCodecs.reload()
                                             }, off)
    }

    function applyRemoteProvisioning(url) {
        if (UtilsCpp.isValidURL(url))
            UtilsCpp.useFetchConfig(url)
        else
            //: "Error", "Invalid url format"
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                          qsTr("settings_advanced_invalid_url_message"), false)
    }

    width: parent ? parent.width : 0
    contentModel: [
        //: "System"
        { title: qsTr("settings_system_title"), subTitle: "", contentComponent: systemComponent },
        //: "Remote provisioning"
        { title: qsTr("settings_remote_provisioning_title"), subTitle: "", contentComponent: provisioningComponent,
            hideTopSeparator: true },
        //: "Security / Encryption"
        { title: qsTr("settings_security_title"), subTitle: "", contentComponent: encryptionComponent },
        //: "Audio codecs"
        { title: qsTr("settings_advanced_audio_codecs_title"), subTitle: "", contentComponent: audioCodecsComponent },
        //: "Video codecs"
        { title: qsTr("settings_advanced_video_codecs_title"), subTitle: "", contentComponent: videoCodecsComponent },
        { title: "", subTitle: "", contentComponent: fpsComponent }
    ]
    onSave: SettingsCpp.save()
    onUndo: SettingsCpp.undo()

    // A codec's switch: the change marks the settings unsaved and is committed by the next successful save.
    component CodecSwitch: SwitchSetting {
        id: codecRow
        required property var modelData
        property bool showDescription: false
        width: ListView.view ? ListView.view.width : 0
        height: Utils.getSizeWithScreenRatio(32)
        titleText: Utils.capitalizeFirstLetter(modelData.core.mimeType)
        subTitleText: showDescription ? modelData.core.encoderDescription : modelData.core.clockRate + " Hz"
        propertyName: "enabled"
        propertyOwnerGui: modelData

        Connections {
            target: codecRow.modelData.core
            function onChanged() {
                SettingsCpp.isSaved = false
            }
        }
        Connections {
            target: SettingsCpp
            function onIsSavedChanged() {
                if (SettingsCpp.isSaved)
                    codecRow.modelData.core.save()
            }
        }
    }

    // As tall as its rows, inside a layout or as a section's content.
    component CodecList: ListView {
        implicitHeight: contentHeight
        Layout.fillWidth: true
        Layout.preferredHeight: contentHeight
        interactive: false
        spacing: Utils.getSizeWithScreenRatio(20)
    }

    Component {
        id: systemComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(40)
            SwitchSetting {
                objectName: "autoStartSwitch"
                Layout.fillWidth: true
                //: "Auto start %1"
                titleText: qsTr("settings_advanced_auto_start_title").arg(ConstantsCpp.ApplicationName)
                propertyName: "autoStart"
                propertyOwner: SettingsCpp
            }
        }
    }
    Component {
        id: provisioningComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(6)
            DecoratedTextField {
                id: provisioningField
                objectName: "provisioningField"
                Layout.fillWidth: true
                //: "Remote provisioning URL"
                title: qsTr("settings_advanced_remote_provisioning_url")
            }
            SmallButton {
                objectName: "provisioningButton"
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: Utils.getSizeWithScreenRatio(-20)
                style: ButtonStyle.tertiary
                //: "Download and apply"
                text: qsTr("settings_advanced_download_apply_remote_provisioning")
                //: "Download and apply remote provisioning"
                Accessible.name: qsTr("download_apply_remote_provisioning_accessible_name")
                onClicked: mainItem.applyRemoteProvisioning(provisioningField.text)
            }
        }
    }
    Component {
        id: encryptionComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(5)
                Text {
                    Layout.fillWidth: true
                    //: "Media encryption"
                    text: qsTr("settings_advanced_media_encryption_title")
                    font.pixelSize: Typography.p2l.pixelSize
                    font.weight: Typography.p2l.weight
                    horizontalAlignment: Text.AlignLeft
                }
                ComboSetting {
                    objectName: "mediaEncryptionCombo"
                    Layout.fillWidth: true
                    Layout.preferredWidth: parent.width
                    entries: SettingsCpp.mediaEncryptions
                    textRole: "display_name"
                    propertyName: "mediaEncryption"
                    propertyOwner: SettingsCpp
                    Accessible.name: qsTr("settings_advanced_media_encryption_title")
                }
            }
            SwitchSetting {
                objectName: "mediaEncryptionMandatorySwitch"
                Layout.fillWidth: true
                //: "Mandatory media encryption"
                titleText: qsTr("settings_advanced_media_encryption_mandatory_title")
                propertyName: "mediaEncryptionMandatory"
                propertyOwner: SettingsCpp
            }
        }
    }
    Component {
        id: audioCodecsComponent
        CodecList {
            objectName: "audioCodecList"
            model: PayloadTypeProxy {
                filterType: PayloadTypeProxy.Audio | PayloadTypeProxy.NotDownloadable
            }
            delegate: CodecSwitch {}
        }
    }
    Component {
        id: videoCodecsComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            CodecList {
                objectName: "videoCodecList"
                model: PayloadTypeProxy {
                    id: videoProxy
                    filterType: PayloadTypeProxy.Video | PayloadTypeProxy.NotDownloadable
                    Component.onCompleted: mainItem.videoCodecs = videoProxy
                }
                delegate: CodecSwitch {
                    showDescription: true
                }
            }
            CodecList {
                objectName: "downloadableCodecList"
                model: PayloadTypeProxy {
                    id: downloadableProxy
                    filterType: PayloadTypeProxy.Video | PayloadTypeProxy.Downloadable
                    Component.onCompleted: mainItem.downloadableCodecs = downloadableProxy
                }
                delegate: SwitchSetting {
                    id: downloadableRow
                    required property var modelData
                    width: ListView.view ? ListView.view.width : 0
                    height: Utils.getSizeWithScreenRatio(32)
                    titleText: Utils.capitalizeFirstLetter(modelData.core.mimeType)
                    subTitleText: modelData.core.encoderDescription
                    onToggled: {
                        if (checked)
                            mainItem.installCodec(modelData.core, downloadableRow)
                    }
                }
            }
        }
    }
    Component {
        id: fpsComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(40)
            SwitchSetting {
                objectName: "hideFpsSwitch"
                Layout.fillWidth: true
                //: "Hide FPS"
                titleText: qsTr("settings_advanced_hide_fps_title")
                propertyName: "hideFps"
                propertyOwner: SettingsCpp
            }
        }
    }
}
