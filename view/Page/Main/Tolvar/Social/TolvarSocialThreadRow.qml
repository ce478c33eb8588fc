pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorlane
import VorlaneScripts

// One conversation of the social inbox: the platform's mark, the title with the unread count, the preview and
// the platform with the last activity. Its preview is asked for when it is made and at each change of the service
// while the page is shown. A click opens the conversation, or toggles it while the list selects conversations.
// Its fields are the typed roles of `TolvarSocialThreadRows`.
T.AbstractButton {
    id: threadRow

    required property var row
    required property string key
    required property string title
    required property string platform
    required property string preview
    required property string activityAt
    required property var service
    required property ZarnithConversationSelection selection
    property string currentId: ""
    property bool live: true
    readonly property bool current: key === currentId
    readonly property int unread: TolvarChatTools.unreadCount(row)

    // The user opens this conversation.
    signal openRequested(string key)

    objectName: "socialThread-" + key
    width: ListView.view ? ListView.view.width : implicitWidth
    height: 94
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: title + ", " + TolvarChatTools.platformName(platform)
    Component.onCompleted: service.loadPreview(key)
    onClicked: {
        if (selection.selecting) {
            selection.toggle(key)
            return
        }
        openRequested(key)
    }

    Connections {
        target: threadRow.service
        enabled: threadRow.live

        function onChanged() {
            threadRow.service.loadPreview(threadRow.key)
        }
    }

    background: TolvarThreadCard {
        radius: 12
        current: threadRow.current
        hovered: threadRow.hovered
        currentColor: BusinessPalette.slate_63b
        hoverColor: BusinessPalette.slate_53c
        currentBorder: BusinessPalette.indigo_235
        restBorder: BusinessPalette.slate_92b
    }
    contentItem: RowLayout {
        spacing: 10

        TolvarThreadCheck {
            selection: threadRow.selection
            key: threadRow.key
        }
        TolvarPlatformLogo {
            Layout.leftMargin: 12
            platform: threadRow.platform
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.rightMargin: 12
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                TolvarInboxLabel {
                    objectName: "socialThreadTitle"
                    Layout.fillWidth: true
                    text: threadRow.title
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                ZarnithUnreadBadge {
                    objectName: "socialThreadUnread"
                    count: threadRow.unread > 0 ? threadRow.unread : 0
                }
            }
            TolvarInboxLabel {
                objectName: "socialThreadPreview"
                Layout.fillWidth: true
                text: threadRow.preview
                font.pixelSize: 12
                color: BusinessPalette.slate_535
                maximumLineCount: 1
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            TolvarInboxLabel {
                objectName: "socialThreadTime"
                Layout.fillWidth: true
                text: TolvarChatTools.platformName(threadRow.platform) + " · "
                      + Tolvar.messageDate(threadRow.activityAt)
                font.pixelSize: 10
                color: BusinessPalette.slate_473
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
