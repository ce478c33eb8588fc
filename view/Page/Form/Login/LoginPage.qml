import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// The account assistant's first page: signs in an account of the assistant's own service with a user name and a
// password, and leads to a third-party SIP account, to a remote provisioning link and to registration.
LoginLayout {
    id: mainItem

    property bool showBackButton: false
    readonly property alias provisioningDialog: provisioningDialog

    signal goBack
    signal useSIPButtonClicked
    signal goToRegister

    objectName: "loginPage"

    titleContent: [
        BigButton {
            objectName: "backButton"
            Layout.leftMargin: Utils.getSizeWithScreenRatio(79)
            Layout.alignment: Qt.AlignVCenter
            enabled: mainItem.showBackButton
            opacity: mainItem.showBackButton ? 1.0 : 0
            style: ButtonStyle.noBackground
            icon.source: AppIcons.leftArrow
            //: "Return"
            Accessible.name: qsTr("return_accessible_name")
            onClicked: {
                console.debug("[LoginLayout] User: return")
                mainItem.goBack()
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
            objectName: "loginTitle"
            Layout.alignment: Qt.AlignVCenter
            //: "Connection"
            text: qsTr("assistant_account_login")
            color: DefaultStyle.main2_800
            font: Typography.h1
        },
        Item {
            Layout.fillWidth: true
        },
        RowLayout {
            objectName: "registerGroup"
            Layout.alignment: Qt.AlignVCenter
            // Narrower with the window, down to its minimum width.
            Layout.rightMargin: mainItem.margin(51, 10, mainItem.widthFactor)
            visible: !SettingsCpp.assistantHideCreateAccount
            spacing: Utils.getSizeWithScreenRatio(20)
            Text {
                //: "No account yet ?"
                text: qsTr("assistant_no_account_yet")
                color: DefaultStyle.main2_700
                font: Typography.p1
            }
            BigButton {
                objectName: "registerButton"
                style: ButtonStyle.main
                //: "Register"
                text: qsTr("assistant_account_register")
                onClicked: {
                    console.debug("[LoginPage] User: go to register")
                    mainItem.goToRegister()
                }
            }
        }
    ]

    centerContent: [
        Image {
            objectName: "loginImage"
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
        Flickable {
            objectName: "loginFlickable"
            anchors.top: parent ? parent.top : undefined
            anchors.bottom: parent ? parent.bottom : undefined
            anchors.left: parent ? parent.left : undefined
            anchors.leftMargin: Utils.getSizeWithScreenRatio(127)
            width: content.implicitWidth
            contentHeight: content.implicitHeight
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: content
                spacing: 0
                LoginForm {
                    id: form
                    objectName: "loginForm"
                }
                BigButton {
                    objectName: "thirdPartyButton"
                    Layout.preferredWidth: form.implicitWidth
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(47)
                    Layout.topMargin: Utils.getSizeWithScreenRatio(39)
                    visible: !SettingsCpp.assistantHideThirdPartyAccount
                    style: ButtonStyle.secondary
                    //: "Third-party SIP account"
                    text: qsTr("assistant_login_third_party_sip_account_title")
                    onClicked: mainItem.useSIPButtonClicked()
                }
                BigButton {
                    objectName: "remoteProvisioningButton"
                    Layout.preferredWidth: form.implicitWidth
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(47)
                    Layout.topMargin: Utils.getSizeWithScreenRatio(25)
                    style: ButtonStyle.secondary
                    //: "Remote provisioning"
                    text: qsTr("assistant_login_remote_provisioning")
                    onClicked: provisioningDialog.open()
                }
            }
        }
    ]

    // Keeps the typed link for the page's lifetime; only Confirm hands it on, unchanged.
    Dialog {
        id: provisioningDialog
        objectName: "provisioningDialog"
        width: Utils.getSizeWithScreenRatio(637)
        height: Utils.getSizeWithScreenRatio(315)
        leftPadding: Utils.getSizeWithScreenRatio(33)
        rightPadding: Utils.getSizeWithScreenRatio(33)
        topPadding: Utils.getSizeWithScreenRatio(41)
        bottomPadding: Utils.getSizeWithScreenRatio(29)
        radius: 0
        closePolicy: Control.Popup.CloseOnEscape
        //: "Download a remote configuration"
        title: qsTr("assistant_login_download_remote_config")
        //: "Please enter the setup link provided to you :"
        text: qsTr("assistant_login_remote_provisioning_url")
        firstButtonAccept: false
        secondButtonAccept: true
        //: "Cancel"
        firstButtonText: qsTr("cancel")
        //: "Confirm"
        secondButtonText: qsTr("validate")
        content: TextField {
            id: linkField
            objectName: "provisioningLink"
            Layout.fillWidth: true
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(571)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(49)
            //: "Remote provisioning link"
            placeholderText: qsTr("settings_advanced_remote_provisioning_url")
        }
        onAccepted: UtilsCpp.useFetchConfig(linkField.text)
    }
}
