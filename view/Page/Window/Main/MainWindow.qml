import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts
import ConstantsCpp

// The application's main window: the splash while the core is not running, the single sign-on wait page while the
// core is configuring, otherwise the business sign-in page until the service is signed in, then the main layout.
// The navigation object's page requests, the password dialog and the codec proposal go through it.
AbstractWindow {
    id: appWindow

    property var accountProxy: null
    property bool authenticationPopupOpened: false
    readonly property var stackView: mainStackViewLoader.item
    readonly property var currentPage: stackView ? stackView.currentItem : null

    signal callCreated()

    // Requests of the application logic to show a contact, its creation form or a conversation, told as they
    // come whether or not the main layout can answer them.
    signal contactPageRequested(string contactAddress)
    signal createContactPageRequested(string name, string contactAddress)
    signal chatRequested(var chat)
    signal chatPageRequested(string address)

    // The business pages are laid out in unscaled pixels: a screen ratio below one must not make the window smaller
    // than they need.
    minimumWidth: Math.max(1020, Utils.getSizeWithScreenRatio(1020))
    minimumHeight: Math.max(700, Utils.getSizeWithScreenRatio(700))
    flags: Qt.Window
    title: ConstantsCpp.ApplicationName
    color: DefaultStyle.grey_0

    function isPage(name) {
        return currentPage !== null && currentPage.objectName === name
    }

    function placePage(component) {
        if (!stackView)
            return null
        if (stackView.depth > 0)
            return stackView.replace(component, {}, Control.StackView.Immediate)
        return stackView.push(component, {}, Control.StackView.Immediate)
    }

    // The main layout is made from its file when it is first placed: a start on the sign-in page does not load
    // every view the layout holds.
    property Component mainPageComponent: null

    function placeMainPage() {
        if (!mainPageComponent)
            mainPageComponent = Qt.createComponent("../../Layout/Main/MainLayout.qml")
        if (mainPageComponent.status === Component.Error) {
            console.warn("The main layout cannot be made:", mainPageComponent.errorString())
            return
        }
        const page = placePage(mainPageComponent)
        if (!page)
            return
        page.addAccountRequest.connect(appWindow.goToLogin)
        page.accountRemoved.connect(appWindow.initStackViewItem)
    }

    // The main layout, placed first when it is not current; null while the service is signed out.
    function mainLayout() {
        openMainPage()
        return isPage("mainPage") ? currentPage : null
    }

    function openMainPage(connectionSucceed) {
        if (!Tolvar.signedIn || !stackView)
            return
        if (!isPage("mainPage"))
            placeMainPage()
        if (connectionSucceed === true)
            showInformationPopup(qsTr("information_popup_connexion_succeed_title"),
                                 qsTr("information_popup_connexion_succeed_message").arg(qsTr("interoperable")), true)
    }

    function takeAccountProxy(proxy) {
        if (!proxy || !proxy.isInitialized)
            return
        accountProxy = proxy
        initStackViewItem()
    }

    function initStackViewItem() {
        if (!stackView || !accountProxy || !accountProxy.isInitialized)
            return
        if (Tolvar.signedIn)
            openMainPage()
        else if (!isPage("tolvarLoginPage"))
            placePage(tolvarLoginPageComponent)
    }

    // The account assistant's pages, made from their file when the assistant first opens: a start on the sign-in
    // page does not load them.
    property QtObject assistantPages: null

    function accountAssistantPages() {
        if (!assistantPages) {
            const component = Qt.createComponent("AccountAssistantPages.qml")
            if (component.status === Component.Error)
                console.warn("The account assistant cannot be made:", component.errorString())
            else
                assistantPages = component.createObject(appWindow, {appWindow: appWindow})
        }
        return assistantPages
    }

    function goToLogin() {
        placePage(tolvarLoginPageComponent)
    }

    // The account assistant's first page on top of the current one. No path of the window opens it; tools and
    // tests do.
    function openAccountAssistant() {
        if (stackView)
            stackView.push(accountAssistantPages().loginPage, {}, Control.StackView.Immediate)
    }

    function goToCallHistory() {
        const layout = mainLayout()
        if (layout)
            layout.goToCallHistory()
    }

    function goToNewCall() {
        const layout = mainLayout()
        if (layout)
            layout.goToNewCall()
    }

    function displayContactPage(contactAddress) {
        contactPageRequested(contactAddress)
        const layout = mainLayout()
        if (layout)
            layout.displayContactPage(contactAddress)
    }

    function displayCreateContactPage(name, contactAddress) {
        createContactPageRequested(name, contactAddress)
        const layout = mainLayout()
        if (layout)
            layout.createContact(name, contactAddress)
    }

    // Opens the conversation with an address (also the window base's message action).
    function displayChatPage(contactAddress) {
        chatPageRequested(contactAddress)
        const layout = mainLayout()
        if (layout)
            layout.displayChatPage(contactAddress)
    }

    function openChat(chat) {
        chatRequested(chat)
        const layout = mainLayout()
        if (layout)
            layout.openChat(chat)
    }

    function scheduleMeeting(subject, addresses) {
        const layout = mainLayout()
        if (layout)
            layout.scheduleMeeting(subject, addresses)
    }

    function transferCallSucceed() {
        openMainPage()
        showInformationPopup(qsTr("call_transfer_successful_toast_title"),
                             qsTr("call_transfer_successful_toast_message"), true)
    }

    // One dialog at a time; a refused request stays unanswered.
    function reauthenticateAccount(identity, domain, callback) {
        if (!Tolvar.signedIn || authenticationPopupOpened || isPage("loginPage") || isPage("sipLoginPage"))
            return null
        console.info("Showing authentication dialog")
        // Set at once: a second request may come before the dialog has finished opening.
        authenticationPopupOpened = true
        const dialog = authenticationPopupComp.createObject(appWindow, {
            identity: identity === undefined || identity === null ? "" : String(identity),
            domain: domain === undefined || domain === null ? "" : String(domain),
            callback: callback
        }) as AuthenticationDialog
        dialog.closed.connect(() => appWindow.authenticationPopupOpened = false)
        dialog.open()
        return dialog
    }

    function proposeH264CodecsDownload() {
        if (stackView)
            stackView.proposeH264CodecsDownload()
    }

    onCallCreated: {
        if (isPage("mainPage"))
            currentPage.callCreated()
    }

    Connections {
        target: Tolvar
        function onAuthenticated() {
            appWindow.openMainPage(false)
        }
        function onChanged() {
            if (!Tolvar.signedIn && !Tolvar.busy)
                appWindow.initStackViewItem()
        }
    }

    // Pages asked for through the navigation object.
    Connections {
        target: Navigation
        function onMainPageRequested(window, connectionSucceed) {
            if (window === appWindow)
                appWindow.openMainPage(connectionSucceed)
        }
        function onContactPageRequested(window, address) {
            if (window === appWindow)
                appWindow.displayContactPage(address)
        }
        function onCreateContactPageRequested(window, name, address) {
            if (window === appWindow)
                appWindow.displayCreateContactPage(name, address)
        }
        function onChatPageRequested(window, address) {
            if (window === appWindow)
                appWindow.displayChatPage(address)
        }
        function onChatRequested(window, chat) {
            if (window === appWindow)
                appWindow.openChat(chat)
        }
        function onMeetingSchedulingRequested(window, subject, addresses) {
            if (window === appWindow)
                appWindow.scheduleMeeting(subject, addresses)
        }
        function onCallCreated(window) {
            if (window === appWindow)
                appWindow.callCreated()
        }
        function onTransferSucceeded(window) {
            if (window === appWindow)
                appWindow.transferCallSucceed()
        }
        function onReauthenticationRequested(window, identity, domain, callback) {
            if (window === appWindow)
                appWindow.reauthenticateAccount(identity, domain, callback)
        }
    }

    Connections {
        target: SettingsCpp
        function onAssistantGoDirectlyToThirdPartySipAccountLoginChanged() {
            appWindow.initStackViewItem()
        }
        function onIsSavedChanged(saved) {
            if (saved)
                UtilsCpp.showInformationPopup(qsTr("information_popup_success_title"),
                                              qsTr("information_popup_changes_saved"), true, appWindow)
        }
    }

    Connections {
        target: LoginPageCpp
        function onRegistrationStateChanged() {
            if (LoginPageCpp.registrationState === VorlaneEnums.RegistrationState.Ok) {
                appWindow.openMainPage(true)
                appWindow.proposeH264CodecsDownload()
            }
        }
    }

    // The window takes the account list once it is ready and lets it go with the loader's item.
    Loader {
        id: accountProxyLoader
        active: AppCpp.coreStarted
        sourceComponent: AccountProxy {}
        onLoaded: appWindow.takeAccountProxy(item as AccountProxy)
        onItemChanged: {
            if (!item)
                appWindow.accountProxy = null
        }
    }
    Connections {
        target: accountProxyLoader.item as AccountProxy
        function onInitializedChanged() {
            appWindow.takeAccountProxy(accountProxyLoader.item as AccountProxy)
        }
    }

    Loader {
        id: mainStackViewLoader
        anchors.fill: parent
        active: AppCpp.coreStarted
        onLoaded: appWindow.initStackViewItem()
        sourceComponent: Control.StackView {
            id: mainWindowStackView
            objectName: "mainWindowStackView"

            PayloadTypeProxy {
                id: downloadableVideoPayloadTypeProxy
                filterType: PayloadTypeProxy.Video | PayloadTypeProxy.Downloadable
            }

            Repeater {
                id: codecDownloader
                model: []
                delegate: Item {
                    required property var model
                    Component.onCompleted: {
                        const codec = model["$modelData"]
                        if (codec && codec.core && codec.core.mimeType === "H264")
                            Utils.openCodecOnlineInstallerDialog(appWindow, codec.core)
                    }
                }
            }

            function proposeH264CodecsDownload() {
                if (codecDownloader.model !== downloadableVideoPayloadTypeProxy)
                    codecDownloader.model = downloadableVideoPayloadTypeProxy
            }
        }
    }

    component SplashLogo: Image {
        anchors.centerIn: parent
        width: Utils.getSizeWithScreenRatio(395)
        height: width
        source: AppIcons.splashscreenLogo
        sourceSize.width: width
        sourceSize.height: height
        // Shown until the core starts: its picture goes with it instead of staying in the shared cache.
        cache: false
    }

    Loader {
        objectName: "splash"
        anchors.fill: parent
        active: !AppCpp.coreStarted
        sourceComponent: Rectangle {
            color: DefaultStyle.grey_0

            SplashLogo {}
        }
    }

    Loader {
        id: singleSignOnLoader
        objectName: "singleSignOnPage"
        anchors.fill: parent
        active: AppCpp.coreGlobalState === 4
        sourceComponent: Rectangle {
            color: DefaultStyle.grey_0

            SplashLogo {
                id: waitImage
            }
            ColumnLayout {
                anchors.top: waitImage.bottom
                anchors.topMargin: Utils.getSizeWithScreenRatio(24)
                anchors.horizontalCenter: parent.horizontalCenter

                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("oidc_connection_waiting_message")
                    font: Typography.h2
                    horizontalAlignment: Text.AlignHCenter
                }
                Text {
                    objectName: "oidcTimeLeft"
                    Layout.alignment: Qt.AlignHCenter
                    text: UtilsCpp.formatDuration(AppCpp.remainingTimeBeforeOidcTimeout)
                    font: Typography.h3m
                    horizontalAlignment: Text.AlignHCenter
                }
                MediumButton {
                    objectName: "oidcCancel"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: Utils.getSizeWithScreenRatio(8)
                    style: ButtonStyle.main
                    text: qsTr("cancel")
                    onClicked: AppCpp.lForceOidcTimeout()
                }
            }
        }
    }

    Component {
        id: tolvarLoginPageComponent
        TolvarLoginPage {}
    }

    // The answers of an account creation reach the page that asked.
    Connections {
        target: RegisterPageCpp
        function onTokenConversionSucceed() {
            appWindow.closeLoadingPopup()
        }
        function onRegisterNewAccountFailed(error) {
            //: "Error while creating"
            appWindow.showInformationPopup(qsTr("assistant_register_error_title"), Utils.unscapeHtml(error), false)
            appWindow.closeLoadingPopup()
        }
        function onErrorInField() {
            appWindow.closeLoadingPopup()
        }
        function onPhoneNumberValidationNotAvailable() {
            appWindow.closeLoadingPopup()
        }
        function onNewAccountCreationSucceed(withEmail, address, sipIdentityAddress) {
            appWindow.closeLoadingPopup()
            if (appWindow.isPage("registerPage"))
                appWindow.stackView.push(appWindow.accountAssistantPages().checkingPage, {
                                             registerWithEmail: withEmail,
                                             address: address,
                                             sipIdentityAddress: sipIdentityAddress
                                         })
        }
        function onLinkingNewAccountWithCodeSucceed() {
            appWindow.goToLogin()
            //: "Account created", "The account has been created. You can now log in."
            appWindow.showInformationPopup(qsTr("assistant_register_success_title"),
                                           qsTr("assistant_register_success_message"), true)
        }
        function onLinkingNewAccountWithCodeFailed(error) {
            if (!appWindow.isPage("registerCheckingPage"))
                return
            const page = appWindow.currentPage
            page.errorMessage = ""
            //: "Error in validation code"
            page.errorMessage = error.length > 0 ? error : qsTr("assistant_register_error_code")
        }
    }

    Component {
        id: authenticationPopupComp
        AuthenticationDialog {
            objectName: "authenticationDialog"
            onClosed: destroy()
        }
    }
}
