pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import SettingsCpp
import Vorlane
import VorlaneScripts

// Troubleshooting: the versions of the application, the VoIP library and Qt, and the debug traces: on or off, full
// or not (written by Save), and their deletion (at once, after a question).
AbstractSettingsLayout {
    id: mainItem

    readonly property alias deleteLogsDialog: deleteLogsDialog

    // A version line: shown, not an action.
    component VersionLine: HelpIconLabelButton {
        Layout.fillWidth: true
        iconSize: Utils.getSizeWithScreenRatio(24)
        enabled: false
        activeFocusOnTab: false
        shadowEnabled: false
    }

    width: parent ? parent.width : 0
    contentModel: [
        { title: "", subTitle: "", contentComponent: versionsComponent },
        { title: "", subTitle: "", contentComponent: tracesComponent }
    ]
    onSave: SettingsCpp.save()
    onUndo: SettingsCpp.undo()

    Dialog {
        id: deleteLogsDialog
        objectName: "deleteLogsDialog"
        parent: mainItem
        //: "Debug traces will be deleted. Do you wish to continue?"
        text: qsTr("settings_debug_clean_logs_message")
        onAccepted: SettingsCpp.cleanLogs()
    }

    Component {
        id: versionsComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            VersionLine {
                objectName: "appVersionLine"
                iconSource: AppIcons.appWindow
                //: "App version"
                title: qsTr("settings_debug_app_version_title")
                // The application object's own version property (QCoreApplication's).
                subTitle: AppCpp.applicationVersion + " (" + AppCpp.gitBranchName + ")" // qmllint disable type
            }
            VersionLine {
                objectName: "sdkVersionLine"
                iconSource: AppIcons.resourcePackage
                //: "SDK version"
                title: qsTr("settings_debug_sdk_version_title")
                subTitle: AppCpp.sdkVersion
            }
            VersionLine {
                objectName: "qtVersionLine"
                iconSource: AppIcons.qtLogo
                // A picture in its own colours, not a glyph to tint.
                image.useColor: false
                //: "Qt Version"
                title: qsTr("settings_debug_qt_version_title")
                subTitle: AppCpp.qtVersion
            }
        }
    }
    Component {
        id: tracesComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            SwitchSetting {
                objectName: "logsSwitch"
                Layout.fillWidth: true
                //: "Enable debug traces"
                titleText: qsTr("settings_debug_enable_logs_title")
                propertyName: "logsEnabled"
                propertyOwner: SettingsCpp
            }
            SwitchSetting {
                objectName: "fullLogsSwitch"
                Layout.fillWidth: true
                //: "Enable full logs"
                titleText: qsTr("settings_debug_enable_full_logs_title")
                propertyName: "fullLogsEnabled"
                propertyOwner: SettingsCpp
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: Utils.getSizeWithScreenRatio(20)
                MediumButton {
                    objectName: "deleteLogsButton"
                    style: ButtonStyle.tertiary
                    //: "Delete debug traces"
                    text: qsTr("settings_debug_delete_logs_title")
                    onClicked: deleteLogsDialog.open()
                }
            }
        }
    }
}
