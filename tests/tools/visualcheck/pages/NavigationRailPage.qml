import QtQuick
import Vorlane

// The navigation rail over the seeded stand-in: four tabs, the default account's missed call on the calls tab and
// its unread messages on the chats tab, a hidden tab and a coloured icon.
Rectangle {
    id: page

    // Both badges show their counts and every label has appeared.
    readonly property bool ready: rail.visibleCount === 5 && callsBadge() > 0 && chatsBadge() > 0 && labelsShown()

    function callsBadge() {
        return defaultCore() ? defaultCore().unreadCallNotifications : 0
    }
    function chatsBadge() {
        return defaultCore() ? defaultCore().unreadMessageNotifications : 0
    }
    function defaultCore() {
        return rail.defaultAccount ? rail.defaultAccount.core : null
    }
    function labelsShown() {
        for (let i = 0; i < rail.contentChildren.length; ++i) {
            const tab = rail.contentChildren[i]
            const parts = tab.contentItem.children
            for (let j = 0; j < parts.length; ++j)
                if (tab.visible && parts[j].objectName === "buttonText" && !parts[j].visible)
                    return false
        }
        return true
    }

    color: DefaultStyle.grey_100

    AccountProxy {
        id: accounts
    }

    VerticalTabBar {
        id: rail
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: implicitWidth
        defaultAccount: accounts.defaultAccount
        currentIndex: 1
        model: [
            { icon: AppIcons.phone, selectedIcon: AppIcons.phoneSelected, label: "Calls",
              accessibilityLabel: "Calls" },
            { icon: AppIcons.usersThree, selectedIcon: AppIcons.usersThreeSelected, label: "Contacts",
              accessibilityLabel: "Contacts" },
            { icon: AppIcons.chatTeardropText, selectedIcon: AppIcons.chatTeardropTextSelected, label: "Chats",
              accessibilityLabel: "Chats" },
            { icon: AppIcons.videoCamera, selectedIcon: AppIcons.videoCamera, label: "Meetings",
              accessibilityLabel: "Meetings", visible: false },
            { icon: AppIcons.calendar, selectedIcon: AppIcons.calendar, label: "Agenda", accessibilityLabel: "Agenda" },
            { icon: AppIcons.logo, selectedIcon: AppIcons.logo, label: "Tolvar Besprechungsräume",
              accessibilityLabel: "Rooms", colored: true }
        ]
        Component.onCompleted: initButtons()
    }
}
