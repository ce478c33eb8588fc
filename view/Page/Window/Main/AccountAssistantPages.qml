import QtQuick
import QtQuick.Controls.Basic as Control
import SettingsCpp
import Vorlane

// The account assistant's pages, made from this file when the main window first opens the assistant: a start on
// the sign-in page loads none of them.
QtObject {
    id: pages

    required property var appWindow

    property Component loginPage: Component {
        LoginPage {
            id: loginPage
            // qmllint disable unqualified
            onGoBack: appWindow.openMainPage()
            onUseSIPButtonClicked: appWindow.stackView.push(pages.sipLoginPage)
            onGoToRegister: appWindow.placePage(pages.registerPage)
            Control.StackView.onActivated: {
                if (appWindow.accountProxy && appWindow.accountProxy.haveAccount)
                    loginPage.showBackButton = true
            }
            // qmllint enable unqualified
        }
    }

    property Component sipLoginPage: Component {
        SIPLoginPage {
            id: sipLoginPage
            // qmllint disable unqualified
            onGoBack: {
                if (SettingsCpp.assistantGoDirectlyToThirdPartySipAccountLogin)
                    appWindow.openMainPage()
                else
                    appWindow.stackView.pop()
            }
            onGoToRegister: appWindow.placePage(pages.registerPage)
            Control.StackView.onActivated: {
                if (!SettingsCpp.assistantGoDirectlyToThirdPartySipAccountLogin
                        || (appWindow.accountProxy && appWindow.accountProxy.haveAccount))
                    sipLoginPage.showBackButton = true
            }
            // qmllint enable unqualified
        }
    }

    property Component registerPage: Component {
        RegisterPage {
            // qmllint disable unqualified
            onReturnToLogin: appWindow.goToLogin()
            // The captcha opens in the browser meanwhile; Cancel abandons this creation.
            onBrowserValidationRequested: appWindow.showLoadingPopup(qsTr("captcha_validation_loading_message"), true,
                                                                     () => RegisterPageCpp.cancelRegistration())
            // qmllint enable unqualified
        }
    }

    property Component checkingPage: Component {
        RegisterCheckingPage {
            // qmllint disable unqualified
            onReturnToRegister: appWindow.stackView.pop()
            onSendCode: code => RegisterPageCpp.linkNewAccountUsingCode(code, registerWithEmail, sipIdentityAddress)
            // qmllint enable unqualified
        }
    }

    property Component securityModePage: Component {
        SecurityModePage {
            onModeSelected: index => {
                console.info("[SelectMode]User: User selected mode " + (index === 0 ? "chiffrement" : "interoperable"))
                appWindow.openMainPage() // qmllint disable unqualified
            }
        }
    }
}
