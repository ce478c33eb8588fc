import QtQuick
import QtQuick.Layouts
import SettingsCpp
import Vorlane
import VorlaneScripts

// The "Calls" family: the switches that shape calls, the command run on an incoming call, the ringtone, and the
// audio and video devices. Every control edits SettingsCpp; Save writes it to the configuration.
AbstractSettingsLayout {
    id: mainItem

    width: parent ? parent.width : 0
    contentModel: [
        { title: "", subTitle: "", contentComponent: generalParametersComponent },
        {
            //: "Devices"
            title: qsTr("settings_call_devices_title"),
            //: "You can change the audio output devices, microphone, and camera."
            subTitle: qsTr("settings_call_devices_subtitle"),
            contentComponent: multiMediaParametersComponent
        }
    ]
    onSave: SettingsCpp.save()
    onUndo: SettingsCpp.undo()

    Component {
        id: generalParametersComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            SwitchSetting {
                objectName: "echoCancellerSwitch"
                //: "Echo canceller"
                titleText: qsTr("settings_calls_echo_canceller_title")
                //: "Prevents echo from being heard by your correspondent"
                subTitleText: qsTr("settings_calls_echo_canceller_subtitle")
                propertyName: "echoCancellationEnabled"
                propertyOwner: SettingsCpp
            }
            SwitchSetting {
                objectName: "noiseSuppressionSwitch"
                //: "Noise suppression"
                titleText: qsTr("settings_calls_noise_suppressor_title")
                //: "Cleans up unwanted background noise"
                subTitleText: qsTr("settings_calls_noise_suppressor_subtitle")
                propertyName: "noiseSuppressionEnabled"
                propertyOwner: SettingsCpp
            }
            SwitchSetting {
                objectName: "autoRecordSwitch"
                Layout.fillWidth: true
                visible: !SettingsCpp.disableCallRecordings
                //: "Enable automatic call recording"
                titleText: qsTr("settings_calls_auto_record_title")
                propertyName: "automaticallyRecordCallsEnabled"
                propertyOwner: SettingsCpp
            }
            SwitchSetting {
                objectName: "autoAnswerSwitch"
                Layout.fillWidth: true
                //: "Automatically answer incoming calls"
                titleText: qsTr("settings_calls_auto_answer_title")
                //: "Incoming calls will be answered automatically"
                subTitleText: qsTr("settings_calls_auto_answer_subtitle")
                propertyName: "autoAnswerEnabled"
                propertyOwner: SettingsCpp
            }
            SwitchSetting {
                objectName: "backgroundCallViewSwitch"
                Layout.fillWidth: true
                //: "Keep the call view in background"
                titleText: qsTr("settings_calls_call_view_in_background_title")
                //: "The call window will not be brought to the foreground"
                subTitleText: qsTr("settings_calls_call_view_in_background_subtitle")
                propertyName: "keepCallViewInBackground"
                propertyOwner: SettingsCpp
            }
            SwitchSetting {
                objectName: "tonesSwitch"
                //: "Tones"
                titleText: qsTr("settings_call_enable_tones_title")
                //: "Enable tones"
                subTitleText: qsTr("settings_call_enable_tones_subtitle")
                propertyName: "callToneIndicationsEnabled"
                propertyOwner: SettingsCpp
            }
            DecoratedTextField {
                objectName: "commandLineField"
                Layout.fillWidth: true
                visible: !SettingsCpp.disableCommandLine
                //: "Command Line to run upon incoming call"
                title: qsTr("settings_calls_command_line_title")
                placeHolder: qsTr("settings_calls_command_line_title_place_holder")
                useTitleAsPlaceHolder: false
                propertyName: "commandLine"
                propertyOwner: SettingsCpp
                toValidate: true
            }
            RingtoneSetting {
                objectName: "ringtoneSetting"
                Layout.fillWidth: true
                settings: SettingsCpp
            }
        }
    }
    Component {
        id: multiMediaParametersComponent
        MultimediaSettings {
            objectName: "multimediaSettings"
            ringerDevicesVisible: true
            backgroundVisible: false
            spacing: Utils.getSizeWithScreenRatio(20)
        }
    }
}
