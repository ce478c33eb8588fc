import QtQuick
import SettingsCpp
import Vorlane

// The Settings tab: the families of the application settings on the left, the chosen family's layout on the
// right; Back leaves the tab (the main layout saves what is pending). Creating the page leaves the saved state
// alone: marking it saved would announce "Saved" with nothing written.
AbstractSettingsMenu {
    objectName: "settingsPage"
    layoutsPath: "qrc:/qt/qml/Vorlane/view/Page/Layout/Settings"
    //: "Settings"
    titleText: qsTr("settings_title")
    families: [
        //: "Calls"
        { title: qsTr("settings_calls_title"), layout: "CallSettingsLayout" },
        //: "Call forward"
        { title: qsTr("settings_call_forward"), layout: "CallForwardSettingsLayout",
            visible: !SettingsCpp.disableCallForward },
        //: "Conversations"
        { title: qsTr("settings_conversations_title"), layout: "ChatSettingsLayout",
            visible: !SettingsCpp.disableChatFeature },
        //: "Contacts"
        { title: qsTr("settings_contacts_title"), layout: "ContactsSettingsLayout" },
        //: "Meetings"
        { title: qsTr("settings_meetings_title"), layout: "MeetingsSettingsLayout",
            visible: !SettingsCpp.disableMeetingsFeature },
        //: "Network"
        { title: qsTr("settings_network_title"), layout: "NetworkSettingsLayout" },
        //: "Advanced parameters"
        { title: qsTr("settings_advanced_title"), layout: "AdvancedSettingsLayout" },
        { title: "AI Integration", layout: "TolvarAssistantSettingsLayout" },
        { title: "About Zarnith", layout: "TolvarAboutSettingsLayout" }
    ]
    onGoBackRequested: goBack()
}
