pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import SettingsCpp
import Vorlane

// The account assistant's pages, made from this file when the main window first opens the assistant: a start on
// the sign-in page loads none of them.
QtObject {
    id: pages

    required property MainWindow appWindow

    property Component loginPage: Component {
        LoginPage {
            id: loginPage
            onGoBack: pages.appWindow.openMainPage()
            onUseSIPButtonClicked: pages.appWindow.stackView.push(pages.sipLoginPage)
            onGoToRegister: pages.appWindow.placePage(pages.registerPage)
            Control.StackView.onActivated: {
                if (pages.appWindow.accountProxy && pages.appWindow.accountProxy.haveAccount)
                    loginPage.showBackButton = true
            }
        }
    }

    property Component sipLoginPage: Component {
        SIPLoginPage {
            id: sipLoginPage
            onGoBack: {
                if (SettingsCpp.assistantGoDirectlyToThirdPartySipAccountLogin)
                    pages.appWindow.openMainPage()
                else
                    pages.appWindow.stackView.pop()
            }
            onGoToRegister: pages.appWindow.placePage(pages.registerPage)
            Control.StackView.onActivated: {
                if (!SettingsCpp.assistantGoDirectlyToThirdPartySipAccountLogin
                        || (pages.appWindow.accountProxy && pages.appWindow.accountProxy.haveAccount))
                    sipLoginPage.showBackButton = true
            }
        }
    }

    property Component registerPage: Component {
        RegisterPage {
            onReturnToLogin: pages.appWindow.goToLogin()
            // The captcha opens in the browser meanwhile; Cancel abandons this creation.
            onBrowserValidationRequested: pages.appWindow.showLoadingPopup(qsTr("captcha_validation_loading_message"), true,
                                                                     () => RegisterPageCpp.cancelRegistration())
        }
    }

    property Component checkingPage: Component {
        RegisterCheckingPage {
            onReturnToRegister: pages.appWindow.stackView.pop()
            onSendCode: code => RegisterPageCpp.linkNewAccountUsingCode(code, registerWithEmail, sipIdentityAddress)
        }
    }

    property Component securityModePage: Component {
        SecurityModePage {
            onModeSelected: index => {
                console.info("[SelectMode]User: User selected mode " + (index === 0 ? "chiffrement" : "interoperable"))
                pages.appWindow.openMainPage()
            }
        }
    }
}
