pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import UtilsCpp
import Vorlane

// The business sign-in: by e-mail address and password, or by a code mailed to the address. The page checks the
// input and shows the service's state; the service does the network work and words every error.
Rectangle {
    id: page

    // "password", "request" (ask for a code) or "verification" (type the code).
    property string loginMode: "password"
    readonly property bool verifying: loginMode === "verification"
    readonly property bool emailValid: page.isEmail(email.text)
    readonly property int resendSeconds: Tolvar.loginCodeResendSeconds
    readonly property bool canSubmit: {
        if (Tolvar.busy)
            return false
        if (loginMode === "password")
            return email.text.trim().length > 0 && password.text.length > 0
        if (loginMode === "verification")
            return code.text.length === 6
        return emailValid && resendSeconds === 0
    }

    objectName: "tolvarLoginPage"
    color: BusinessPalette.slate_27

    function isEmail(text) {
        return /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(String(text).trim())
    }

    function showMode(mode) {
        if (Tolvar.busy)
            return
        password.text = ""
        code.text = ""
        Tolvar.clearLoginCode()
        loginMode = mode
        email.forceActiveFocus()
    }

    function submit() {
        if (!canSubmit)
            return
        if (loginMode === "password") {
            Tolvar.signIn(email.text, password.text, remember.checked)
            password.text = ""
        } else if (loginMode === "verification") {
            Tolvar.verifyLoginCode(code.text, remember.checked)
            code.text = ""
        } else {
            Tolvar.requestLoginCode(email.text)
        }
    }

    Connections {
        target: Tolvar
        function onLoginCodeRequested() {
            code.text = ""
            page.loginMode = "verification"
            code.forceActiveFocus()
        }
    }

    component LoginField: Basic.TextField {
        Layout.fillWidth: true
        Layout.preferredHeight: 48
        font.pixelSize: 16
        color: BusinessPalette.navy_804
        placeholderTextColor: BusinessPalette.slate_527b
        selectionColor: BusinessPalette.indigo_482
        selectedTextColor: "white"
        leftPadding: 14
        rightPadding: 14
        enabled: !Tolvar.busy
        selectByMouse: true
        background: Rectangle {
            color: "white"
            radius: 8
            border.width: parent.activeFocus ? 2 : 1
            border.color: parent.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_175b
        }
    }

    component LinkButton: Basic.Button {
        id: link
        enabled: !Tolvar.busy
        padding: 8
        contentItem: Basic.Label {
            text: link.text
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 14
            color: link.enabled ? BusinessPalette.indigo_543 : BusinessPalette.slate_527b
        }
        background: Rectangle {
            color: link.down ? BusinessPalette.slate_75b : "transparent"
            radius: 6
            border.width: link.activeFocus ? 2 : 0
            border.color: BusinessPalette.indigo_482
        }
    }

    component Notice: Basic.Label {
        Layout.fillWidth: true
        visible: text.length > 0
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: BusinessPalette.red_598
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            id: brandPanel
            objectName: "tolvarBrandPanel"
            visible: page.width >= 850
            Layout.fillHeight: true
            Layout.preferredWidth: page.width * 0.43
            Layout.minimumWidth: page.width * 0.43
            Layout.maximumWidth: page.width * 0.43
            color: BusinessPalette.navy_804

            ColumnLayout {
                anchors.centerIn: parent
                width: brandPanel.width - 96
                spacing: 28

                ZarnithBrand {
                    Layout.preferredHeight: 75
                    pixelSize: 38
                    markSize: 56
                }
                Basic.Label {
                    Layout.fillWidth: true
                    text: "Your team.\nOne connection."
                    color: "white"
                    font.pixelSize: 38
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                }
                Basic.Label {
                    Layout.fillWidth: true
                    text: "Calls, team conversations and business text messages, together on your desktop."
                    color: BusinessPalette.slate_151
                    font.pixelSize: 17
                    wrapMode: Text.WordWrap
                }
                Basic.Label {
                    text: ("Zarnith for " + UtilsCpp.getPlatformName()).toUpperCase()
                    color: BusinessPalette.slate_227
                    font.pixelSize: 12
                    font.letterSpacing: 2
                }
            }
        }

        Basic.ScrollView {
            id: formScroll
            objectName: "tolvarFormScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The layout gives the area the rest of the page; its content must not size it.
            implicitWidth: 0
            implicitHeight: 0
            clip: true
            contentWidth: availableWidth
            contentHeight: formHolder.height
            Basic.ScrollBar.horizontal.policy: Basic.ScrollBar.AlwaysOff
            Basic.ScrollBar.vertical.Accessible.name: "Sign-in form"

            Item {
                id: formHolder
                width: formScroll.availableWidth
                height: Math.max(formScroll.availableHeight, form.implicitHeight + 64)

                // Centred without its notices, which grow the form downwards: the title stays where it is when
                // an error appears.
                ColumnLayout {
                    id: form
                    objectName: "tolvarForm"
                    readonly property real noticesHeight: (sessionNotice.visible ? sessionNotice.implicitHeight + spacing : 0)
                                                          + (errorNotice.visible ? errorNotice.implicitHeight + spacing : 0)
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: Math.max(32, Math.min(Math.round((formHolder.height - implicitHeight + noticesHeight) / 2),
                                             formHolder.height - implicitHeight - 32))
                    width: Math.max(240, Math.min(390, formHolder.width - 48))
                    spacing: 14

                    Basic.Label {
                        objectName: "tolvarTitle"
                        Layout.fillWidth: true
                        text: page.verifying ? "Check your email" : "Welcome to Zarnith"
                        color: BusinessPalette.navy_804
                        font.pixelSize: 29
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }
                    Basic.Label {
                        objectName: "tolvarSubtitle"
                        Layout.fillWidth: true
                        text: page.verifying ? "Enter the six-digit code sent to " + Tolvar.loginCodeEmail + "."
                                             : "Sign in with your business phone account."
                        textFormat: Text.PlainText
                        color: BusinessPalette.slate_527b
                        font.pixelSize: 15
                        wrapMode: Text.Wrap
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        visible: !page.verifying
                        spacing: 8

                        Repeater {
                            model: [{ title: "Password", mode: "password" }, { title: "Email code", mode: "request" }]
                            delegate: Basic.Button {
                                id: modeButton
                                required property var modelData
                                objectName: "tolvarLoginMode-" + modelData.mode
                                Layout.fillWidth: true
                                Layout.preferredHeight: 42
                                text: modelData.title
                                enabled: !Tolvar.busy
                                checked: page.loginMode === modelData.mode
                                onClicked: page.showMode(modelData.mode)
                                contentItem: Basic.Label {
                                    text: modeButton.text
                                    font.pixelSize: 15
                                    font.weight: Font.DemiBold
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    color: modeButton.checked ? "white" : BusinessPalette.navy_804
                                }
                                background: Rectangle {
                                    radius: 8
                                    color: modeButton.checked ? BusinessPalette.navy_804 : BusinessPalette.slate_71
                                    border.width: modeButton.activeFocus ? 2 : 0
                                    border.color: BusinessPalette.indigo_482
                                }
                            }
                        }
                    }
                    Basic.Label {
                        visible: !page.verifying
                        text: "Email address"
                        color: BusinessPalette.navy_804
                    }
                    LoginField {
                        id: email
                        objectName: "tolvarEmail"
                        visible: !page.verifying
                        placeholderText: "name@company.com"
                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                        Accessible.name: "Zarnith email address"
                        onAccepted: {
                            if (page.loginMode === "password")
                                password.forceActiveFocus()
                            else if (page.loginMode === "request")
                                page.submit()
                        }
                    }
                    Basic.Label {
                        visible: page.loginMode === "password"
                        text: "Password"
                        color: BusinessPalette.navy_804
                    }
                    LoginField {
                        id: password
                        objectName: "tolvarPassword"
                        visible: page.loginMode === "password"
                        placeholderText: "Enter your password"
                        echoMode: TextInput.Password
                        Accessible.name: "Zarnith password"
                        onAccepted: page.submit()
                    }
                    Basic.Label {
                        visible: page.verifying
                        text: "Login code"
                        color: BusinessPalette.navy_804
                    }
                    LoginField {
                        id: code
                        objectName: "tolvarLoginCode"
                        visible: page.verifying
                        font.pixelSize: 24
                        font.letterSpacing: 5
                        horizontalAlignment: TextInput.AlignHCenter
                        placeholderText: "6-digit code"
                        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                        Accessible.name: "Six-digit email login code"
                        onAccepted: page.submit()
                        onTextChanged: {
                            const digits = text.replace(/[^0-9]/g, "").slice(0, 6)
                            if (digits !== text)
                                text = digits
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        visible: page.verifying

                        LinkButton {
                            objectName: "tolvarChangeEmail"
                            text: "Change email"
                            onClicked: page.showMode("request")
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        LinkButton {
                            objectName: "tolvarResendCode"
                            text: page.resendSeconds > 0 ? "Resend in " + page.resendSeconds + "s" : "Resend code"
                            enabled: !Tolvar.busy && page.resendSeconds === 0
                            onClicked: Tolvar.requestLoginCode(Tolvar.loginCodeEmail)
                        }
                    }
                    Basic.CheckBox {
                        id: remember
                        objectName: "tolvarRememberLogin"
                        Layout.fillWidth: true
                        text: "Keep me signed in on this computer"
                        checked: true
                        enabled: !Tolvar.busy
                        palette.windowText: BusinessPalette.navy_804
                        palette.highlight: BusinessPalette.indigo_482
                        // The style's box with the interface's own check mark: the style's mark is a picture file,
                        // and the first picture file read brings every image format's plugin into the start.
                        indicator: Rectangle {
                            implicitWidth: 28
                            implicitHeight: 28
                            x: remember.mirrored ? remember.width - width - remember.rightPadding : remember.leftPadding
                            y: remember.topPadding + (remember.availableHeight - height) / 2
                            color: remember.down ? remember.palette.light : remember.palette.base
                            border.width: remember.visualFocus ? 2 : 1
                            border.color: remember.visualFocus ? remember.palette.highlight : remember.palette.mid

                            EffectImage {
                                objectName: "tolvarRememberLoginMark"
                                anchors.centerIn: parent
                                width: 16
                                height: 16
                                visible: remember.checked
                                imageSource: AppIcons.check
                                colorizationColor: remember.palette.text
                            }
                        }
                    }
                    Notice {
                        id: sessionNotice
                        objectName: "tolvarSessionNotice"
                        text: Tolvar.sessionNotice ? Tolvar.sessionNotice : ""
                    }
                    Notice {
                        id: errorNotice
                        objectName: "tolvarError"
                        text: Tolvar.error ? Tolvar.error : ""
                    }
                    Basic.Button {
                        id: signIn
                        objectName: "tolvarSignIn"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 48
                        enabled: page.canSubmit
                        text: {
                            if (Tolvar.busy)
                                return page.loginMode === "request" ? "Sending\u2026" : "Signing in\u2026"
                            if (page.loginMode === "password")
                                return "Sign in"
                            if (page.loginMode === "verification")
                                return "Verify and sign in"
                            return page.resendSeconds > 0 ? "Send code in " + page.resendSeconds + "s"
                                                          : "Send login code"
                        }
                        onClicked: page.submit()
                        contentItem: Basic.Label {
                            text: signIn.text
                            color: "white"
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle {
                            radius: 8
                            color: !signIn.enabled ? BusinessPalette.slate_312
                                   : signIn.down ? BusinessPalette.indigo_639 : BusinessPalette.indigo_482
                            border.width: signIn.activeFocus ? 2 : 0
                            border.color: BusinessPalette.navy_804
                        }
                    }
                    LinkButton {
                        objectName: "tolvarUsePassword"
                        Layout.alignment: Qt.AlignHCenter
                        visible: page.verifying
                        text: "Use password instead"
                        onClicked: page.showMode("password")
                    }
                    Basic.Label {
                        Layout.fillWidth: true
                        text: "Your phone extension is set up automatically."
                        color: BusinessPalette.slate_527b
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
