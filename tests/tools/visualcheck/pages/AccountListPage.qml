import QtQuick
import Vorlane

// The account list over the seeded accounts: one card per account (registered with a chosen presence, an unread
// badge and waiting voice messages; registered with a voicemail address; connecting; failed), the default one
// selected, the add button below.
Rectangle {
    id: page

    readonly property bool ready: accounts.count === 4 && accounts.defaultAccount !== null
                                  && accounts.defaultAccount.core !== null
                                  && accounts.defaultAccount.core.unreadNotifications > 0
                                  && accounts.defaultAccount.core.voicemailCount > 0
                                  // The count and the waiting flag arrive one after the other: the icon needs both.
                                  && accounts.defaultAccount.core.showMwi
                                  && page.Window.active && page.presencesFollowed()

    // An account without a chosen presence follows the window's activity (Available while it is active, Idle/Away
    // otherwise): the page activates its window, and the picture waits until those accounts read Available.
    function presencesFollowed() {
        for (let row = 0; row < accounts.count; ++row) {
            const core = accounts.getAt(row).core
            if (core.registrationState === VorlaneEnums.RegistrationState.Ok
                    && core.explicitPresence === VorlaneEnums.Presence.Undefined
                    && core.presence !== VorlaneEnums.Presence.Online)
                return false
        }
        return true
    }

    Component.onCompleted: Window.window.requestActivate()

    // The default card's status pill, found among the list's cards.
    function defaultPill() {
        const cards = list.children[0].children
        for (let i = 0; i < cards.length; ++i) {
            const card = cards[i] as Contact
            if (card && card.isSelected)
                for (let j = 0; j < card.contentItem.children.length; ++j) {
                    const slot = card.contentItem.children[j]
                    if (slot.objectName === "statusSlot")
                        return slot.children[0] as ContactStatusPopup
                }
        }
        return null
    }

    // Opens the default account's presence popup; whether it opened.
    function openPresencePopup() {
        const pill = defaultPill()
        if (!pill || !pill.enabled)
            return false
        pill.open()
        return true
    }

    objectName: "accountListPage"
    color: DefaultStyle.grey_100

    AccountProxy {
        id: accounts
    }

    Item {
        width: Math.min(parent.width, 760)
        height: parent.height

        AccountListView {
            id: list
            getPreviousItem: () => null
            getNextItem: () => null
        }
    }
}
