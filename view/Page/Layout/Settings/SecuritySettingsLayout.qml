import QtQuick
import QtQuick.Layouts
import SettingsCpp
import Vorlane
import VorlaneScripts

// The switch that asks for every file to be encrypted ("vfs_enabled"). No family of the settings page opens it.
AbstractSettingsLayout {
    width: parent ? parent.width : 0
    contentModel: [{ title: "", subTitle: "", contentComponent: securityComponent }]
    onSave: SettingsCpp.save()
    onUndo: SettingsCpp.undo()

    Component {
        id: securityComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(40)
            SwitchSetting {
                objectName: "vfsSwitch"
                //: "Encrypt all files"
                titleText: qsTr("settings_security_enable_vfs_title")
                //: "Warning: once enabled it can't be disabled!"
                subTitleText: qsTr("settings_security_enable_vfs_subtitle")
                propertyName: "vfsEnabled"
                propertyOwner: SettingsCpp
            }
        }
    }
}
