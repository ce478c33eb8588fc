pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// One visitor conversation of the live-chat list: the visitor with the unread count, the summary of the last
// message, the website and the last update. A click opens it, or toggles it while the list selects conversations.
// Its fields are the typed roles of `TolvarLiveChatThreadRows`.
Basic.ItemDelegate {
    id: threadRow

    required property var row
    required property string key
    required property string name
    required property string siteName
    required property string summary
    required property string updated
    required property ZarnithConversationSelection selection
    property string currentId: ""
    readonly property bool current: key === threadRow.currentId
    readonly property string visitor: name.length > 0 ? name : "Website visitor"

    // The user opens this conversation.
    signal openRequested(string key)

    objectName: "livechatThread-" + key
    width: ListView.view ? ListView.view.width : implicitWidth
    height: 96
    padding: 12
    Accessible.name: visitor + " · " + (siteName.length > 0 ? siteName : "Live Chat")
    onClicked: {
        if (threadRow.selection.selecting)
            threadRow.selection.toggle(key)
        else
            threadRow.openRequested(key)
    }
    background: TolvarThreadCard {
        radius: 10
        current: threadRow.current
        hovered: threadRow.hovered
        currentColor: BusinessPalette.slate_67
        hoverColor: BusinessPalette.slate_51b
        currentBorder: BusinessPalette.indigo_206
        restBorder: BusinessPalette.slate_90
    }
    contentItem: ColumnLayout {
        spacing: 5
        RowLayout {
            Layout.fillWidth: true
            TolvarThreadCheck {
                selection: threadRow.selection
                key: threadRow.key
            }
            TolvarInboxLabel {
                objectName: "livechatThreadName"
                Layout.fillWidth: true
                text: threadRow.visitor
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            ZarnithUnreadBadge {
                objectName: "livechatThreadUnread"
                count: TolvarChatTools.unreadCount(threadRow.row)
            }
        }
        TolvarInboxLabel {
            objectName: "livechatThreadSummary"
            Layout.fillWidth: true
            text: threadRow.summary.length > 0 ? threadRow.summary : "Attachment"
            elide: Text.ElideRight
            color: BusinessPalette.slate_584
            font.pixelSize: 12
        }
        RowLayout {
            Layout.fillWidth: true
            TolvarInboxLabel {
                objectName: "livechatThreadSite"
                Layout.fillWidth: true
                text: threadRow.siteName.length > 0 ? threadRow.siteName
                                                                 : "Website"
                elide: Text.ElideRight
                font.pixelSize: 11
                color: BusinessPalette.slate_471
            }
            TolvarInboxLabel {
                text: Tolvar.messageDate(threadRow.updated)
                font.pixelSize: 10
                color: BusinessPalette.slate_471
            }
        }
    }
}
