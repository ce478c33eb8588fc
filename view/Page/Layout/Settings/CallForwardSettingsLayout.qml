pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import SettingsCpp
import Vorlane
import VorlaneScripts

// The "Call forward" family: whether incoming calls are forwarded, to the voicemail or to an address. The controls
// edit a draft; Save writes it into the settings, so nothing changes before then.
AbstractSettingsLayout {
    id: mainItem

    readonly property alias draft: draft

    width: parent ? parent.width : 0
    contentModel: [{ title: "", subTitle: "", contentComponent: forwardComponent }]
    onSave: {
        if (!draft.valid) {
            //: "A number or SIP address is mandatory"
            Navigation.showInformation("", qsTr("settings_call_forward_address_cannot_be_empty"), false, mainItem)
            return
        }
        SettingsCpp.callForwardToAddress = draft.destination
        SettingsCpp.save()
        draft.reset(SettingsCpp.callForwardToAddress)
    }
    onUndo: {
        SettingsCpp.undo()
        draft.reset(SettingsCpp.callForwardToAddress)
    }
    Component.onCompleted: draft.reset(SettingsCpp.callForwardToAddress)

    TolvarCallForwardDraft {
        id: draft
        onDirtyChanged: {
            if (dirty)
                SettingsCpp.isSaved = false
        }
    }

    Component {
        id: forwardComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            SwitchSetting {
                objectName: "zarnithCallForwardEnabled"
                Layout.fillWidth: true
                //: "Forward calls"
                titleText: qsTr("settings_call_forward_activate_title")
                //: "Forward calls to voicemail or a Number / SIP Address / number"
                subTitleText: qsTr("settings_call_forward_activate_subtitle")
                propertyName: "forwarding"
                propertyOwner: draft
            }
            Text {
                objectName: "zarnithCallForwardDestinationLabel"
                Layout.fillWidth: true
                visible: draft.forwarding
                //: "Forward calls to:"
                text: qsTr("settings_call_forward_destination_choose")
                font.pixelSize: Typography.p2l.pixelSize
                font.weight: Typography.p2l.weight
                horizontalAlignment: Text.AlignLeft
            }
            ComboBox {
                objectName: "zarnithCallForwardDestination"
                Layout.fillWidth: true
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
                visible: draft.forwarding
                //: "Voicemail", "Number / SIP Address"
                model: [qsTr("settings_call_forward_to_voicemail"), qsTr("settings_call_forward_to_sipaddress")]
                currentIndex: draft.voicemail ? 0 : 1
                Accessible.name: qsTr("settings_call_forward_destination_choose")
                onActivated: index => {
                    draft.voicemail = index === 0
                    currentIndex = Qt.binding(() => draft.voicemail ? 0 : 1)
                }
            }
            ColumnLayout {
                objectName: "zarnithCallForwardAddressBlock"
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(8)
                visible: draft.forwarding && !draft.voicemail
                Text {
                    Layout.fillWidth: true
                    //: "Number / SIP Address:"
                    text: qsTr("settings_call_forward_sipaddress_title")
                    color: DefaultStyle.main2_600
                    font: Typography.p1
                    horizontalAlignment: Text.AlignLeft
                }
                Control.TextField {
                    id: addressField
                    objectName: "zarnithCallForwardAddress"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
                    padding: Utils.getSizeWithScreenRatio(15)
                    selectByMouse: true
                    font: Typography.p1
                    color: DefaultStyle.main2_600
                    text: draft.address
                    //: "sip:john.doe@example.org"
                    placeholderText: qsTr("settings_call_forward_sipaddress_placeholder")
                    placeholderTextColor: DefaultStyle.placeholders
                    horizontalAlignment: TextInput.AlignLeft
                    Accessible.name: qsTr("settings_call_forward_sipaddress_title")
                    onTextEdited: draft.address = text
                    background: Rectangle {
                        radius: 8
                        color: DefaultStyle.grey_100
                        border.color: addressField.activeFocus ? DefaultStyle.main1_500_main : DefaultStyle.grey_200
                    }
                }
            }
        }
    }
}
