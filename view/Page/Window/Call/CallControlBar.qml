import QtQuick
import QtQuick.Controls.Basic as Control
import SettingsCpp
import Vorlane
import VorlaneScripts

// The call window's bar: answer and end, the connected call's pause, transfer, new call and call list, then camera,
// microphone, the panel toggles and the more-options menu. The groups run left to right while a call starts and
// right to left once it is connected; the window opens and closes the panels the toggles ask for.
// Rows, not layouts: Qt 6.4's layouts kept a stale arrangement when a group appeared or the direction turned.
Row {
    id: mainItem
    objectName: "bottomButtonsLayout"

    property CallGui call: null
    property ConferenceGui conference: null
    property var callState: VorlaneEnums.CallState.Idle
    property bool startingCall: false
    property ChatGui chat: null
    property bool cameraEnabled: false
    property bool fullscreen: false
    // The objectName of the panel the side-panel frame shows; the toggles of other panels are unchecked.
    property string shownPanel
    // The side-panel frame and the header's statistics button: where Tab and Backtab leave the bar.
    property Item sidePanel: null
    property Item statisticsButton: null
    // The names of the panels the window can show: a toggle of another panel stays hidden.
    property var availablePanels: []
    property bool moreOptionsButtonVisibility: true

    // The buttons are drawn once into a texture, again only when one of them changes (hover, press, a badge): a
    // frame of the window, one a second for the call's timer, then draws one picture instead of every button.
    layer.enabled: true

    readonly property alias acceptCallButton: acceptCallButton
    readonly property alias endCallButton: endCallButton
    readonly property alias connectedCallButtons: connectedCallButtons
    readonly property alias pauseButton: pauseButton
    readonly property alias transferCallButton: transferCallButton
    readonly property alias newCallButton: newCallButton
    readonly property alias callListButton: callListButton
    readonly property alias controlCallButtons: controlCallButtons
    readonly property alias videoCameraButton: videoCameraButton
    readonly property alias audioMicrophoneButton: audioMicrophoneButton
    readonly property alias screencastPanelButton: screencastPanelButton
    readonly property alias chatPanelButton: chatPanelButton
    readonly property alias participantListButton: participantListButton
    readonly property alias moreOptionsButton: moreOptionsButton
    readonly property alias moreOptionsMenu: moreOptionsMenu

    readonly property bool speakerMuted: !call || call.core.speakerMuted
    // Where Tab goes from the call buttons of a starting call: the camera while it can be used.
    readonly property Item cameraOrMicrophone: videoCameraButton.visible && videoCameraButton.enabled
                                               ? videoCameraButton : audioMicrophoneButton

    signal endCallRequested
    // A toggle or a menu entry asks for its panel (shown true) or to close the side panel (shown false).
    signal panelRequested(string name, bool shown)
    signal fullscreenRequested(bool fullscreen)

    // Reads the state itself: a binding on it may not have followed yet when the state's change arrives here.
    function refreshLayout() {
        const state = callState
        if (state === VorlaneEnums.CallState.Connected || state === VorlaneEnums.CallState.StreamsRunning
                || state === VorlaneEnums.CallState.Paused || state === VorlaneEnums.CallState.PausedByRemote) {
            connectedCallButtons.visible = visible
            moreOptionsButtonVisibility = visible
            layoutDirection = Qt.RightToLeft
        } else if (state === VorlaneEnums.CallState.OutgoingInit
                   || state === VorlaneEnums.CallState.IncomingReceived) {
            connectedCallButtons.visible = false
            moreOptionsButtonVisibility = false
            layoutDirection = Qt.LeftToRight
        }
    }

    function setButtonsEnabled(enabled) {
        for (let i = 0; i < children.length; ++i)
            children[i].enabled = enabled
    }


    spacing: Utils.getSizeWithScreenRatio(58)
    onCallStateChanged: refreshLayout()
    onCallChanged: refreshLayout()
    // The window shows the bar after the state that connected the call: the groups follow then.
    onVisibleChanged: refreshLayout()
    Component.onCompleted: refreshLayout()
    onShownPanelChanged: {
        for (const toggle of [transferCallButton, newCallButton, callListButton, screencastPanelButton,
                              chatPanelButton, participantListButton])
            if (toggle.panelName !== shownPanel)
                toggle.checked = false
    }

    // A toggle that opens its panel in the side panel while checked; `shown` is its own visibility rule.
    component PanelToggle: CallControl {
        property string panelName
        property bool available: false
        property bool shown: true
        visible: available && shown
    }

    // An entry of the more-options menu; its place in the menu is its index there.
    component MenuEntry: IconLabelButton {
        width: parent ? parent.width : implicitWidth
        icon.width: Utils.getSizeWithScreenRatio(32)
        icon.height: Utils.getSizeWithScreenRatio(32)
        style: ButtonStyle.noBackground
    }

    component EndButton: BigButton {
        implicitWidth: Utils.getSizeWithScreenRatio(75)
        implicitHeight: Utils.getSizeWithScreenRatio(55)
        radius: Utils.getSizeWithScreenRatio(71)
        icon.width: Utils.getSizeWithScreenRatio(32)
        icon.height: Utils.getSizeWithScreenRatio(32)
        Control.ToolTip.text: Accessible.name
    }

    Row {
        objectName: "callButtons"
        spacing: Utils.getSizeWithScreenRatio(10)
        layoutDirection: Qt.LeftToRight
        EndButton {
            id: acceptCallButton
            objectName: "acceptCallButton"
            visible: mainItem.callState === VorlaneEnums.CallState.IncomingReceived
            style: ButtonStyle.phoneGreenLightBorder
            //: "Accept the call"
            Accessible.name: qsTr("call_action_accept_call")
            KeyNavigation.tab: mainItem.startingCall ? mainItem.cameraOrMicrophone : mainItem.statisticsButton
            KeyNavigation.backtab: endCallButton
            onClicked: {
                if (mainItem.call)
                    mainItem.call.core.lAccept(false)
            }
        }
        EndButton {
            id: endCallButton
            objectName: "endCallButton"
            focus: true
            style: ButtonStyle.phoneRedLightBorder
            //: "End call"
            Accessible.name: qsTr("call_action_end_call")
            KeyNavigation.tab: !mainItem.startingCall ? mainItem.statisticsButton
                             : acceptCallButton.visible ? acceptCallButton as Item : mainItem.cameraOrMicrophone
            KeyNavigation.backtab: mainItem.startingCall ? null : callListButton
            // While the call starts, Backtab goes back into the side panel when it shows.
            Keys.onBacktabPressed: event => {
                const panel = mainItem.sidePanel
                const last = mainItem.startingCall && panel && panel.visible
                        ? Utils.getLastFocusableItemInItem(panel) : null
                if (last) {
                    last.forceActiveFocus(Qt.BacktabFocusReason)
                    event.accepted = true
                } else {
                    event.accepted = false
                }
            }
            onClicked: mainItem.endCallRequested()
        }
    }

    Row {
        id: connectedCallButtons
        objectName: "connectedCallButtons"
        visible: false
        spacing: Utils.getSizeWithScreenRatio(10)
        layoutDirection: Qt.LeftToRight
        CallControl {
            id: pauseButton
            objectName: "pauseButton"
            // Bound to the call's state: a click only asks the call.
            checkable: false
            enabled: !!mainItem.conference || mainItem.callState !== VorlaneEnums.CallState.PausedByRemote
            checked: (!!mainItem.call && mainItem.callState === VorlaneEnums.CallState.Paused)
                     || mainItem.callState === VorlaneEnums.CallState.Pausing
                     || (!mainItem.conference && mainItem.callState === VorlaneEnums.CallState.PausedByRemote)
            iconUrl: AppIcons.phonePause
            checkedIconUrl: enabled ? AppIcons.play : AppIcons.phonePause
            Accessible.name: checked
                             //: "Resume call"
                             ? qsTr("call_action_resume_call")
                             //: "Pause call"
                             : qsTr("call_action_pause_call")
            KeyNavigation.tab: transferCallButton
            KeyNavigation.backtab: moreOptionsButton
            onClicked: {
                if (mainItem.call)
                    mainItem.call.core.lSetPaused(!mainItem.call.core.paused)
            }
        }
        PanelToggle {
            id: transferCallButton
            objectName: "transferCallButton"
            panelName: "callTransferPanel"
            available: mainItem.availablePanels.indexOf(panelName) >= 0
            onToggled: mainItem.panelRequested(panelName, checked)
            shown: !mainItem.conference
            iconUrl: AppIcons.transferCall
            //: "Transfer call"
            Accessible.name: qsTr("call_action_transfer_call")
            // Chained, so hidden toggles pass the focus on along the group.
            KeyNavigation.tab: newCallButton
            KeyNavigation.backtab: pauseButton
        }
        PanelToggle {
            id: newCallButton
            objectName: "newCallButton"
            panelName: "newCallPanel"
            available: mainItem.availablePanels.indexOf(panelName) >= 0
            onToggled: mainItem.panelRequested(panelName, checked)
            iconUrl: AppIcons.newCall
            //: "Start new call"
            Accessible.name: qsTr("call_action_start_new_call_hint")
            KeyNavigation.tab: callListButton
            KeyNavigation.backtab: transferCallButton
        }
        PanelToggle {
            id: callListButton
            objectName: "callListButton"
            panelName: "callListPanel"
            available: mainItem.availablePanels.indexOf(panelName) >= 0
            onToggled: mainItem.panelRequested(panelName, checked)
            iconUrl: AppIcons.callList
            //: "View call list"
            Accessible.name: qsTr("call_display_call_list_hint")
            KeyNavigation.tab: mainItem.startingCall ? null : endCallButton
            KeyNavigation.backtab: newCallButton
        }
    }

    Row {
        id: controlCallButtons
        objectName: "controlCallButtons"
        spacing: Utils.getSizeWithScreenRatio(10)
        layoutDirection: Qt.LeftToRight
        CallControl {
            id: videoCameraButton
            objectName: "videoCameraButton"
            checkable: false
            visible: SettingsCpp.videoEnabled
            enabled: mainItem.callState === VorlaneEnums.CallState.Connected
                     || mainItem.callState === VorlaneEnums.CallState.StreamsRunning
            checked: !mainItem.cameraEnabled
            iconUrl: AppIcons.videoCamera
            checkedIconUrl: AppIcons.videoCameraSlash
            Accessible.name: mainItem.cameraEnabled
                             //: "Turn off video"
                             ? qsTr("call_deactivate_video_hint")
                             //: "Enable video"
                             : qsTr("call_activate_video_hint")
            onClicked: {
                if (mainItem.call)
                    mainItem.call.core.lSetCameraEnabled(!mainItem.call.core.cameraEnabled)
            }
        }
        CallControl {
            id: audioMicrophoneButton
            objectName: "audioMicrophoneButton"
            checkable: false
            checked: !!mainItem.call && mainItem.call.core.microphoneMuted
            iconUrl: AppIcons.microphone
            checkedIconUrl: AppIcons.microphoneSlash
            Accessible.name: checked
                             //: "Activate microphone"
                             ? qsTr("call_activate_microphone")
                             //: "Mute microphone"
                             : qsTr("call_deactivate_microphone")
            KeyNavigation.backtab: videoCameraButton.visible && videoCameraButton.enabled ? videoCameraButton : null
            onClicked: {
                if (mainItem.call)
                    mainItem.call.core.lSetMicrophoneMuted(!mainItem.call.core.microphoneMuted)
            }
        }
        PanelToggle {
            id: screencastPanelButton
            objectName: "screencastPanelButton"
            panelName: "screencastPanel"
            available: mainItem.availablePanels.indexOf(panelName) >= 0
            onToggled: mainItem.panelRequested(panelName, checked)
            shown: !!mainItem.conference
            iconUrl: AppIcons.screencast
            //: "Share screen…"
            Accessible.name: qsTr("call_share_screen_hint")
        }
        PanelToggle {
            id: chatPanelButton
            objectName: "chatPanelButton"
            panelName: "chatPanel"
            available: mainItem.availablePanels.indexOf(panelName) >= 0
            onToggled: mainItem.panelRequested(panelName, checked)
            shown: !SettingsCpp.disableChatFeature && (!mainItem.conference || mainItem.conference.core.isChatEnabled)
            iconUrl: AppIcons.chatTeardropText
            //: "Open conversation…"
            Accessible.name: qsTr("call_open_chat_hint")
            KeyNavigation.tab: mainItem.conference ? participantListButton : moreOptionsButton
            UnreadNotification {
                objectName: "unreadBadge"
                anchors.top: parent.top
                anchors.right: parent.right
                unread: mainItem.chat ? mainItem.chat.core.unreadMessagesCount : 0
            }
        }
        PanelToggle {
            id: participantListButton
            objectName: "participantListButton"
            panelName: "participantListPanel"
            available: mainItem.availablePanels.indexOf(panelName) >= 0
            onToggled: mainItem.panelRequested(panelName, checked)
            shown: !!mainItem.conference
            iconUrl: AppIcons.usersTwo
            //: "Manage participants"
            Accessible.name: qsTr("call_manage_participants_hint")
        }
        PopupButton {
            id: moreOptionsButton
            objectName: "moreOptionsButton"
            visible: mainItem.moreOptionsButtonVisibility
            implicitWidth: Utils.getSizeWithScreenRatio(55)
            implicitHeight: Utils.getSizeWithScreenRatio(55)
            style: ButtonStyle.callControl
            contentImageColor: DefaultStyle.main1_700
            icon.width: Utils.getSizeWithScreenRatio(32)
            icon.height: Utils.getSizeWithScreenRatio(32)
            //: "More options…"
            popUpTitle: qsTr("call_more_options_hint")
            Control.ToolTip.text: popUpTitle
            // Above the button.
            popupY: -popup.height - popup.padding
            popup.topPadding: Utils.getSizeWithScreenRatio(20)
            popup.bottomPadding: Utils.getSizeWithScreenRatio(20)
            popup.leftPadding: Utils.getSizeWithScreenRatio(10)
            popup.rightPadding: Utils.getSizeWithScreenRatio(10)
            KeyNavigation.tab: connectedCallButtons.visible ? pauseButton : null
            // A positioner, not a layout: a layout built inside the closed popup kept its first arrangement.
            popup.contentItem: Column {
                id: moreOptionsMenu
                objectName: "moreOptionsMenu"
                // Measured from the texts, in bold as while hovered: the entries' own sizes lag behind a new text.
                width: Math.max(entryWidth(layoutEntry), entryWidth(fullscreenEntry), entryWidth(dialerEntry),
                                entryWidth(recordEntry), entryWidth(speakerEntry), entryWidth(settingsEntry))
                spacing: Utils.getSizeWithScreenRatio(5)

                function entryWidth(entry) {
                    // The entry's row spaces its icon, text and trailing filler, and shares what is left between the
                    // text and the filler: room for a word of slack.
                    return Math.ceil(entry.leftPadding + entry.rightPadding + entry.icon.width + 2 * entry.spacing
                                     + menuFont.advanceWidth(entry.text) + Utils.getSizeWithScreenRatio(30))
                }
                function closeToButton() {
                    moreOptionsButton.close()
                    moreOptionsButton.forceActiveFocus(Qt.TabFocusReason)
                }
                function focusedIndex() {
                    for (let i = 0; i < children.length; ++i)
                        if (children[i].activeFocus)
                            return i
                    return -1
                }

                // Up and Down move between the shown entries, wrapping around; Escape and Left go back.
                Keys.onUpPressed: event => {
                    const entry = moreOptionsButton.getPreviousItem(focusedIndex())
                    if (entry)
                        entry.forceActiveFocus(Qt.BacktabFocusReason)
                    event.accepted = true
                }
                Keys.onDownPressed: event => {
                    const entry = moreOptionsButton.getNextItem(focusedIndex())
                    if (entry)
                        entry.forceActiveFocus(Qt.TabFocusReason)
                    event.accepted = true
                }
                Keys.onEscapePressed: closeToButton()
                Keys.onLeftPressed: closeToButton()

                FontMetrics {
                    id: menuFont
                    font.family: DefaultStyle.defaultFont
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Font.Bold
                }
                MenuEntry {
                    id: layoutEntry
                    objectName: "layoutEntry"
                            visible: !!mainItem.conference
                    icon.source: AppIcons.layout
                    //: "Change layout"
                    text: qsTr("call_action_change_conference_layout")
                    onClicked: {
                        mainItem.panelRequested("changeLayoutPanel", true)
                        moreOptionsButton.close()
                    }
                }
                MenuEntry {
                    id: fullscreenEntry
                    objectName: "fullscreenEntry"
                            checkable: true
                    checked: mainItem.fullscreen
                    icon.source: AppIcons.fullscreen
                    //: "Full screen mode"
                    text: qsTr("call_action_full_screen")
                    onToggled: {
                        mainItem.fullscreenRequested(checked)
                        checked = Qt.binding(() => mainItem.fullscreen)
                        moreOptionsButton.close()
                    }
                }
                MenuEntry {
                    id: dialerEntry
                    objectName: "dialerEntry"
                            icon.source: AppIcons.dialer
                    //: "Dialer"
                    text: qsTr("call_action_show_dialer")
                    onClicked: {
                        mainItem.panelRequested("dialerPanel", true)
                        moreOptionsButton.close()
                    }
                }
                MenuEntry {
                    id: recordEntry
                    objectName: "recordEntry"
                            readonly property bool recording: !!mainItem.call && mainItem.call.core.recording
                    visible: !!mainItem.call && !mainItem.conference && !SettingsCpp.disableCallRecordings
                    enabled: !!mainItem.call && mainItem.call.core.recordable
                    checkable: true
                    checked: recording
                    icon.source: AppIcons.recordFill
                    text: recording
                          //: "End recording"
                          ? qsTr("call_action_stop_recording")
                          //: "Record call"
                          : qsTr("call_action_record")
                    contentImageColor: recording ? DefaultStyle.danger_500_main : DefaultStyle.main2_500_main
                    hoveredImageColor: contentImageColor
                    textColor: contentImageColor
                    hoveredTextColor: contentImageColor
                    onToggled: {
                        if (mainItem.call) {
                            if (mainItem.call.core.recording)
                                mainItem.call.core.lStopRecording()
                            else
                                mainItem.call.core.lStartRecording()
                        }
                        checked = Qt.binding(() => recordEntry.recording)
                    }
                }
                MenuEntry {
                    id: speakerEntry
                    objectName: "speakerEntry"
                            checkable: true
                    icon.source: mainItem.speakerMuted ? AppIcons.speakerSlash : AppIcons.speaker
                    text: mainItem.speakerMuted
                          //: "Activate speaker"
                          ? qsTr("call_activate_speaker_hint")
                          //: "Mute speaker"
                          : qsTr("call_deactivate_speaker_hint")
                    contentImageColor: mainItem.speakerMuted ? DefaultStyle.danger_500_main
                                                             : DefaultStyle.main2_500_main
                    hoveredImageColor: contentImageColor
                    textColor: contentImageColor
                    hoveredTextColor: contentImageColor
                    onCheckedChanged: {
                        if (mainItem.call)
                            mainItem.call.core.lSetSpeakerMuted(!mainItem.call.core.speakerMuted)
                    }
                }
                MenuEntry {
                    id: settingsEntry
                    objectName: "settingsEntry"
                            icon.source: AppIcons.settings
                    //: "Settings"
                    text: qsTr("call_action_go_to_settings")
                    onClicked: {
                        mainItem.panelRequested("settingsPanel", true)
                        moreOptionsButton.close()
                    }
                }
            }
        }
    }
}
