import QtQuick
import SettingsCpp
import Vorlane

// The settings of the seeded default account on its "General" page, its three devices listed.
Rectangle {
    id: root

    property AccountSettingsPage page: null
    readonly property bool ready: !!page && !!page.rightPanelStackView.currentItem && !page.rightPanelStackView.busy
                                  && devices.count === 3 && settled.done

    color: DefaultStyle.grey_0

    AccountProxy {
        id: accounts
    }

    // The same list the page shows, to know when it has arrived.
    AccountDeviceProxy {
        id: devices
        account: root.page ? root.page.account : null
    }

    Component {
        id: pageComponent
        AccountSettingsPage {
            objectName: "accountSettingsPage"
            anchors.fill: parent
        }
    }

    Component.onCompleted: SettingsCpp.showAccountDevices = true

    // Opened once the default account is known, on a handle the page keeps.
    Timer {
        interval: 100
        repeat: true
        running: !root.page
        onTriggered: {
            const account = accounts.defaultAccount
            if (account && account.core)
                root.page = pageComponent.createObject(root, { account: account })
        }
    }

    QuietTimer {
        id: settled
        property bool done: false
        running: true
        interval: 2000
        onTriggered: done = true
    }
}
