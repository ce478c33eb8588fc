import QtQuick
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// The head of a call-history detail: the correspondent (avatar, name, address, presence) with the actions on
// it, a top-right slot for the host's button and a detail slot below. A plain call offers Call, Message (a
// business SMS) and Video call; a meeting offers Join meeting and, with a chat, Conversation.
ColumnLayout {
    id: mainItem

    property var callHistoryGui
    property FriendGui contact
    property string specificAddress: ""
    property var conferenceInfo: callHistoryGui ? callHistoryGui.core.conferenceInfo : null
    readonly property bool isConference: conferenceInfo !== undefined && conferenceInfo !== null
    readonly property bool hasChat: callHistoryGui ? callHistoryGui.core.hasChat : false
    property string contactAddress: specificAddress !== "" ? specificAddress
                                                           : contact ? contact.core.defaultAddress : ""
    readonly property string smsNumber: Tolvar.smsNumberForAddress(contactAddress)
    property var computedContactNameObj: contactAddress !== "" ? UtilsCpp.getDisplayName(contactAddress) : null
    property string computedContactName: computedContactNameObj && computedContactNameObj.value
                                         ? computedContactNameObj.value : ""
    property string contactName: contact ? contact.core.fullName
                                         : callHistoryGui ? callHistoryGui.core.displayName : computedContactName
    readonly property bool meetingsEnabled: !SettingsCpp.disableMeetingsFeature
    property alias buttonContent: rightButton.data
    property alias detailContent: detailControl.data

    signal conferenceChatDisplayRequested

    function joinMeeting() {
        if (!conferenceInfo)
            return
        const window = UtilsCpp.getOrCreateCallsWindow()
        if (!window)
            return
        window.setupConference(conferenceInfo)
        UtilsCpp.smartShowWindow(window)
    }

    function call(video) {
        if (specificAddress === "")
            Navigation.startCallWithContact(contact, video, mainItem)
        else if (video)
            UtilsCpp.createCall(specificAddress, { "localVideoEnabled": true })
        else
            UtilsCpp.createCall(specificAddress)
    }

    spacing: Utils.getSizeWithScreenRatio(30)

    ColumnLayout {
        objectName: "identityBlock"
        Layout.alignment: Qt.AlignHCenter
        spacing: Utils.getSizeWithScreenRatio(13)

        Item {
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(360)
            Layout.preferredHeight: detailAvatar.height
            Layout.alignment: Qt.AlignHCenter

            Avatar {
                id: detailAvatar
                objectName: "detailAvatar"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Utils.getSizeWithScreenRatio(100)
                height: Utils.getSizeWithScreenRatio(100)
                _address: mainItem.contactAddress
                contact: mainItem.contact || null
                isConference: mainItem.isConference
                displayNameVal: mainItem.contactName
                secured: securityLevel === VorlaneEnums.SecurityLevel.EndToEndEncryptedAndVerified
            }
            Item {
                id: rightButton
                objectName: "rightButton"
                anchors.right: parent.right
                anchors.rightMargin: Utils.getSizeWithScreenRatio(20)
                anchors.verticalCenter: detailAvatar.verticalCenter
                width: Utils.getSizeWithScreenRatio(30)
                height: Utils.getSizeWithScreenRatio(30)
            }
        }
        ColumnLayout {
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(360)
            Layout.alignment: Qt.AlignHCenter
            spacing: Utils.getSizeWithScreenRatio(5)

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(2)

                Text {
                    objectName: "contactNameText"
                    Layout.fillWidth: true
                    text: detailAvatar.displayNameVal
                    textFormat: Text.PlainText
                    wrapMode: Text.NoWrap
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                }
                Text {
                    objectName: "addressText"
                    Layout.fillWidth: true
                    visible: mainItem.specificAddress !== "" && !mainItem.isConference
                    text: SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(mainItem.specificAddress)
                                                       : mainItem.specificAddress
                    textFormat: Text.PlainText
                    wrapMode: Text.NoWrap
                    maximumLineCount: 1
                    elide: Text.ElideMiddle
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: Utils.getSizeWithScreenRatio(12)
                    font.weight: 300
                }
            }
            Text {
                objectName: "presenceText"
                Layout.fillWidth: true
                visible: mainItem.contact !== null
                text: mainItem.contact ? mainItem.contact.core.presenceStatus : ""
                color: mainItem.contact ? mainItem.contact.core.presenceColor : DefaultStyle.main2_600
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
                font.weight: 300
            }
        }
    }
    MediumButton {
        objectName: "joinMeetingButton"
        Layout.alignment: Qt.AlignHCenter
        visible: mainItem.isConference && mainItem.meetingsEnabled && !confWithChatLayout.visible
        style: ButtonStyle.grey
        text: qsTr("meeting_info_join_title")
        onClicked: mainItem.joinMeeting()
    }
    RowLayout {
        id: confWithChatLayout
        objectName: "confWithChatLayout"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredHeight: implicitHeight
        visible: mainItem.isConference && mainItem.meetingsEnabled && mainItem.hasChat
        spacing: Utils.getSizeWithScreenRatio(72)

        HistoryAction {
            objectName: "joinMeetingAction"
            label: qsTr("meeting_info_join_title")
            button.icon.source: AppIcons.videoconference
            button.onClicked: mainItem.joinMeeting()
        }
        HistoryAction {
            objectName: "conversationAction"
            visible: !SettingsCpp.disableChatFeature
            label: qsTr("contact_conversation_action")
            button.icon.source: AppIcons.chatTeardropText
            button.onPressed: mainItem.conferenceChatDisplayRequested()
        }
    }
    RowLayout {
        objectName: "callActionsLayout"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredHeight: implicitHeight
        visible: !mainItem.isConference
        spacing: Utils.getSizeWithScreenRatio(72)

        HistoryAction {
            objectName: "callAction"
            label: qsTr("contact_call_action")
            button.icon.source: AppIcons.phone
            button.onClicked: mainItem.call(false)
        }
        HistoryAction {
            objectName: "tolvarCallHistoryMessage"
            label: "Message"
            button.objectName: "tolvarCallHistoryMessageButton"
            button.icon.source: AppIcons.chatTeardropText
            button.enabled: Tolvar.signedIn && mainItem.smsNumber !== ""
            button.onClicked: Tolvar.startSmsFromCall(mainItem.contactAddress)
        }
        HistoryAction {
            objectName: "videoCallAction"
            visible: SettingsCpp.videoEnabled
            label: qsTr("contact_video_call_action")
            button.icon.source: AppIcons.videoCamera
            button.onClicked: mainItem.call(true)
        }
    }
    ColumnLayout {
        id: detailControl
        objectName: "detailControl"
        Layout.fillWidth: true
        // Not bounded by its content's widths: the host centres narrower content in it.
        Layout.maximumWidth: Infinity
        Layout.fillHeight: true
        Layout.topMargin: Utils.getSizeWithScreenRatio(30)
    }

    component HistoryAction: LabelButton {
        button.icon.width: Utils.getSizeWithScreenRatio(24)
        button.icon.height: Utils.getSizeWithScreenRatio(24)
    }
}
