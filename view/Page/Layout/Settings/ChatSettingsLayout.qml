pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Dialogs
import QtQuick.Layouts
import SettingsCpp
import Vorlane
import VorlaneScripts

// The "Conversations" family: automatic download of received files and their folder, and whether message
// notifications show the text.
AbstractSettingsLayout {
    id: mainItem

    readonly property alias folderDialog: folderDialog

    // The dialog's answer, a file URL, as a local path.
    function chooseFolder(url) {
        SettingsCpp.downloadFolder = Utils.getSystemPathFromUri(String(url))
    }

    width: parent ? parent.width : 0
    contentModel: [
        {
            //: "Attached files"
            title: qsTr("settings_chat_attached_files_title"),
            subTitle: "",
            contentComponent: filesComponent
        },
        {
            //: "Notifications"
            title: qsTr("settings_chat_notifications_title"),
            subTitle: "",
            contentComponent: notificationsComponent
        }
    ]
    onSave: SettingsCpp.save()
    onUndo: SettingsCpp.undo()

    FolderDialog {
        id: folderDialog
        objectName: "downloadFolderDialog"
        currentFolder: Utils.getUriFromSystemPath(SettingsCpp.downloadFolder)
        options: FolderDialog.DontResolveSymlinks // qmllint disable type property
        onAccepted: mainItem.chooseFolder(selectedFolder)
    }

    Component {
        id: filesComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            SwitchSetting {
                objectName: "autoDownloadSwitch"
                Layout.fillWidth: true
                //: "Automatic download"
                titleText: qsTr("settings_chat_attached_files_auto_download_title")
                //: "Automatically download transferred or received files in conversations"
                subTitleText: qsTr("settings_chat_attached_files_auto_download_subtitle")
                propertyName: "autoDownloadReceivedFiles"
                propertyOwner: SettingsCpp
            }
            DecoratedTextField {
                id: folderField
                objectName: "downloadFolderField"
                Layout.fillWidth: true
                //: "Files download folder"
                title: qsTr("settings_chat_download_folder_title")
                propertyName: "downloadFolder"
                propertyOwner: SettingsCpp
                toValidate: true
                customButtonIcon: AppIcons.arrowSquareOut
                //: "Browse folders"
                customButtonAccessibleName: qsTr("settings_chat_download_folder_browse_button")
                customCallback: () => folderDialog.open()

                Connections {
                    target: SettingsCpp
                    function onDownloadFolderChanged() {
                        if (folderField.text !== SettingsCpp.downloadFolder)
                            folderField.text = SettingsCpp.downloadFolder
                    }
                }
            }
        }
    }
    Component {
        id: notificationsComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)
            SwitchSetting {
                objectName: "notificationContentSwitch"
                Layout.fillWidth: true
                //: "Display content"
                titleText: qsTr("settings_chat_display_notification_content_title")
                //: "Display the content of the received message"
                subTitleText: qsTr("settings_chat_display_notification_content_subtitle")
                propertyName: "displayNotificationContent"
                propertyOwner: SettingsCpp
            }
        }
    }
}
