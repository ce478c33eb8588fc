import QtQuick
import Vorlane

// The account list over the seeded accounts: one card per account, the default one selected, the add button below.
Rectangle {
    id: page

    readonly property bool ready: accounts.count === 2 && accounts.defaultAccount !== null
                                  && accounts.defaultAccount.core !== null

    color: DefaultStyle.grey_100

    AccountProxy {
        id: accounts
    }

    Item {
        width: Math.min(parent.width, 700)
        height: parent.height

        AccountListView {
            getPreviousItem: () => null
            getNextItem: () => null
        }
    }
}
