import QtQuick
import QtQuick.Layouts
import SettingsCpp
import Vorlane
import VorlaneScripts

// The "Network" family: IPv6 in the VoIP core, switched by the next save.
AbstractSettingsLayout {
    width: parent ? parent.width : 0
    contentModel: [{
        //: "Network"
        title: qsTr("settings_network_title"),
        subTitle: "",
        contentComponent: networkComponent
    }]
    onSave: SettingsCpp.save()
    onUndo: SettingsCpp.undo()

    Component {
        id: networkComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(40)
            SwitchSetting {
                objectName: "ipv6Switch"
                Layout.fillWidth: true
                //: "Enable IPv6"
                titleText: qsTr("settings_network_allow_ipv6")
                propertyName: "ipv6Enabled"
                propertyOwner: SettingsCpp
            }
        }
    }
}
