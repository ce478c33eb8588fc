import QtQuick
import Vorlane

// The items at the ends of the social page's two lists: "Load more conversations" under the conversations and
// "Load older messages" above the messages. They live in a document of their own: a list of this Qt does not
// create a header or footer declared in a page whose components are bound to it.
QtObject {
    id: ends

    required property Item page

    // The components are not bound to this document, so they reach the page through `ends`.
    // qmllint disable unqualified

    readonly property Component moreThreads: Item {
        width: ListView.view ? ListView.view.width : 0
        height: ends.page.state.hasMoreThreads === true ? 40 : 0

        TolvarSocialButton {
            objectName: "socialMoreThreads"
            anchors.fill: parent
            visible: ends.page.state.hasMoreThreads === true
            text: "Load more conversations"
            enabled: ends.page.state.inboxBusy !== true
            onClicked: ends.page.service.moreThreads()
        }
    }

    readonly property Component olderMessages: Item {
        width: ListView.view ? ListView.view.width : 0
        height: ends.page.state.hasMoreMessages === true ? 48 : 0

        TolvarSocialButton {
            objectName: "socialOlderMessages"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            visible: ends.page.state.hasMoreMessages === true
            enabled: ends.page.state.historyBusy !== true
            text: "Load older messages"
            onClicked: {
                ends.page.followLatest = false
                ends.page.service.moreMessages()
            }
        }
    }
    // qmllint enable unqualified
}
