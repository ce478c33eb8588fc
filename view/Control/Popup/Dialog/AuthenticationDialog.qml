import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// Asks for an account's password again when the VoIP core requests it. A confirmed, non-empty password goes to
// `callback.cb` once; Cancel and Escape close without an answer. The callback object is destroyed with the dialog
// either way. The account's domain shows beside its user name, so a request for an unexpected domain is visible.
Dialog {
    id: mainItem

    property string identity
    property string domain
    readonly property string password: passwordEdit.text
    property var callback
    // The account as the message names it.
    readonly property string accountLabel: identity.length > 0 && domain.length > 0 ? identity + "@" + domain : identity

    property bool answered: false

    topPadding: Utils.getSizeWithScreenRatio(20)
    bottomPadding: Utils.getSizeWithScreenRatio(20)
    leftPadding: Utils.getSizeWithScreenRatio(20)
    rightPadding: Utils.getSizeWithScreenRatio(20)
    width: Utils.getSizeWithScreenRatio(637)
    modal: true
    closePolicy: Control.Popup.NoAutoClose

    onAccepted: {
        if (callback && !answered) {
            answered = true
            callback.cb(password)
        }
        close()
    }
    onRejected: close()

    Component.onDestruction: {
        if (callback)
            callback.destroy()
    }

    content: [
        ColumnLayout {
            id: contentLayout
            objectName: "authenticationContent"
            Layout.fillWidth: true
            Layout.preferredWidth: mainItem.availableWidth
            spacing: Utils.getSizeWithScreenRatio(20)

            Text {
                objectName: "authenticationTitle"
                Layout.fillWidth: true
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(250)
                Layout.alignment: Qt.AlignHCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: Typography.h3.pixelSize
                font.weight: Typography.h3.weight
                text: qsTr("account_settings_dialog_invalid_password_title")
            }
            Text {
                objectName: "authenticationMessage"
                Layout.fillWidth: true
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(250)
                Layout.alignment: Qt.AlignHCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: Typography.h4.pixelSize
                font.weight: Typography.h4.weight
                text: qsTr("account_settings_dialog_invalid_password_message")
                      .replace("%1", () => mainItem.accountLabel)
            }
            FormItemLayout {
                id: passwordItem
                objectName: "passwordItem"
                Layout.fillWidth: true
                label: qsTr("password")
                mandatory: true
                enableErrorText: true

                contentItem: TextField {
                    id: passwordEdit
                    objectName: "passwordEdit"
                    width: parent.width
                    hidden: true
                    isError: passwordItem.errorTextVisible
                    Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("password"))
                    KeyNavigation.down: cancelButton
                }
            }
        }
    ]

    buttons: [
        MediumButton {
            id: cancelButton
            objectName: "cancelButton"
            Layout.topMargin: Utils.getSizeWithScreenRatio(10)
            text: qsTr("cancel")
            style: ButtonStyle.secondary
            KeyNavigation.up: passwordEdit
            KeyNavigation.right: connectButton
            onClicked: mainItem.rejected()
        },
        MediumButton {
            id: connectButton
            objectName: "connectButton"
            Layout.topMargin: Utils.getSizeWithScreenRatio(10)
            text: qsTr("assistant_account_login")
            style: ButtonStyle.main
            KeyNavigation.up: passwordEdit
            KeyNavigation.right: cancelButton
            onClicked: {
                passwordItem.errorMessage = ""
                if (passwordEdit.text.length === 0) {
                    passwordItem.errorMessage = qsTr("assistant_account_login_missing_password")
                    return
                }
                mainItem.accepted()
            }
        }
    ]
}
