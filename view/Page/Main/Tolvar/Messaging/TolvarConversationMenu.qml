import QtQuick
import Vorlane

// The actions on the open conversation: mute, group details (group rooms of the team tab only), refresh and
// delete for me, which waits while a message action or a batch over conversations runs.
ZarnithActionMenu {
    id: menu

    property bool groupRoom: false
    property bool batchBusy: false

    // Every change of the service re-evaluates the list; as text it only notifies when a tile really changes, so
    // the tiles are not rebuilt under a press and a click is not lost.
    readonly property string actionsText: JSON.stringify([
        {
            key: "mute",
            label: Tolvar.notificationsMuted ? "Unmute" : "Mute",
            icon: "bell",
            enabled: Tolvar.notificationSettingAvailable && !Tolvar.messageActionBusy
        },
        {key: "members", label: "Group details", icon: "users", visible: menu.groupRoom},
        {key: "refresh", label: "Refresh", icon: "arrow-clockwise"},
        {
            key: "delete",
            label: "Delete for me",
            icon: "trash-simple",
            enabled: !Tolvar.messageActionBusy && !menu.batchBusy,
            danger: true
        }
    ])

    heading: "Conversation actions"
    actions: JSON.parse(actionsText)
}
