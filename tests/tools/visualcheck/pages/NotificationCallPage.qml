import QtQuick
import Vorlane

// The incoming-call window for the call ringing at the application, filled as the notifier fills it.
NotificationReceivedCall {
    id: page

    readonly property var incoming: AppCpp.calls ? AppCpp.calls.currentCall : null
    // The caller's name has arrived and the window has its content's height.
    readonly property bool ready: incoming !== null && String(displayName).length > 0 && height > 100

    notificationData: ({
                           "call": incoming,
                           "displayName": incoming ? incoming.core.remoteName : "",
                           "remoteAddress": incoming ? incoming.core.remoteAddress : ""
                       })
}
