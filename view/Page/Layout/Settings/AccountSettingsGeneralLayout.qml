pragma ComponentBehavior: Bound
import QtCore
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Dialogs
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// The "General" page of one SIP account: picture, address, display name, international code and registration,
// each applied at once; removal of the account; the devices the account service knows, each deletable.
AbstractSettingsLayout {
    id: mainItem

    property alias account: mainItem.model

    // A chosen file becomes the picture through a stored copy; a file that cannot be imported changes nothing.
    function applyPicture(fileUrl) {
        const picture = UtilsCpp.createAvatar(fileUrl)
        if (picture.length > 0)
            account.core.pictureUri = picture
    }

    function copyAddress() {
        if (UtilsCpp.copyToClipboard(account.core.identityAddress))
            //: "Copied", "Your SIP address has been copied in the clipboard"
            Navigation.showInformation(qsTr("copied"), qsTr("account_settings_sip_address_copied_message"), true,
                                       mainItem)
        else
            //: "Error", "Error copying your SIP address"
            Navigation.showInformation(qsTr("error"), qsTr("account_settings_sip_address_copied_error_message"),
                                       false, mainItem)
    }

    function confirmRemoval() {
        //: "Log out of the account?"
        Navigation.confirm("", qsTr("manage_account_dialog_remove_account_title"),
                           //: "To delete your account permanently, go to: https://www.tolvar.example/account"
                           qsTr("manage_account_dialog_remove_account_message"), confirmed => {
                               if (confirmed)
                                   mainItem.account.core.removeAccount()
                           }, mainItem)
    }

    objectName: "accountGeneralLayout"
    width: parent ? parent.width : 0
    saveButtonVisible: false
    contentModel: [{
        //: "Details"
        title: qsTr("manage_account_details_title"),
        //: "Edit your account information."
        subTitle: qsTr("manage_account_details_subtitle"),
        contentComponent: detailsComponent
    }, {
        //: "Your devices"
        title: qsTr("manage_account_devices_title"),
        //: "The list of devices connected to your account. You can remove devices you no longer use."
        subTitle: qsTr("manage_account_devices_subtitle"),
        contentComponent: devicesComponent,
        visible: SettingsCpp.showAccountDevices
    }]

    FileDialog {
        id: pictureDialog
        objectName: "pictureDialog"
        currentFolder: StandardPaths.standardLocations(StandardPaths.PicturesLocation)[0]
        fileMode: FileDialog.OpenFile
        onAccepted: mainItem.applyPicture(selectedFile)
    }

    Component {
        id: detailsComponent
        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(20)

            Avatar {
                objectName: "accountAvatar"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(100)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(100)
                Layout.alignment: Qt.AlignHCenter
                account: mainItem.account
                displayPresence: false
            }
            IconLabelButton {
                objectName: "addPictureButton"
                Layout.alignment: Qt.AlignHCenter
                visible: mainItem.account.core.pictureUri.length === 0
                style: ButtonStyle.noBackground
                icon.source: AppIcons.camera
                icon.width: Utils.getSizeWithScreenRatio(17)
                icon.height: Utils.getSizeWithScreenRatio(17)
                //: "Add an image"
                text: qsTr("manage_account_add_picture")
                onClicked: pictureDialog.open()
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                visible: mainItem.account.core.pictureUri.length > 0
                spacing: Utils.getSizeWithScreenRatio(5)
                IconLabelButton {
                    objectName: "editPictureButton"
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.pencil
                    icon.width: Utils.getSizeWithScreenRatio(17)
                    icon.height: Utils.getSizeWithScreenRatio(17)
                    //: "Edit image"
                    text: qsTr("manage_account_edit_picture")
                    onClicked: pictureDialog.open()
                }
                IconLabelButton {
                    objectName: "removePictureButton"
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.trashCan
                    icon.width: Utils.getSizeWithScreenRatio(17)
                    icon.height: Utils.getSizeWithScreenRatio(17)
                    //: "Delete image"
                    text: qsTr("manage_account_remove_picture")
                    onClicked: mainItem.account.core.pictureUri = ""
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(5)
                Text {
                    //: "SIP address"
                    text: "%1 :".arg(qsTr("sip_address"))
                    color: DefaultStyle.main2_600
                    font: Typography.p2l
                }
                Text {
                    objectName: "sipAddress"
                    Layout.fillWidth: true
                    text: mainItem.account.core.identityAddress
                    color: DefaultStyle.main2_600
                    font: Typography.p1
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                IconLabelButton {
                    objectName: "copyAddressButton"
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.copy
                    icon.width: Utils.getSizeWithScreenRatio(17)
                    icon.height: Utils.getSizeWithScreenRatio(17)
                    //: "Copy"
                    Accessible.name: qsTr("copy")
                    onClicked: mainItem.copyAddress()
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(5)
                Text {
                    //: "Display name"
                    text: qsTr("sip_address_display_name")
                    color: DefaultStyle.main2_600
                    font: Typography.p2l
                }
                Text {
                    Layout.fillWidth: true
                    //: "The name displayed to your contacts during exchanges."
                    text: qsTr("sip_address_display_name_explaination")
                    color: DefaultStyle.main2_600
                    font: Typography.p1
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
            TextField {
                objectName: "displayNameField"
                Layout.fillWidth: true
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
                backgroundColor: DefaultStyle.grey_100
                // Read once: the field does not follow later changes of the name.
                initialText: mainItem.account.core.displayName
                Accessible.name: qsTr("sip_address_display_name")
                onEditingFinished: {
                    if (text.length > 0 && text !== mainItem.account.core.displayName)
                        mainItem.account.core.displayName = text
                }
            }
            Text {
                //: "International code*"
                text: qsTr("manage_account_international_prefix")
                color: DefaultStyle.main2_600
                font: Typography.p2l
            }
            ComboSetting {
                objectName: "dialPlanCombo"
                Layout.fillWidth: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(15)
                entries: mainItem.account.core.dialPlans
                textRole: "text"
                flagRole: "flag"
                propertyName: "dialPlan"
                propertyOwnerGui: mainItem.account
                Accessible.name: qsTr("manage_account_international_prefix")
            }
            SwitchSetting {
                objectName: "registrationSwitch"
                Layout.fillWidth: true
                titleText: mainItem.account.core.humaneReadableRegistrationState
                subTitleText: mainItem.account.core.humaneReadableRegistrationStateExplained
                propertyName: "registerEnabled"
                propertyOwnerGui: mainItem.account
                // A failed registration shows off, whatever the account asks for.
                checked: mainItem.account.core.registrationState !== VorlaneEnums.RegistrationState.Failed
                         && mainItem.account.core.registerEnabled
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(20)
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(5)
                    Text {
                        Layout.fillWidth: true
                        //: "Delete my account"
                        text: qsTr("manage_account_delete")
                        color: DefaultStyle.danger_500_main
                        font: Typography.p2l
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        Layout.fillWidth: true
                        //: "Your account will be removed from this Tolvar client, but you will remain connected on your other clients"
                        text: qsTr("manage_account_delete_message")
                        color: DefaultStyle.main2_500_main
                        font: Typography.p1
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                BigButton {
                    objectName: "removeAccountButton"
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(5)
                    style: ButtonStyle.noBackgroundRed
                    icon.source: AppIcons.trashCan
                    Accessible.name: qsTr("manage_account_delete")
                    onClicked: mainItem.confirmRemoval()
                }
            }
        }
    }

    Component {
        id: devicesComponent
        // The pane keeps its margins inside the section's loader, which sizes what it loads.
        Item {
            id: devicesPane
            property bool loading: true
            implicitHeight: pane.implicitHeight + pane.anchors.topMargin + pane.anchors.bottomMargin

            RoundedPane {
                id: pane
                anchors.fill: parent
                anchors.leftMargin: Utils.getSizeWithScreenRatio(44)
                anchors.topMargin: Utils.getSizeWithScreenRatio(20)
                anchors.rightMargin: Utils.getSizeWithScreenRatio(30)
                anchors.bottomMargin: Utils.getSizeWithScreenRatio(4)
                topPadding: Utils.getSizeWithScreenRatio(21)
                bottomPadding: Utils.getSizeWithScreenRatio(21)
                leftPadding: Utils.getSizeWithScreenRatio(17)
                rightPadding: Utils.getSizeWithScreenRatio(17)
                backgroundColor: DefaultStyle.grey_100
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
                // assignment immediate.
                contentItem: devicesColumn
                readonly property ColumnLayout devicesColumn: ColumnLayout {
                    spacing: Utils.getSizeWithScreenRatio(15)
                    BusyIndicator {
                        objectName: "devicesBusy"
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(60)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(60)
                        Layout.alignment: Qt.AlignHCenter
                        visible: devicesPane.loading
                    }
                    Text {
                        objectName: "noDeviceText"
                        Layout.alignment: Qt.AlignHCenter
                        visible: devices.count === 0
                        //: "No device fetched"
                        text: qsTr("no_device_message")
                        color: DefaultStyle.main2_600
                        font: Typography.h3m
                    }
                    Repeater {
                        model: devices
                        delegate: Control.Control {
                            id: deviceRow
                            required property var modelData
                            required property int index
                            readonly property var device: modelData.core
                            readonly property string dateText: UtilsCpp.formatDate(device.lastUpdateTimestamp, false)
                            objectName: "deviceRow" + index
                            Layout.fillWidth: true
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(133)
                            topPadding: Utils.getSizeWithScreenRatio(26)
                            bottomPadding: Utils.getSizeWithScreenRatio(26)
                            leftPadding: Utils.getSizeWithScreenRatio(33)
                            rightPadding: Utils.getSizeWithScreenRatio(36)
                            background: Rectangle {
                                color: DefaultStyle.grey_0
                                radius: Utils.getSizeWithScreenRatio(10)
                            }
                            contentItem: ColumnLayout {
                                spacing: Utils.getSizeWithScreenRatio(20)
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: Utils.getSizeWithScreenRatio(5)
                                    EffectImage {
                                        objectName: "deviceIcon"
                                        readonly property bool mobile: /ios|android/.test(
                                                                           deviceRow.device.userAgent.toLowerCase())
                                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                                        imageSource: mobile ? AppIcons.mobile : AppIcons.desktop
                                        colorizationColor: DefaultStyle.main2_600
                                    }
                                    Text {
                                        objectName: "deviceName"
                                        Layout.fillWidth: true
                                        text: deviceRow.device.deviceName
                                        color: DefaultStyle.main2_600
                                        font: Typography.p2
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                    MediumButton {
                                        objectName: "deleteDeviceButton"
                                        style: ButtonStyle.tertiary
                                        icon.source: AppIcons.trashCan
                                        icon.width: Utils.getSizeWithScreenRatio(16)
                                        icon.height: Utils.getSizeWithScreenRatio(16)
                                        //: "Delete"
                                        text: qsTr("manage_account_device_remove")
                                        onClicked: {
                                            const gui = deviceRow.modelData
                                            //: "Delete %1?"
                                            Navigation.confirm("", qsTr("manage_account_device_remove_confirm_dialog")
                                                               .arg(deviceRow.device.deviceName), "", confirmed => {
                                                                   if (confirmed)
                                                                       devices.deleteDevice(gui)
                                                               }, mainItem)
                                        }
                                    }
                                }
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: Utils.getSizeWithScreenRatio(5)
                                    Text {
                                        //: "Last login:"
                                        text: qsTr("manage_account_device_last_connection")
                                        color: DefaultStyle.main2_600
                                        font: Typography.p2
                                    }
                                    EffectImage {
                                        visible: deviceRow.dateText.length > 0
                                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                                        imageSource: AppIcons.calendarBlank
                                        colorizationColor: DefaultStyle.main2_600
                                    }
                                    Text {
                                        objectName: "deviceDate"
                                        //: "No information"
                                        text: deviceRow.dateText.length > 0 ? deviceRow.dateText
                                                                            : qsTr("device_last_updated_time_no_info")
                                        color: DefaultStyle.main2_600
                                        font: Typography.p1
                                    }
                                    EffectImage {
                                        visible: deviceRow.dateText.length > 0
                                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                                        imageSource: AppIcons.clock
                                        colorizationColor: DefaultStyle.main2_600
                                    }
                                    Text {
                                        objectName: "deviceTime"
                                        visible: deviceRow.dateText.length > 0
                                        text: UtilsCpp.formatTime(deviceRow.device.lastUpdateTimestamp)
                                        color: DefaultStyle.main2_600
                                        font: Typography.p1
                                    }
                                    Item {
                                        Layout.fillWidth: true
                                    }
                                }
                            }
                        }
                            }
                }
            }

            AccountDeviceProxy {
                id: devices
                objectName: "deviceProxy"
                account: mainItem.account
                onDevicesSet: devicesPane.loading = false
                onRequestError: errorMessage => {
                    devicesPane.loading = false
                    //: "Error"
                    Navigation.showInformation(qsTr("error"), Utils.unscapeHtml(errorMessage), false, mainItem)
                }
            }
        }
    }
}
