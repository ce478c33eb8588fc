import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Vorlane

// The signed-in frame of the main window: the dark rail with a tab entry per page, the account header with the
// line's state, the service's banners, and the stack of the seven tab pages. The window forwards
// its navigation requests here; each selects the tab that answers it. A page is made when its tab is first shown.
Item {
    id: tabLayout

    // 0 Calls, 1 Team chat, 2 SMS, 3 Social, 4 Contacts, 5 Settings, 6 Live Chat, 7 AI Assistant.
    property int currentTab: 0
    // Team chat and SMS share the page at index 1; Contacts and every later tab sit one place lower.
    readonly property int pageIndex: currentTab === 2 ? 1 : currentTab > 2 ? currentTab - 1 : currentTab
    // A state map without "unreadCount" counts 0.
    // qmllint disable type
    readonly property int socialUnread: Tolvar.social.state.unreadCount ?? 0
    readonly property int liveChatUnread: Tolvar.liveChat.state.unreadCount ?? 0
    readonly property bool assistantAvailable: Tolvar.supervisor.available
    readonly property int assistantUnread: Tolvar.supervisor.unread
    // The default account's missed calls; a press in the window on the Calls tab resets them.
    readonly property AccountGui defaultAccount: accounts.defaultAccount
    readonly property int missedCalls: defaultAccount && defaultAccount.core
                                       ? defaultAccount.core.unreadCallNotifications : 0
    // The first ringing incoming call: the Calls entry says so, and a press there opens it in the calls window.
    readonly property CallGui ringingCall: AppCpp.calls ? AppCpp.calls.ringingCall : null

    signal callCreated()
    signal addAccountRequest()
    signal accountRemoved()

    // A new default account reads its unread counts again; the tab shown is remembered as the last active one.
    onDefaultAccountChanged: {
        if (defaultAccount && defaultAccount.core)
            defaultAccount.core.lRefreshNotifications()
    }
    // Unsaved settings are saved on every way out of the Settings tab (its back button or another tab), so that what
    // the page showed is what the next start reads; a refused save does not hold the user on the tab.
    property int shownTab: 0
    onCurrentTabChanged: {
        if (shownTab === 5 && currentTab !== 5 && !SettingsCpp.isSaved)
            SettingsCpp.save()
        shownTab = currentTab
        SettingsCpp.setLastActiveTabIndex(currentTab)
    }
    Component.onCompleted: SettingsCpp.setLastActiveTabIndex(currentTab)

    function goToNewCall() {
        currentTab = 0
        const page = calls.item as CallPage
        page.goToNewCall()
    }

    function goToCallHistory() {
        currentTab = 0
        const page = calls.item as CallPage
        page.goToCallHistory()
    }

    function displayContactPage(contactAddress) {
        currentTab = 4
        const page = contacts.item
        page.initialFriendToDisplay = contactAddress
    }

    function createContact(name, contactAddress) {
        currentTab = 4
        const page = contacts.item
        page.createContact(name, contactAddress)
    }

    function displayChatPage(contactAddress) {
        currentTab = 1
    }

    function openChat(chat) {
        currentTab = 1
    }

    function scheduleMeeting(subject, addresses) {
        goToNewCall()
    }

    function refresh() {
        Tolvar.refreshLineNumber()
        if (currentTab === 6)
            Tolvar.liveChat.refresh()
        // qmllint enable type
        else if (currentTab === 3)
            Tolvar.social.refresh()
        else
            Tolvar.refresh()
    }

    // Back from Settings shows Calls; the tab change saves.
    function leaveSettings() {
        currentTab = 0
    }

    objectName: "mainPage"
    onCallCreated: goToCallHistory()

    AccountProxy {
        id: accounts
    }

    Connections {
        target: Tolvar
        function onOpenMessagingRequested(sms) {
            tabLayout.currentTab = sms ? 2 : 1
            // The stack shows the page and the page takes the opened conversation first.
            composerFocus.restart()
        }
    }
    Connections {
        target: Tolvar
        function onOpenLiveChatRequested() {
            tabLayout.currentTab = 6
        }
    }

    Timer {
        id: composerFocus
        interval: 0
        // The page's file is loaded with its tab, so its type is not known here.
        onTriggered: if (messaging.item) messaging.item.focusComposer() // qmllint disable type
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "navigationRail"
            Layout.fillHeight: true
            Layout.preferredWidth: 180
            color: BusinessPalette.navy_804

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 10

                ZarnithBrand {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 70
                    Layout.bottomMargin: 28
                    pixelSize: 24
                    markSize: 34
                }

                MainRailEntry {
                    objectName: "railEntry0"
                    text: "Calls"
                    tab: 0
                    unread: tabLayout.missedCalls
                    badgeDescription: "missed"
                    note: tabLayout.ringingCall ? "Ringing" : ""
                    selected: tabLayout.currentTab === 0
                    onClicked: {
                        tabLayout.currentTab = 0
                        if (tabLayout.ringingCall) {
                            const window = UtilsCpp.getOrCreateCallsWindow(tabLayout.ringingCall)
                            if (window)
                                UtilsCpp.showCallsWindow(window)
                        }
                    }
                }
                MainRailEntry {
                    objectName: "railEntry1"
                    text: "Team chat"
                    tab: 1
                    unread: Tolvar.teamUnread
                    selected: tabLayout.currentTab === 1
                    onClicked: tabLayout.currentTab = 1
                }
                MainRailEntry {
                    objectName: "railEntry2"
                    text: "SMS"
                    tab: 2
                    unread: Tolvar.smsUnread
                    selected: tabLayout.currentTab === 2
                    onClicked: tabLayout.currentTab = 2
                }
                MainRailEntry {
                    objectName: "railEntry3"
                    text: "Social"
                    tab: 3
                    unread: tabLayout.socialUnread
                    selected: tabLayout.currentTab === 3
                    onClicked: tabLayout.currentTab = 3
                }
                MainRailEntry {
                    objectName: "railEntry4"
                    text: "Live Chat"
                    tab: 6
                    unread: tabLayout.liveChatUnread
                    selected: tabLayout.currentTab === 6
                    onClicked: tabLayout.currentTab = 6
                }
                // Present only while the assistant is available; its page stays in front when it goes.
                MainRailEntry {
                    objectName: "assistantEntry"
                    visible: tabLayout.assistantAvailable
                    text: "Assistant"
                    label: "AI  Assistant"
                    tab: 7
                    unread: tabLayout.assistantUnread
                    badgeDescription: "unread replies"
                    selected: tabLayout.currentTab === 7
                    showsFocus: false
                    boldWhenSelected: false
                    onClicked: tabLayout.currentTab = 7
                }

                Item {
                    Layout.fillHeight: true
                }

                Basic.Button {
                    id: contactsLink
                    objectName: "contactsLink"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 42
                    leftPadding: 12
                    text: "Contacts"
                    Accessible.name: text
                    onClicked: tabLayout.currentTab = 4
                    contentItem: Basic.Label {
                        text: contactsLink.text
                        color: BusinessPalette.slate_75
                        font.pixelSize: 14
                        horizontalAlignment: Text.AlignLeft
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: 9
                        color: contactsLink.hovered || tabLayout.currentTab === 4 ? BusinessPalette.navy_735
                               : "transparent"
                        border.width: contactsLink.activeFocus ? 2 : 0
                        border.color: BusinessPalette.slate_175
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    color: BusinessPalette.slate_669
                }

                Basic.Button {
                    id: settingsLink
                    objectName: "tolvarSettings"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 46
                    padding: 12
                    text: "Settings"
                    Accessible.name: "Settings"
                    onClicked: tabLayout.currentTab = 5
                    contentItem: RowLayout {
                        spacing: 10
                        Image {
                            Layout.preferredWidth: 22
                            Layout.preferredHeight: 22
                            source: "image://internal/gear.svg?color=%23DDE7FB"
                            sourceSize.width: 22
                            sourceSize.height: 22
                            Accessible.ignored: true
                        }
                        Basic.Label {
                            Layout.fillWidth: true
                            text: settingsLink.text
                            horizontalAlignment: Text.AlignLeft
                            color: BusinessPalette.slate_75
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                        }
                    }
                    background: Rectangle {
                        radius: 9
                        color: settingsLink.hovered || tabLayout.currentTab === 5 ? BusinessPalette.navy_735
                               : "transparent"
                        border.width: settingsLink.activeFocus ? 2 : 0
                        border.color: BusinessPalette.slate_175
                    }
                }

                Basic.Button {
                    id: signOutLink
                    objectName: "tolvarSignOut"
                    Layout.alignment: Qt.AlignLeft
                    Layout.preferredHeight: 34
                    leftPadding: 12
                    rightPadding: 12
                    text: "Sign out"
                    Accessible.name: "Sign out"
                    onClicked: Tolvar.signOut()
                    contentItem: Basic.Label {
                        text: signOutLink.text
                        color: signOutLink.hovered ? "white" : BusinessPalette.slate_188
                        font.pixelSize: 13
                        font.underline: signOutLink.hovered || signOutLink.activeFocus
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: null

                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                }

                Basic.Label {
                    Layout.topMargin: 12
                    text: "Zarnith for " + UtilsCpp.getPlatformName()
                    color: BusinessPalette.slate_227
                    font.pixelSize: 11
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Rectangle {
                objectName: "accountHeader"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(80, accountIdentity.implicitHeight + 20)
                color: "white"

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 22
                    anchors.rightMargin: 22
                    anchors.topMargin: 10
                    anchors.bottomMargin: 10

                    TolvarAccountIdentity {
                        id: accountIdentity
                        objectName: "accountIdentity"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 100
                        displayName: Tolvar.displayName
                        activeNumber: Tolvar.activeNumber
                        extension: Tolvar.lineIdentity.length > 0 ? UtilsCpp.getUsername(Tolvar.lineIdentity) : ""
                    }
                    Basic.Label {
                        objectName: "statusLine"
                        text: "Calls: " + Tolvar.callStatus + "   \u00B7   Messages: "
                              + (Tolvar.connected ? "Connected" : "Reconnecting")
                        textFormat: Text.PlainText
                        color: Tolvar.callStatus === "Registered" ? BusinessPalette.green_735
                               : BusinessPalette.slate_527b
                        font.pixelSize: 12
                    }
                    Basic.Button {
                        id: refreshButton
                        objectName: "refreshButton"
                        implicitHeight: 40
                        leftPadding: 18
                        rightPadding: 18
                        text: "Refresh"
                        onClicked: tabLayout.refresh()
                        contentItem: Basic.Label {
                            font.pixelSize: 14
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: refreshButton.text
                            color: BusinessPalette.navy_804
                        }
                        background: Rectangle {
                            radius: 8
                            color: refreshButton.hovered ? BusinessPalette.slate_49 : "white"
                            border.width: 1
                            border.color: BusinessPalette.slate_157
                        }
                    }
                    Basic.Button {
                        id: newCallButton
                        objectName: "newCallButton"
                        implicitHeight: 40
                        leftPadding: 18
                        rightPadding: 18
                        text: "New call"
                        enabled: Tolvar.callStatus === "Registered"
                        onClicked: tabLayout.goToNewCall()
                        contentItem: Basic.Label {
                            font.pixelSize: 14
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: newCallButton.text
                            color: "white"
                            font.weight: Font.DemiBold
                        }
                        background: Rectangle {
                            radius: 8
                            color: newCallButton.down ? BusinessPalette.indigo_614
                                   : newCallButton.enabled ? BusinessPalette.indigo_482 : BusinessPalette.slate_398
                        }
                    }
                }
            }

            Basic.Label {
                objectName: "sessionNoticeBanner"
                visible: text.length > 0
                Layout.fillWidth: true
                padding: 12
                text: Tolvar.sessionNotice ?? ""
                textFormat: Text.PlainText
                color: BusinessPalette.red_598
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                background: Rectangle {
                    color: BusinessPalette.red_29
                }
            }
            Basic.Label {
                objectName: "errorBanner"
                visible: text.length > 0
                Layout.fillWidth: true
                padding: 12
                text: Tolvar.error ?? ""
                textFormat: Text.PlainText
                color: BusinessPalette.red_598
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                background: Rectangle {
                    color: BusinessPalette.red_29
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: BusinessPalette.slate_80
            }

            // The pages past the calls are named by their files: as inline components the engine compiled each one's
            // whole tree of types with this layout, though a session may never open them.
            StackLayout {
                id: pages
                objectName: "pageStack"
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: tabLayout.pageIndex

                PageSlot {
                    id: calls
                    sourceComponent: CallPage {}
                }
                PageSlot {
                    id: messaging
                    source: "../../Main/Tolvar/Messaging/TolvarMessagingPage.qml"
                }
                PageSlot {
                    source: "../../Main/Tolvar/Social/TolvarSocialPage.qml"
                }
                PageSlot {
                    id: contacts
                    source: "../../Main/Contact/ContactPage.qml"
                }
                PageSlot {
                    id: settings
                    source: "../../Form/Settings/SettingsPage.qml"
                }
                PageSlot {
                    source: "../../Main/Tolvar/LiveChat/TolvarLiveChatPage.qml"
                }
                PageSlot {
                    source: "../../Main/Tolvar/Supervisor/ZarnithSupervisorPage.qml"
                }
            }

            // The pages are made by their slots: their links to the tabs are kept here, outside the components.
            Connections {
                target: calls.item as CallPage
                function onCreateContactRequested(name, address) {
                    tabLayout.createContact(name, address)
                }
                function onGoToCallForwardSettings() {
                    tabLayout.currentTab = 5
                }
            }
            Binding {
                target: messaging.item
                when: messaging.item !== null
                property: "sms"
                value: tabLayout.currentTab === 2
            }
            Connections {
                target: messaging.item
                function onConversationTabRequested(sms) {
                    tabLayout.currentTab = sms ? 2 : 1
                }
            }
            Connections {
                target: settings.item
                function onGoBack() {
                    tabLayout.leaveSettings()
                }
            }
        }
    }
}
