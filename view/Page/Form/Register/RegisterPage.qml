import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import ConstantsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// The first step of an account creation: a user name, a password twice and a phone number or an e-mail address,
// with the terms accepted; Create hands them to the registration object, whose answers land under their fields.
// The typed texts never reach a log.
LoginLayout {
    id: mainItem

    readonly property string countryCode: phoneNumberInput.countryCode
    readonly property string phoneNumber: phoneNumberInput.phoneNumber
    readonly property string email: emailEdit.text
    readonly property alias tabBar: tabBar
    readonly property alias validationDialog: validationDialog

    signal returnToLogin
    signal browserValidationRequested

    // Each check on its own, in order; a later one replaces an earlier message of the same field.
    function create() {
        let failed = false
        const fail = (item, text, line) => {
            item.errorMessage = text
            console.debug(line)
            failed = true
        }
        //: "Please enter a username"
        if (usernameEdit.text.length === 0)
            fail(username, qsTr("assistant_account_create_missing_username_error"), "ERROR username")
        //: "Please enter a password"
        if (passwordEdit.text.length === 0)
            fail(password, qsTr("assistant_account_create_missing_password_error"), "ERROR password")
        //: "Passwords do not match"
        if (passwordEdit.text !== confirmEdit.text)
            fail(password, qsTr("assistant_account_create_confirm_password_error"), "ERROR confirm pwd")
        //: "Please enter a phone number"
        if (tabBar.currentIndex === 0 && phoneNumberInput.phoneNumber.length === 0)
            fail(phoneNumberInput, qsTr("assistant_account_create_missing_number_error"), "ERROR phone number")
        //: "Please enter an email"
        if (tabBar.currentIndex === 1 && emailEdit.text.length === 0)
            fail(emailItem, qsTr("assistant_account_create_missing_email_error"), "ERROR email")
        if (failed)
            return
        console.debug("[RegisterPage] User: Call register")
        browserValidationRequested()
        if (tabBar.currentIndex === 0)
            RegisterPageCpp.registerNewAccount(usernameEdit.text, passwordEdit.text, "", phoneNumberInput.countryCode,
                                               phoneNumberInput.phoneNumber)
        else
            RegisterPageCpp.registerNewAccount(usernameEdit.text, passwordEdit.text, emailEdit.text)
    }

    objectName: "registerPage"

    Connections {
        target: RegisterPageCpp
        function onErrorInField(field, error) {
            console.debug("set error message", error)
            const item = field === "username" ? username : field === "password" ? password
                       : field === "phone" ? phoneNumberInput : field === "email" ? emailItem : null
            if (item)
                item.errorMessage = error
            else
                generalError.setText(error)
        }
        function onRegisterNewAccountFailed(error) {
            console.debug("register failed", error)
            generalError.setText(error)
        }
        function onPhoneNumberValidationNotAvailable() {
            validationDialog.open()
        }
    }

    titleContent: [
        BigButton {
            objectName: "backButton"
            Layout.alignment: Qt.AlignVCenter
            Layout.leftMargin: Utils.getSizeWithScreenRatio(79)
            style: ButtonStyle.noBackground
            icon.source: AppIcons.leftArrow
            //: "Return"
            Accessible.name: qsTr("return_accessible_name")
            onClicked: {
                console.debug("[RegisterPage] User: return")
                mainItem.returnToLogin()
            }
        },
        EffectImage {
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(34)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(34)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(10)
            Layout.alignment: Qt.AlignVCenter
            imageSource: AppIcons.profile
            colorizationColor: DefaultStyle.main2_600
        },
        Text {
            Layout.alignment: Qt.AlignVCenter
            //: "Register"
            text: qsTr("assistant_account_register")
            color: DefaultStyle.main2_800
            font: Typography.h1
            maximumLineCount: 1
            transform: Scale {
                yScale: 1.1
            }
        },
        Item {
            Layout.fillWidth: true
        },
        RowLayout {
            Layout.alignment: Qt.AlignVCenter
            Layout.rightMargin: mainItem.margin(51, 10, mainItem.widthFactor)
            spacing: Utils.getSizeWithScreenRatio(20)
            Text {
                //: "Already have an account ?"
                text: qsTr("assistant_already_have_an_account")
                color: DefaultStyle.main2_700
                font: Typography.p1
            }
            BigButton {
                objectName: "connectionButton"
                style: ButtonStyle.main
                //: "Connection"
                text: qsTr("assistant_account_login")
                onClicked: {
                    console.debug("[RegisterPage] User: return")
                    mainItem.returnToLogin()
                }
            }
        }
    ]

    centerContent: [
        Image {
            anchors.top: parent ? parent.top : undefined
            anchors.right: parent ? parent.right : undefined
            anchors.topMargin: Utils.getSizeWithScreenRatio(129)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(127)
            z: -1
            width: Utils.getSizeWithScreenRatio(395)
            height: Utils.getSizeWithScreenRatio(350)
            fillMode: Image.PreserveAspectFit
            source: AppIcons.loginImage
        },
        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: Utils.getSizeWithScreenRatio(127)
            spacing: Utils.getSizeWithScreenRatio(50)

            TabBar {
                id: tabBar
                objectName: "registerTabs"
                Layout.rightMargin: mainItem.margin(127, 5, mainItem.widthFactor)
                spacing: Utils.getSizeWithScreenRatio(40)
                capitalization: Font.MixedCase
                //: "Register with a phone number", "Register with email"
                model: [qsTr("assistant_account_register_with_phone_number"),
                    qsTr("assistant_account_register_with_email")]
                currentIndex: 0
            }
            Flickable {
                id: formFlickable
                objectName: "registerFlickable"
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentHeight: form.implicitHeight
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                Control.ScrollBar.vertical: ScrollBar {
                    anchors.right: formFlickable.right
                    anchors.rightMargin: Utils.getSizeWithScreenRatio(8)
                    policy: Control.ScrollBar.AsNeeded
                    visible: formFlickable.contentHeight > formFlickable.height
                }

                ColumnLayout {
                    id: form
                    width: formFlickable.width
                    spacing: Utils.getSizeWithScreenRatio(20)

                    RowLayout {
                        Layout.fillWidth: false
                        spacing: Utils.getSizeWithScreenRatio(10)
                        FormItemLayout {
                            id: username
                            objectName: "username"
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(346)
                            //: "Username"
                            label: qsTr("username")
                            mandatory: true
                            enableErrorText: true
                            contentItem: TextField {
                                id: usernameEdit
                                objectName: "usernameEdit"
                                width: parent.width
                                backgroundBorderColor: username.errorTextVisible ? DefaultStyle.danger_500_main
                                                                                 : DefaultStyle.grey_200
                                Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("username"))
                            }
                        }
                        ComboBox {
                            objectName: "domainBox"
                            Layout.leftMargin: Utils.getSizeWithScreenRatio(6)
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(210)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
                            // Level with the user name's input, under its label.
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: username.height > 0 ? usernameEdit.mapToItem(username, 0, 0).y : 0
                            enabled: false
                            model: ["@" + RegisterPageCpp.serviceDomain]
                            //: "Domain"
                            Accessible.name: qsTr("domain")
                        }
                        EffectImage {
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(16)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(16)
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: username.height > 0
                                              ? usernameEdit.mapToItem(username, 0, 0).y
                                                + (usernameEdit.height - height) / 2 : 0
                            imageSource: AppIcons.lock
                            colorizationColor: DefaultStyle.main2_600
                        }
                    }
                    StackLayout {
                        currentIndex: tabBar.currentIndex
                        // A layout fills its row unless told otherwise.
                        Layout.fillWidth: false
                        Layout.preferredWidth: Utils.getSizeWithScreenRatio(346)
                        Layout.preferredHeight: Math.max(phoneNumberInput.implicitHeight, emailItem.implicitHeight)
                        PhoneNumberInput {
                            id: phoneNumberInput
                            objectName: "phoneNumberInput"
                            //: "Phone number"
                            label: qsTr("phone_number")
                            placeholderText: qsTr("phone_number")
                            mandatory: true
                            defaultCallingCode: "33"
                            Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("phone_number"))
                        }
                        FormItemLayout {
                            id: emailItem
                            objectName: "emailItem"
                            //: "Email"
                            label: qsTr("email")
                            mandatory: true
                            enableErrorText: true
                            contentItem: TextField {
                                id: emailEdit
                                objectName: "emailEdit"
                                width: parent.width
                                backgroundBorderColor: emailItem.errorTextVisible ? DefaultStyle.danger_500_main
                                                                                  : DefaultStyle.grey_200
                                Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("email"))
                            }
                        }
                    }
                    RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(16)
                        FormItemLayout {
                            id: password
                            objectName: "password"
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(346)
                            Layout.alignment: Qt.AlignTop
                            //: "Password"
                            label: qsTr("password")
                            mandatory: true
                            enableErrorText: true
                            contentItem: TextField {
                                id: passwordEdit
                                objectName: "passwordEdit"
                                width: parent.width
                                hidden: true
                                backgroundBorderColor: password.errorTextVisible ? DefaultStyle.danger_500_main
                                                                                 : DefaultStyle.grey_200
                                Accessible.name: qsTr("mandatory_field_accessible_name").arg(qsTr("password"))
                            }
                        }
                        FormItemLayout {
                            objectName: "confirmation"
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(346)
                            Layout.alignment: Qt.AlignTop
                            //: "Password confirmation"
                            label: qsTr("assistant_account_register_password_confirmation")
                            mandatory: true
                            contentItem: TextField {
                                id: confirmEdit
                                objectName: "confirmEdit"
                                width: parent.width
                                hidden: true
                                backgroundBorderColor: password.errorTextVisible ? DefaultStyle.danger_500_main
                                                                                 : DefaultStyle.grey_200
                                Accessible.name: qsTr("mandatory_field_accessible_name")
                                                 .arg(qsTr("assistant_account_register_password_confirmation"))
                            }
                        }
                    }
                }
            }
            TemporaryText {
                id: generalError
                objectName: "generalError"
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: Utils.getSizeWithScreenRatio(10)
                CheckBox {
                    id: termsBox
                    objectName: "termsBox"
                    //: "terms of use", "privacy policy"
                    Accessible.name: qsTr("assistant_dialog_cgu_and_privacy_policy_message")
                                     .arg(qsTr("assistant_dialog_general_terms_label"))
                                     .arg(qsTr("assistant_dialog_privacy_policy_label"))
                }
                Text {
                    id: termsText
                    objectName: "termsText"
                    readonly property string linkColor: DefaultStyle.main2_600
                    textFormat: Text.RichText
                    //: "I accept the %1 and the %2"
                    text: qsTr("assistant_dialog_cgu_and_privacy_policy_message")
                          .arg("<a style=\"color:%1;\" href=\"%2\">%3</a>".arg(linkColor)
                               .arg(Utils.unscapeHtml(ConstantsCpp.CguUrl))
                               .arg(Utils.unscapeHtml(qsTr("assistant_dialog_general_terms_label"))))
                          .arg("<a style=\"color:%1;\" href=\"%2\">%3</a>".arg(linkColor)
                               .arg(Utils.unscapeHtml(ConstantsCpp.PrivatePolicyUrl))
                               .arg(Utils.unscapeHtml(qsTr("assistant_dialog_privacy_policy_label"))))
                    color: DefaultStyle.main2_700
                    font: Typography.p1
                    onLinkActivated: link => {
                        if (link.length > 0)
                            Qt.openUrlExternally(link)
                    }
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.LeftButton
                        cursorShape: termsText.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: mouse => {
                            const link = termsText.linkAt(mouse.x, mouse.y)
                            if (link.length > 0)
                                termsText.linkActivated(link)
                            else
                                termsBox.toggle()
                        }
                    }
                }
            }
            BigButton {
                objectName: "createButton"
                enabled: termsBox.checked
                style: ButtonStyle.main
                //: "Create"
                text: qsTr("assistant_account_create")
                onClicked: mainItem.create()
            }
        }
    ]

    Dialog {
        id: validationDialog
        objectName: "phoneValidationDialog"
        width: Utils.getSizeWithScreenRatio(637)
        closePolicy: Control.Popup.CloseOnEscape
        //: "Phone number validation not available"
        title: qsTr("phone_number_validation_not_available_title")
        //: "Phone number validation is not available, please use email account creation process"
        text: qsTr("phone_number_validation_not_available_text")
        //: "Register with an email"
        firstButtonText: qsTr("register_with_email_button")
        onAccepted: tabBar.currentIndex = 1
    }
}
