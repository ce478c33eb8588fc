pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The header of a conversation: back button, avatar, title, ephemeral, encryption and mute marks, then the call,
// search, video call and details buttons; under them, while open, the message search. Too narrow for one row, the
// identity and the buttons stack. The header only asks: the conversation view starts calls and opens the panel.
ColumnLayout {
    id: mainItem

    property var chatCore: null
    property var contact: null
    // In the call window, which shows no call buttons and no details button.
    property bool inCall: false
    property bool backButtonVisible: false
    property bool showEncryptedInfo: false
    property bool detailsShown: false
    readonly property alias searchBar: chatMessagesSearchBar
    readonly property alias searchBarLayout: searchBarLayout
    readonly property real minimumWidthForSwitchintToRowLayout: headerInfos.implicitWidth
                                                                 + headerActionButtons.implicitWidth
    readonly property bool useVerticalLayout: width < minimumWidthForSwitchintToRowLayout
    spacing: searchBarLayout.visible ? Utils.getSizeWithScreenRatio(9) : 0

    signal oneOneCall(bool video)
    signal groupCall
    signal backButtonPressed
    signal detailsToggled(bool shown)
    // Return moves to the next hit, Shift+Return to the previous one.
    signal searchStep(bool forward)
    // The search bar closed: its text is cleared.
    signal searchClosed

    GridLayout {
        id: chatInfosLayout
        objectName: "chatInfosLayout"
        Layout.fillWidth: true
        rows: mainItem.useVerticalLayout ? 3 : 1
        columns: mainItem.useVerticalLayout ? 1 : 3

        RowLayout {
            id: headerInfos
            objectName: "headerInfos"
            spacing: Utils.getSizeWithScreenRatio(12)

            RoundButton {
                id: backButton
                objectName: "chatBackButton"
                visible: mainItem.backButtonVisible
                style: ButtonStyle.noBackground
                icon.source: AppIcons.leftArrow
                Accessible.name: qsTr("return_accessible_name")
                onPressed: mainItem.backButtonPressed()
                // Back points to the start of the line in both directions.
                transform: Scale {
                    origin.x: backButton.width / 2
                    xScale: headerInfos.LayoutMirroring.enabled ? -1 : 1
                }
            }
            Avatar {
                objectName: "chatAvatar"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                contact: mainItem.contact
                _address: mainItem.chatCore ? mainItem.chatCore.peerAddress : ""
                displayNameVal: mainItem.chatCore ? mainItem.chatCore.avatarUri : ""
                secured: mainItem.chatCore !== null && mainItem.chatCore.isSecured
            }
            ColumnLayout {
                spacing: 0
                // A group's subject is remote text: shown as it is, never as markup.
                Text {
                    objectName: "chatTitle"
                    // Its natural width, narrower when the row has no room for it.
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    text: mainItem.chatCore && mainItem.chatCore.title ? mainItem.chatCore.title : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.NoWrap
                    color: DefaultStyle.main2_600
                    maximumLineCount: 1
                    font.pixelSize: Typography.h4.pixelSize
                    font.weight: Utils.getSizeWithScreenRatio(400)
                }
                RowLayout {
                    objectName: "ephemeralIndicator"
                    visible: mainItem.chatCore !== null && mainItem.chatCore.ephemeralEnabled
                    spacing: Utils.getSizeWithScreenRatio(5)
                    EffectImage {
                        Layout.preferredWidth: visible ? Utils.getSizeWithScreenRatio(14) : 0
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                        imageSource: AppIcons.clockCountDown
                        colorizationColor: DefaultStyle.main1_500_main
                    }
                    Text {
                        objectName: "ephemeralTime"
                        text: mainItem.chatCore
                              ? UtilsCpp.getEphemeralFormatedTime(mainItem.chatCore.ephemeralLifetime) : ""
                        color: DefaultStyle.main1_500_main
                        font: Typography.p3
                    }
                }
            }
            RowLayout {
                objectName: "unencryptedIndicator"
                visible: mainItem.showEncryptedInfo && mainItem.chatCore !== null
                         && !mainItem.chatCore.isEncrypted
                spacing: Utils.getSizeWithScreenRatio(8)
                EffectImage {
                    Layout.preferredWidth: visible ? Utils.getSizeWithScreenRatio(14) : 0
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
                    imageSource: AppIcons.lockSimpleOpen
                    colorizationColor: DefaultStyle.warning_700
                }
            }
            EffectImage {
                objectName: "mutedIndicator"
                visible: mainItem.chatCore !== null && mainItem.chatCore.muted
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                Layout.alignment: Qt.AlignVCenter
                imageSource: AppIcons.bellSlash
                colorizationColor: DefaultStyle.main1_500_main
            }
        }
        Item {
            Layout.fillWidth: true
        }
        RowLayout {
            id: headerActionButtons
            objectName: "headerActionButtons"
            spacing: Utils.getSizeWithScreenRatio(16)

            RoundButton {
                objectName: "callButton"
                visible: !mainItem.inCall && mainItem.chatCore !== null
                         && !mainItem.chatCore.isReadOnly
                style: ButtonStyle.noBackground
                icon.source: AppIcons.phone
                Accessible.name: qsTr("chat_view_call_accessible_name")
                onPressed: {
                    if (mainItem.chatCore.isGroupChat)
                        mainItem.groupCall()
                    else
                        mainItem.oneOneCall(false)
                }
            }
            RoundButton {
                id: searchInHistoryButton
                objectName: "searchInHistoryButton"
                style: ButtonStyle.noBackground
                icon.source: AppIcons.search
                checkable: true
                Accessible.name: qsTr("chat_view_search_accessible_name")
                onCheckedChanged: searchBarLayout.visible = checked
            }
            RoundButton {
                objectName: "videoCallButton"
                visible: !mainItem.inCall && mainItem.chatCore !== null
                         && !mainItem.chatCore.isGroupChat
                style: ButtonStyle.noBackground
                icon.source: AppIcons.videoCamera
                Accessible.name: qsTr("chat_view_video_call_accessible_name")
                onPressed: mainItem.oneOneCall(true)
            }
            RoundButton {
                id: detailsPanelButton
                objectName: "detailsPanelButton"
                visible: !mainItem.inCall
                style: ButtonStyle.noBackground
                icon.source: AppIcons.info
                checkable: true
                checked: mainItem.detailsShown
                Accessible.name: qsTr("chat_view_details_accessible_name")
                onCheckedChanged: {
                    if (checked !== mainItem.detailsShown)
                        mainItem.detailsToggled(checked)
                }
            }
        }
    }

    GridLayout {
        id: searchBarLayout
        objectName: "searchBarLayout"
        visible: false
        Layout.fillWidth: true
        columnSpacing: Utils.getSizeWithScreenRatio(50)
        columns: mainItem.inCall ? 1 : 3
        onVisibleChanged: {
            searchInHistoryButton.checked = visible
            if (visible) {
                chatMessagesSearchBar.forceActiveFocus()
            } else {
                chatMessagesSearchBar.clearText()
                mainItem.searchClosed()
            }
        }

        SearchBar {
            id: chatMessagesSearchBar
            objectName: "chatMessagesSearchBar"
            Layout.fillWidth: true
            Layout.rightMargin: Utils.getSizeWithScreenRatio(10)
            delaySearch: false
            placeholderText: qsTr("chat_view_search_placeholder")
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    mainItem.searchStep(!(event.modifiers & Qt.ShiftModifier))
                    event.accepted = true
                } else if (event.key === Qt.Key_Escape) {
                    searchBarLayout.visible = false
                    event.accepted = true
                }
            }
        }
        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(10)
            RoundButton {
                objectName: "searchUpButton"
                style: ButtonStyle.noBackground
                icon.source: AppIcons.upArrow
                Accessible.name: qsTr("chat_view_search_previous_accessible_name")
                onPressed: mainItem.searchStep(false)
            }
            RoundButton {
                objectName: "searchDownButton"
                style: ButtonStyle.noBackground
                icon.source: AppIcons.downArrow
                Accessible.name: qsTr("chat_view_search_next_accessible_name")
                onPressed: mainItem.searchStep(true)
            }
        }
        RoundButton {
            objectName: "searchCloseButton"
            visible: !mainItem.inCall
            Layout.rightMargin: Utils.getSizeWithScreenRatio(20)
            style: ButtonStyle.noBackground
            icon.source: AppIcons.closeX
            Accessible.name: qsTr("chat_view_search_close_accessible_name")
            onPressed: searchBarLayout.visible = false
        }
    }
}
