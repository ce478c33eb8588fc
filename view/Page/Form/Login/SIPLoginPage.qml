pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import ConstantsCpp
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// Signs in a SIP account of any provider with user name, password, domain, display name, transport and the
// advanced parameters. Unless configured otherwise a warning step comes first: features that need an account of the
// assistant's own service are hidden with such an account. The typed texts never reach a log.
LoginLayout {
    id: mainItem

    property bool showBackButton: false
    readonly property alias rootStackView: rootStackView
    // The transport entries, in the order of the list.
    readonly property var transports: [
        { text: "TCP", value: VorlaneEnums.TransportType.Tcp },
        { text: "UDP", value: VorlaneEnums.TransportType.Udp },
        { text: "TLS", value: VorlaneEnums.TransportType.Tls },
        { text: "DTLS", value: VorlaneEnums.TransportType.Dtls }
    ]

    signal goBack
    signal goToRegister

    // The warning step leads only forward, to the form.
    function showForm() {
        if (rootStackView.currentItem && rootStackView.currentItem.objectName === "warningStep")
            rootStackView.replace(formStep)
    }

    objectName: "sipLoginPage"

    titleContent: [
        RowLayout {
            objectName: "titleGroup"
            Layout.leftMargin: Utils.getSizeWithScreenRatio(119)
            Layout.alignment: Qt.AlignVCenter
            visible: !SettingsCpp.assistantHideThirdPartyAccount
            spacing: Utils.getSizeWithScreenRatio(21)
            Button {
                id: backButton
                objectName: "backButton"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                visible: mainItem.showBackButton
                padding: 0
                style: ButtonStyle.noBackground
                icon.source: AppIcons.leftArrow
                icon.width: Utils.getSizeWithScreenRatio(24)
                icon.height: Utils.getSizeWithScreenRatio(24)
                //: "Return"
                Accessible.name: qsTr("return_accessible_name")
                onClicked: {
                    console.debug("[SIPLoginPage] User: return")
                    mainItem.goBack()
                }
            }
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(34)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(34)
                imageSource: AppIcons.profile
                colorizationColor: DefaultStyle.main2_600
            }
            Text {
                objectName: "sipLoginTitle"
                //: "Third-party SIP account"
                text: qsTr("assistant_login_third_party_sip_account_title")
                color: DefaultStyle.main2_800
                font: Typography.h1
                transform: Scale {
                    yScale: 1.1
                }
            }
        },
        Item {
            Layout.fillWidth: true
        },
        RowLayout {
            objectName: "registerGroup"
            Layout.rightMargin: Utils.getSizeWithScreenRatio(51)
            Layout.alignment: Qt.AlignVCenter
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
                    console.debug("[SIPLoginPage] User: go to register page")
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
        Control.StackView {
            id: rootStackView
            objectName: "rootStackView"
            anchors.top: parent ? parent.top : undefined
            anchors.bottom: parent ? parent.bottom : undefined
            anchors.left: parent ? parent.left : undefined
            anchors.leftMargin: Utils.getSizeWithScreenRatio(127)
            width: currentItem ? currentItem.implicitWidth : 0
            clip: true
            // Chosen once, when the page is made.
            initialItem: SettingsCpp.assistantGoDirectlyToThirdPartySipAccountLogin ? formStep : warningStep
        },
        ScrollBar {
            id: scrollbar
            objectName: "scrollbar"
            readonly property var step: rootStackView.currentItem as Flickable
            // Inside the current step, along its right edge.
            parent: step ? step : mainItem
            x: parent.width - width
            height: parent.height
            z: 1
            active: true
            interactive: true
            policy: Control.ScrollBar.AsNeeded
            visible: !!step && step.contentHeight > step.height
        }
    ]

    Component {
        id: warningStep
        Flickable {
            objectName: "warningStep"
            implicitWidth: Utils.getSizeWithScreenRatio(361)
            contentHeight: warningColumn.implicitHeight
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Control.ScrollBar.vertical: scrollbar

            ColumnLayout {
                id: warningColumn
                width: parent.width - 2 * scrollbar.width
                spacing: Utils.getSizeWithScreenRatio(85)
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(18)
                    Text {
                        objectName: "warningText"
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        color: DefaultStyle.main2_900
                        font: Typography.p1
                        horizontalAlignment: Text.AlignLeft
                        //: "Some features such as group chats, video conferencing, etc. require a %1 account.\n\nThese features will be hidden if you use a third-party SIP account.\n\nTo enable them in a commercial project, please contact us."
                        text: qsTr("Certaines fonctionnalités telles que les conversations de groupe, les vidéo-conférences, etc… nécessitent un compte %1.\n\nCes fonctionnalités seront masquées si vous utilisez un compte SIP tiers.\n\nPour les activer dans un projet commercial, veuillez nous contacter.").arg(mainItem.productName)
                    }
                    SmallButton {
                        id: openLinkButton
                        objectName: "openLinkButton"
                        Layout.alignment: Qt.AlignHCenter
                        style: ButtonStyle.secondary
                        text: "tolvar.example/contact"
                        KeyNavigation.up: backButton
                        KeyNavigation.down: createAccountButton
                        onClicked: Qt.openUrlExternally(ConstantsCpp.ContactUrl)
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(20)
                    BigButton {
                        id: createAccountButton
                        objectName: "createAccountButton"
                        Layout.fillWidth: true
                        style: ButtonStyle.secondary
                        //: "Create a vorlane account"
                        text: qsTr("assistant_third_party_sip_account_create_vorlane_account")
                        KeyNavigation.up: openLinkButton
                        KeyNavigation.down: continueButton
                        onClicked: {
                            console.debug("[SIPLoginPage] User: click register")
                            mainItem.goToRegister()
                        }
                    }
                    BigButton {
                        id: continueButton
                        objectName: "continueButton"
                        Layout.fillWidth: true
                        style: ButtonStyle.main
                        //: "I understand"
                        text: qsTr("assistant_third_party_sip_account_warning_ok")
                        KeyNavigation.up: createAccountButton
                        onClicked: mainItem.showForm()
                    }
                }
            }
        }
    }

    Component {
        id: formStep
        Flickable {
            id: formFlickable
            objectName: "formFlickable"

            // The login button's press: the fields' messages go, and only the last of quick presses leads on.
            function trigger() {
                username.errorMessage = ""
                password.errorMessage = ""
                domain.errorMessage = ""
                errorText.clear()
                loginDelay.restart()
            }

            function login() {
                const missing = usernameEdit.text.length === 0 || passwordEdit.text.length === 0
                              || domainEdit.text.length === 0
                if (missing) {
                    //: "Please enter a username"
                    if (usernameEdit.text.length === 0)
                        username.errorMessage = qsTr("assistant_account_login_missing_username")
                    //: "Please enter a password"
                    if (passwordEdit.text.length === 0)
                        password.errorMessage = qsTr("assistant_account_login_missing_password")
                    //: "Please enter a domain"
                    if (domainEdit.text.length === 0)
                        domain.errorMessage = qsTr("assistant_account_login_missing_domain")
                    return
                }
                console.debug("[SIPLoginPage] User: Log in")
                // Without a chosen entry the login uses TLS.
                const transport = transportCbox.currentIndex >= 0 ? transportCbox.currentValue
                                                                  : VorlaneEnums.TransportType.Tls
                // Busy first: a refusal may come back before the call returns.
                connectionButton.enabled = false
                connectionButtonContent.currentIndex = 1
                LoginPageCpp.login(usernameEdit.text, passwordEdit.text, displayNameEdit.text, domainEdit.text,
                                   transport, registrarUriEdit.text, outboundProxyUriEdit.text,
                                   connectionIdEdit.text)
            }

            function endBusyState() {
                connectionButton.enabled = true
                connectionButtonContent.currentIndex = 0
            }

            implicitWidth: Utils.getSizeWithScreenRatio(770)
            contentHeight: formRow.implicitHeight
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Control.ScrollBar.vertical: scrollbar

            Timer {
                id: loginDelay
                objectName: "loginDelay"
                interval: 200
                repeat: false
                onTriggered: formFlickable.login()
            }

            Connections {
                target: LoginPageCpp
                function onRegistrationStateChanged() {
                    if (LoginPageCpp.registrationState !== VorlaneEnums.RegistrationState.Progress)
                        formFlickable.endBusyState()
                }
                function onErrorMessageChanged(error) {
                    if (error.length > 0) {
                        formFlickable.endBusyState()
                        errorText.setText(error)
                    } else {
                        errorText.clear()
                    }
                }
            }
            Connections {
                target: SettingsCpp
                function onAssistantThirdPartySipAccountDomainChanged() {
                    domainEdit.text = SettingsCpp.assistantThirdPartySipAccountDomain
                }
            }

            RowLayout {
                id: formRow
                width: parent.width - 2 * scrollbar.width
                spacing: Utils.getSizeWithScreenRatio(50)

                ColumnLayout {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(360)
                    Layout.alignment: Qt.AlignTop
                    spacing: Utils.getSizeWithScreenRatio(10)
                    // As tall as the right column's title: the first fields of both columns line up.
                    Item {
                        Layout.preferredHeight: advancedTitle.implicitHeight
                    }
                    FormItemLayout {
                        id: username
                        objectName: "username"
                        Layout.fillWidth: true
                        //: "Username"
                        label: qsTr("username")
                        mandatory: true
                        enableErrorText: true
                        contentItem: TextField {
                            id: usernameEdit
                            objectName: "usernameEdit"
                            width: parent.width
                            isError: username.errorTextVisible || (LoginPageCpp.badIds && errorText.isVisible)
                            Accessible.name: qsTr("mandatory_field_accessible_name").arg(username.label)
                            KeyNavigation.down: passwordEdit
                        }
                    }
                    FormItemLayout {
                        id: password
                        objectName: "password"
                        Layout.fillWidth: true
                        //: "Password"
                        label: qsTr("password")
                        mandatory: true
                        enableErrorText: true
                        contentItem: TextField {
                            id: passwordEdit
                            objectName: "passwordEdit"
                            width: parent.width
                            hidden: true
                            isError: password.errorTextVisible || (LoginPageCpp.badIds && errorText.isVisible)
                            Accessible.name: qsTr("mandatory_field_accessible_name").arg(password.label)
                            KeyNavigation.up: usernameEdit
                            KeyNavigation.down: domainEdit
                        }
                    }
                    FormItemLayout {
                        id: domain
                        objectName: "domain"
                        Layout.fillWidth: true
                        //: "Domain"
                        label: qsTr("sip_address_domain")
                        //: "SIP identity domain (e.g: "
                        tooltip: qsTr("sip_address_domain_tooltip") + "sip.example.org)"
                        mandatory: true
                        enableErrorText: true
                        contentItem: TextField {
                            id: domainEdit
                            objectName: "domainEdit"
                            width: parent.width
                            initialText: SettingsCpp.assistantThirdPartySipAccountDomain
                            placeholderText: "sip.example.org"
                            isError: domain.errorTextVisible
                            Accessible.name: qsTr("mandatory_field_accessible_name").arg(domain.label)
                            KeyNavigation.up: passwordEdit
                            KeyNavigation.down: displayNameEdit
                        }
                    }
                    FormItemLayout {
                        objectName: "displayName"
                        Layout.fillWidth: true
                        //: "Display name"
                        label: qsTr("sip_address_display_name")
                        contentItem: TextField {
                            id: displayNameEdit
                            objectName: "displayNameEdit"
                            width: parent.width
                            Accessible.name: qsTr("sip_address_display_name")
                            KeyNavigation.up: domainEdit
                            KeyNavigation.down: transportCbox
                        }
                    }
                    FormItemLayout {
                        objectName: "transport"
                        Layout.fillWidth: true
                        //: "Transport"
                        label: qsTr("transport")
                        contentItem: ComboBox {
                            id: transportCbox
                            objectName: "transportCbox"
                            width: parent.width
                            height: Utils.getSizeWithScreenRatio(49)
                            model: mainItem.transports
                            textRole: "text"
                            valueRole: "value"
                            currentIndex: Utils.findIndex(mainItem.transports, entry => entry.text
                                                          === SettingsCpp.assistantThirdPartySipAccountTransport.toUpperCase())
                            accessibleLabel: qsTr("transport")
                            KeyNavigation.up: displayNameEdit
                            KeyNavigation.down: connectionIdEdit
                        }
                    }
                    TemporaryText {
                        id: errorText
                        objectName: "errorText"
                        Layout.fillWidth: true
                    }
                    BigButton {
                        id: connectionButton
                        objectName: "connectionButton"
                        Layout.topMargin: Utils.getSizeWithScreenRatio(15)
                        style: ButtonStyle.main
                        //: "Connection"
                        Accessible.name: qsTr("assistant_account_login")
                        KeyNavigation.up: connectionId
                        onPressed: formFlickable.trigger()

                        // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
                        // assignment immediate.
                        contentItem: buttonContent
                        readonly property StackLayout buttonContent: StackLayout {
                            id: connectionButtonContent
                            objectName: "connectionButtonContent"
                            currentIndex: 0
                            Text {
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
                    }
                    Item {
                        Layout.fillHeight: true
                    }
                }
                ColumnLayout {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(360)
                    Layout.alignment: Qt.AlignTop
                    spacing: Utils.getSizeWithScreenRatio(10)
                    Text {
                        id: advancedTitle
                        objectName: "advancedTitle"
                        //: "Advanced parameters"
                        text: qsTr("login_advanced_parameters_label")
                        color: DefaultStyle.main2_600
                        font: Typography.h3m
                    }
                    FormItemLayout {
                        id: connectionId
                        objectName: "connectionId"
                        Layout.fillWidth: true
                        //: "Authentication ID (if different)"
                        label: qsTr("login_id")
                        contentItem: TextField {
                            id: connectionIdEdit
                            objectName: "connectionIdEdit"
                            width: parent.width
                            Accessible.name: qsTr("login_id")
                            KeyNavigation.up: transportCbox
                            KeyNavigation.down: registrarUriEdit
                        }
                    }
                    FormItemLayout {
                        objectName: "registrarUri"
                        Layout.fillWidth: true
                        //: "Registrar URI"
                        label: qsTr("login_registrar_uri")
                        contentItem: TextField {
                            id: registrarUriEdit
                            objectName: "registrarUriEdit"
                            width: parent.width
                            Accessible.name: qsTr("login_registrar_uri")
                            KeyNavigation.up: connectionIdEdit
                            KeyNavigation.down: outboundProxyUriEdit
                        }
                    }
                    FormItemLayout {
                        objectName: "outboundProxyUri"
                        Layout.fillWidth: true
                        //: "Outbound SIP Proxy URI"
                        label: qsTr("login_proxy_server_url")
                        //: "If this field is filled, the outbound proxy will be enabled automatically. Leave it empty to disable it."
                        tooltip: qsTr("login_proxy_server_url_tooltip")
                        contentItem: TextField {
                            id: outboundProxyUriEdit
                            objectName: "outboundProxyUriEdit"
                            width: parent.width
                            Accessible.name: qsTr("login_proxy_server_url")
                            KeyNavigation.up: registrarUriEdit
                        }
                    }
                }
            }
        }
    }
}
