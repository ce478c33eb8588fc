pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The "Account settings" page of one SIP account: servers, NAT traversal, media options and registration expiry
// as pending values of the account, written by Save and dropped by undo. Each value the account refuses shows its
// own error; "Changes saved" shows only when nothing was refused.
AbstractSettingsLayout {
    id: mainItem

    property alias account: mainItem.model
    // Whether the account refused a value since the last Save.
    property bool refused: false

    objectName: "accountParametersLayout"
    width: parent ? parent.width : 0
    contentModel: [{
        //: "Settings"
        title: qsTr("settings_title"),
        subTitle: "",
        contentComponent: voicemailComponent
    }, {
        //: "Account settings"
        title: qsTr("settings_account_title"),
        subTitle: "",
        contentComponent: parametersComponent
    }]
    onSave: {
        refused = false
        account.core.save()
    }
    onUndo: account.core.undo()

    Connections {
        target: mainItem.account ? mainItem.account.core : null
        function onSetValueFailed(error) {
            if (error.length === 0)
                return
            mainItem.refused = true
            //: "Error"
            Navigation.showInformation(qsTr("information_popup_error_title"), Utils.unscapeHtml(error), false,
                                       mainItem)
        }
        function onIsSavedChanged() {
            if (mainItem.account.core.isSaved && !mainItem.refused)
                //: "Success", "Changes saved"
                Navigation.showInformation(qsTr("information_popup_success_title"),
                                           qsTr("contact_editor_saved_changes_toast"), true, mainItem)
        }
    }

    component ParameterField: DecoratedTextField {
        Layout.fillWidth: true
        propertyOwnerGui: mainItem.account
        toValidate: true
        followValue: true
    }

    Component {
        id: voicemailComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            ParameterField {
                objectName: "mwiServerAddressField"
                propertyName: "mwiServerAddress"
                //: "Voicemail server URI"
                title: qsTr("account_settings_mwi_uri_title")
                //: "Address of the MWI server that sends SIP notifications to display new voicemail indicators"
                tooltip: qsTr("mwi_server_address_tooltip")
                isValid: text => text.length === 0 || !text.endsWith(".")
            }
            ParameterField {
                objectName: "voicemailAddressField"
                propertyName: "voicemailAddress"
                //: "Voicemail URI"
                title: qsTr("account_settings_voicemail_uri_title")
                //: "SIP address dialed when clicking the voicemail button"
                tooltip: qsTr("voicemail_address_tooltip")
            }
        }
    }

    Component {
        id: parametersComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            ParameterField {
                objectName: "registrarUriField"
                propertyName: "registrarUri"
                //: "Registrar URI"
                title: qsTr("account_settings_registrar_uri_title")
            }
            ParameterField {
                objectName: "outboundProxyUriField"
                propertyName: "outboundProxyUri"
                //: "Outbound SIP Proxy URI"
                title: qsTr("account_settings_sip_proxy_url_title")
                //: "If this field is filled, the outbound proxy will be enabled automatically. Leave it empty to disable it."
                tooltip: qsTr("login_proxy_server_url_tooltip")
            }
            ParameterField {
                objectName: "stunServerField"
                propertyName: "stunServer"
                //: "STUN server address"
                title: qsTr("account_settings_stun_server_url_title")
                //: "Host or host:port (3478 when none is given). Calls offer the public address the server sees, so that media reach you behind a router; with ICE on, that address is one of the candidates."
                tooltip: qsTr("account_settings_stun_server_tooltip")
            }
            SwitchSetting {
                objectName: "iceSwitch"
                Layout.fillWidth: true
                //: "Enable ICE"
                titleText: qsTr("account_settings_enable_ice_title")
                //: "With ICE on, the audio and video of calls offer this device's addresses, the STUN server's view of them and, when the account's configuration names a TURN server, a relay, and takes the path the checks find; a peer without ICE gets a plain call."
                subTitleText: qsTr("account_settings_enable_ice_subtitle")
                propertyOwnerGui: mainItem.account
                propertyName: "iceEnabled"
            }
            SwitchSetting {
                objectName: "avpfSwitch"
                Layout.fillWidth: true
                //: "AVPF"
                titleText: qsTr("account_settings_avpf_title")
                propertyOwnerGui: mainItem.account
                propertyName: "avpfEnabled"
            }
            SwitchSetting {
                objectName: "bundleModeSwitch"
                Layout.fillWidth: true
                //: "Bundle mode"
                titleText: qsTr("account_settings_bundle_mode_title")
                propertyOwnerGui: mainItem.account
                propertyName: "bundleModeEnabled"
            }
            ParameterField {
                objectName: "expireField"
                propertyName: "expire"
                //: "Expiration (in seconds)"
                title: qsTr("account_settings_expire_title")
                canBeEmpty: false
                // A whole number of seconds: a fraction or an exponent form is rounded.
                isValid: text => text.trim().length > 0 && Number.isFinite(Number(text)) && Number(text) >= 0
                valueOfText: text => Math.round(Number(text))
            }
            ParameterField {
                objectName: "conferenceFactoryAddressField"
                propertyName: "conferenceFactoryAddress"
                //: "Conference factory URI"
                title: qsTr("account_settings_conference_factory_uri_title")
            }
            ParameterField {
                objectName: "audioVideoConferenceFactoryAddressField"
                propertyName: "audioVideoConferenceFactoryAddress"
                //: "Video conference factory uri"
                title: qsTr("account_settings_audio_video_conference_factory_uri_title")
            }
            ParameterField {
                objectName: "quorinServerUrlField"
                propertyName: "quorinServerUrl"
                //: "Quorin server URL"
                title: qsTr("account_settings_quorin_server_url_title")
            }
            ParameterField {
                objectName: "ccmpServerUrlField"
                propertyName: "ccmpServerUrl"
                //: "CCMP server URL"
                title: qsTr("account_settings_ccmp_server_url_title")
                // Shows what it had at opening, or what the user typed since.
                followValue: false
            }
        }
    }
}
