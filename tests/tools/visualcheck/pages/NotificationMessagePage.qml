import QtQuick
import Vorlane

// The incoming-message window for the application's conversation with the peer (its group conversation when there is
// one), filled as the notifier fills it.
NotificationReceivedMessage {
    id: page

    readonly property var chats: AppCpp.chats
    readonly property var conversation: pick(chats, chats ? chats.count : 0)
    readonly property bool ready: conversation !== null && message.length > 0 && height > 100

    function pick(chats, count) {
        let found = null
        for (let row = 0; row < count; ++row) {
            const chat = chats.data(chats.index(row, 0), 0)
            if (chat && chat.core.lastMessageText.length > 0 && (found === null || chat.core.isGroupChat))
                found = chat
        }
        return found
    }

    notificationData: conversation ? {
                                         "message": conversation.core.lastMessageText,
                                         "remoteAddress": "bob",
                                         "chatRoomName": conversation.core.title,
                                         "chatRoomAddress": conversation.core.chatRoomAddress,
                                         "avatarUri": conversation.core.avatarUri,
                                         "isGroupChat": conversation.core.isGroupChat,
                                         "chat": conversation
                                     } : ({
                                              "timelineModel": null
                                          })
}
