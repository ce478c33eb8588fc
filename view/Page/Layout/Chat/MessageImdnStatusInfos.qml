pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane
import UtilsCpp
import VorlaneScripts

// The delivery receipts of one message: a tab per delivery state with its count, and the participants in the chosen
// state with the time they reached it.
MessageInfosLayout {
    id: mainItem

    readonly property var messageCore: chatMessageGui ? chatMessageGui.core : null
    // The state of the current tab; Idle (no participant carries it) without a message or an entry there.
    readonly property int shownState: {
        const entries = messageCore ? messageCore.imdnStatusAsSingletons : []
        const entry = tabbar.currentIndex >= 0 && tabbar.currentIndex < entries.length ? entries[tabbar.currentIndex]
                                                                                       : null
        return entry && entry.state ? entry.state : VorlaneEnums.ChatMessageState.StateIdle
    }

    // When a participant reached the state: the time alone today, else the day and the time.
    function timeText(time) {
        return UtilsCpp.isCurrentDay(time) ? UtilsCpp.toTimeString(time, "hh:mm") : UtilsCpp.formatDate(time, true)
    }

    spacing: Utils.getSizeWithScreenRatio(25)
    title: qsTr("message_details_status_title")
    tabbarModel: messageCore ? messageCore.imdnStatusListAsString : []
    listModel: ImdnStatusProxy {
        imdnStatusList: mainItem.messageCore ? mainItem.messageCore.imdnStatusList : []
        filter: mainItem.shownState
    }

    listView.delegate: Item {
        id: row
        required property var model
        readonly property var status: model["$modelData"]
        readonly property var contactObj: UtilsCpp.findFriendByAddress(status.address)
        readonly property FriendGui contact: contactObj && contactObj.value ? contactObj.value : null
        readonly property var nameObj: UtilsCpp.getDisplayName(status.address)
        width: mainItem.listView.width
        height: rowLayout.implicitHeight

        RowLayout {
            id: rowLayout
            anchors.fill: parent
            spacing: Utils.getSizeWithScreenRatio(16)
            Avatar {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                Layout.alignment: Qt.AlignHCenter
                contact: row.contact
                _address: row.status.address
            }
            // Takes the room the time leaves: a long name is elided before the time.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Text {
                    objectName: "participantName"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    text: row.nameObj ? row.nameObj.value : ""
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                }
                Text {
                    objectName: "participantPresence"
                    Layout.fillWidth: true
                    visible: row.contact !== null
                    horizontalAlignment: Text.AlignLeft
                    text: row.contact ? row.contact.core.presenceStatus : ""
                    color: row.contact ? row.contact.core.presenceColor : DefaultStyle.main2_500_main
                    font.pixelSize: Typography.p3.pixelSize
                    font.weight: Typography.p3.weight
                }
            }
            Text {
                objectName: "statusTime"
                text: mainItem.timeText(row.status.lastUpdatedTime)
                font.pixelSize: Typography.p3.pixelSize
                font.weight: Typography.p3.weight
            }
        }
    }
}
