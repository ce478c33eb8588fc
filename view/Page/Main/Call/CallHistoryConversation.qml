import QtQuick
import UtilsCpp
import Vorlane

// The conversation of a meeting of the call history, shown in place of its detail with a back button.
SelectedChatView {
    property var callHistory: null
    property var chatObj: callHistory ? UtilsCpp.getChatForCallLog(callHistory) : null

    objectName: "callHistoryConversation"
    backButtonVisible: true
    chat: chatObj && chatObj.value ? chatObj.value : null
}
