import QtQuick
import QtQuick.Layouts
import ConstantsCpp
import Vorlane
import VorlaneScripts

// Signs a SIP account in with a user name and a password: both fields are mandatory, the connection button turns
// into a busy indicator while the sign-in runs and the reason of a failure shows under the password field.
// The typed texts never reach a log.
ColumnLayout {
    id: mainItem

    spacing: Utils.getSizeWithScreenRatio(8)

    FormItemLayout {
        id: username
        objectName: "username"
        Layout.preferredWidth: Utils.getSizeWithScreenRatio(346)
        label: qsTr("username")
        mandatory: true
        enableErrorText: true

        contentItem: TextField {
            id: usernameEdit
            objectName: "usernameEdit"
            width: parent.width
            height: Utils.getSizeWithScreenRatio(49)
            isError: username.errorTextVisible || (errorText.isVisible && text.length > 0)
            Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("username"))
            onEnterPressed: passwordEdit.forceActiveFocus()
        }
    }
    Item {
        // The width keeps a mirrored layout from placing the field beyond the holder.
        Layout.preferredWidth: password.width
        Layout.preferredHeight: password.implicitHeight

        FormItemLayout {
            id: password
            objectName: "password"
            width: Utils.getSizeWithScreenRatio(346)
            label: qsTr("password")
            mandatory: true
            enableErrorText: true

            contentItem: TextField {
                id: passwordEdit
                objectName: "passwordEdit"
                width: parent.width
                height: Utils.getSizeWithScreenRatio(49)
                hidden: true
                isError: password.errorTextVisible || (errorText.isVisible && text.length > 0)
                Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("password"))
                onEnterPressed: connectionButton.trigger()
            }

            TemporaryText {
                id: errorText
                objectName: "signInErrorText"
                anchors.top: password.bottom
                anchors.left: password.left
            }
        }
    }
    RowLayout {
        Layout.topMargin: Utils.getSizeWithScreenRatio(7)
        spacing: Utils.getSizeWithScreenRatio(29)

        BigButton {
            id: connectionButton
            objectName: "connectionButton"

            // Checks both fields and starts the sign-in; the busy state ends with the sign-in's outcome.
            function trigger() {
                username.errorMessage = ""
                password.errorMessage = ""
                errorText.clear()
                if (usernameEdit.text.length === 0 || passwordEdit.text.length === 0) {
                    if (usernameEdit.text.length === 0)
                        username.errorMessage = qsTr("assistant_account_login_missing_username")
                    if (passwordEdit.text.length === 0)
                        password.errorMessage = qsTr("assistant_account_login_missing_password")
                    return
                }
                LoginPageCpp.login(usernameEdit.text, passwordEdit.text)
                connectionButton.enabled = false
                connectionButtonContent.currentIndex = 1
            }

            function endBusyState() {
                connectionButton.enabled = true
                connectionButtonContent.currentIndex = 0
            }

            style: ButtonStyle.main
            Accessible.name: qsTr("assistant_account_login")
            onPressed: trigger()

            // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
            // assignment immediate.
            contentItem: buttonContent
            readonly property StackLayout buttonContent: StackLayout {
                id: connectionButtonContent
                objectName: "connectionButtonContent"
                currentIndex: 0

                Text {
                    objectName: "connectionLabel"
                    text: qsTr("assistant_account_login")
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: Typography.b1.pixelSize
                    font.weight: Typography.b1.weight
                    color: DefaultStyle.grey_0
                }
                BusyIndicator {
                    objectName: "connectionBusy"
                    implicitWidth: connectionButtonContent.height
                    implicitHeight: connectionButtonContent.height
                    Layout.alignment: Qt.AlignCenter
                    indicatorColor: DefaultStyle.grey_0
                    indicatorWidth: Utils.getSizeWithScreenRatio(25)
                }
            }

            Connections {
                target: LoginPageCpp
                function onRegistrationStateChanged() {
                    if (LoginPageCpp.registrationState !== VorlaneEnums.RegistrationState.Progress)
                        connectionButton.endBusyState()
                }
                function onErrorMessageChanged() {
                    connectionButton.endBusyState()
                    if (usernameEdit.text.length > 0 || passwordEdit.text.length > 0)
                        errorText.setText(LoginPageCpp.errorMessage)
                }
            }
        }
        SmallButton {
            id: forgottenButton
            objectName: "forgottenButton"
            style: ButtonStyle.noBackground
            text: qsTr("assistant_forgotten_password")
            underline: true
            onClicked: {
                if (ConstantsCpp.PasswordRecoveryUrl.length > 0)
                    Qt.openUrlExternally(ConstantsCpp.PasswordRecoveryUrl)
            }
        }
    }
}
