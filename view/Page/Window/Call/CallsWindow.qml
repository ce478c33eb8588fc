import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import DesktopToolsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// The call window: follows the application's current call, ends it, closes itself after the last call and asks
// before a close ends running calls. Meeting views join through setupConference/joinConference.
AbstractWindow {
    id: callsWindow
    objectName: "calls"

    // Written by name by the application.
    property CallGui call
    // Each read of the call's conference makes a handle owned by the script engine: the var keeps the window's own
    // one alive, which a typed property alone would not, and the collector would take it from under the window.
    property var conferenceObj: call ? call.core.conference : null
    property ConferenceGui conference: conferenceObj ? conferenceObj : null
    property bool isConference: call ? call.core.isConference : false
    property var chatObj
    property ChatGui chat: chatObj && chatObj.value ? chatObj.value : null
    property int conferenceLayout: call ? call.core.conferenceVideoLayout : VorlaneEnums.ConferenceLayout.Grid
    property bool cameraEnabled: call ? call.core.cameraEnabled : false
    property bool remoteVideoEnabled: call ? call.core.remoteVideoEnabled : false
    // Written by name by the application (a headset's end request) and by the end actions.
    property bool callTerminatedByUser: false
    property var callState: call ? call.core.state : VorlaneEnums.CallState.Idle
    property var transferState: call ? call.core.transferState : null
    property bool startingCall: callState === VorlaneEnums.CallState.OutgoingInit
                                || callState === VorlaneEnums.CallState.OutgoingProgress
                                || callState === VorlaneEnums.CallState.OutgoingRinging
                                || callState === VorlaneEnums.CallState.OutgoingEarlyMedia
                                || callState === VorlaneEnums.CallState.IncomingReceived
    // The call placed by joinConference, the only one cancelAfterJoin ends.
    property CallGui joinedCall: null
    property string joinAddress
    // The application's calls: its current call, and whether any call is left.
    readonly property CallProxy callsModel: CallProxy {
        id: callsModel
        sourceModel: AppCpp.calls // qmllint disable type
        onCurrentCallChanged: callsWindow.followCurrentCall()
        onHaveCallChanged: {
            if (!haveCall) {
                callsWindow.callEnded(null)
            } else {
                autoCloseWindow.stop()
                callsWindow.setButtonsEnabled(true)
            }
        }
    }
    // The side panel's loaded content, set by the side-panel frame; null while no panel is loaded.
    property Item sidePanelContent: null
    // Buttons of the control bar where Tab and Backtab enter it.
    readonly property Item endCallButton: bottomButtonsLayout.endCallButton
    readonly property Item videoCameraButton: bottomButtonsLayout.videoCameraButton
    readonly property Item audioMicrophoneButton: bottomButtonsLayout.audioMicrophoneButton
    readonly property Item controlCallButtons: bottomButtonsLayout.controlCallButtons
    readonly property Item firstButtonInBottomTab: startingCall
                                                   ? endCallButton
                                                   : videoCameraButton && videoCameraButton.visible
                                                     && videoCameraButton.enabled ? videoCameraButton
                                                                                  : audioMicrophoneButton
    readonly property Item lastButtonInBottomTab: startingCall
                                                  ? (controlCallButtons
                                                     ? Utils.getLastFocusableItemInItem(controlCallButtons) || null
                                                     : null)
                                                  : endCallButton
    readonly property alias autoCloseWindow: autoCloseWindow
    readonly property alias terminateAllCallsDialog: terminateAllCallsDialog
    readonly property alias zrtpValidation: zrtpValidation
    readonly property alias zrtpValidationToast: zrtpValidationToast
    readonly property alias middleItemStackView: middleItemStackView
    readonly property alias headerItem: headerItem
    readonly property alias rightPanel: rightPanel
    readonly property alias bottomButtonsLayout: bottomButtonsLayout
    // The panels of the side panel by name.
    readonly property var panelComponents: rightPanel.panelComponents

    // A key the window saw while the dial pad is shown: the side panel hands it to the pad.
    signal keyPressedOnDialer(var event)
    signal setUpConferenceRequested(ConferenceInfoGui conferenceInfo)

    // The notices stand above the control bar: they would cover its end button.
    noticeBottomSpace: bottomButtonsLayout.visible ? bottomButtonsLayout.height + Utils.getSizeWithScreenRatio(10) : 0
    // Nor the side panel at the right (at the left in right-to-left), whose conversation has its composer at the
    // bottom.
    noticeRightSpace: rightPanel.visible && !LayoutMirroring.enabled
                      ? rightPanel.width + Utils.getSizeWithScreenRatio(20) : 0
    // The desktop shows the application's name after it ("Call — Zarnith"): the title does not repeat it.
    title: "Call"
    color: DefaultStyle.grey_0
    flags: Qt.Window
    minimumWidth: Utils.getSizeWithScreenRatio(1020)
    minimumHeight: Utils.getSizeWithScreenRatio(700)

    function isEnd(state) {
        return state === VorlaneEnums.CallState.End || state === VorlaneEnums.CallState.Error
                || state === VorlaneEnums.CallState.Released
    }

    function showInCallItem() {
        if (middleItemStackView.currentItem && middleItemStackView.currentItem.objectName !== "inCallItem")
            middleItemStackView.replace(inCallItem)
    }

    function setButtonsEnabled(enabled) {
        bottomButtonsLayout.setButtonsEnabled(enabled)
    }

    // Shows the side panel with the named panel loaded anew.
    function showPanel(name) {
        rightPanel.show(name)
    }

    function changeLayout(layoutIndex) {
        if (!call)
            return
        if (layoutIndex === 0) {
            console.info("Set Grid layout")
            call.core.lSetConferenceVideoLayout(VorlaneEnums.ConferenceLayout.Grid)
        } else if (layoutIndex === 1) {
            console.info("Set AS layout")
            call.core.lSetConferenceVideoLayout(VorlaneEnums.ConferenceLayout.ActiveSpeaker)
        } else {
            console.info("Set audio-only layout", layoutIndex)
            call.core.lSetConferenceVideoLayout(VorlaneEnums.ConferenceLayout.AudioOnly)
        }
    }

    function endCall(callToFinish) {
        if (callToFinish)
            callToFinish.core.lTerminate()
        else if (!callsModel.haveCall)
            UtilsCpp.closeCallsWindow()
    }

    function callEnded(endedCall) {
        if (endedCall && endedCall.core.state === VorlaneEnums.CallState.Error)
            showInCallItem()
        if (!callsModel.haveCall) {
            if (endedCall && endedCall.core.isConference) {
                UtilsCpp.closeCallsWindow()
            } else {
                setButtonsEnabled(false)
                autoCloseWindow.restart()
            }
        } else {
            if (middleItemStackView.currentItem && middleItemStackView.currentItem.objectName === "waitingRoom")
                showInCallItem()
            // Written after the state reaction that led here, which reads the call.
            Utils.callLater(callsWindow, callsWindow.followCurrentCall)
        }
    }

    // Hides the side panel when it shows that panel, else shows it with a new one.
    function toggleRightPanel(name) {
        rightPanel.toggle(name)
    }

    // Title, header page and focus chain of the side panel after its panel changed (or it was emptied).
    function panelChanged(item) {
        sidePanelContent = item
        const name = item ? item.objectName : ""
        const titles = {
            "callTransferPanel": () => qsTr("call_transfer_current_call_title").arg(call ? call.core.remoteName : ""),
            "newCallPanel": () => qsTr("call_action_start_new_call"),
            "dialerPanel": () => qsTr("call_action_show_dialer"),
            "changeLayoutPanel": () => qsTr("call_action_change_layout"),
            "callListPanel": () => qsTr("call_action_go_to_calls_list"),
            "chatPanel": () => "",
            "settingsPanel": () => qsTr("call_action_go_to_settings"),
            "screencastPanel": () => qsTr("conference_action_screen_sharing"),
            "encryptionPanel": () => qsTr("call_encryption_title"),
            "statsPanel": () => qsTr("call_stats_title")
        }
        if (titles[name])
            rightPanel.headerTitleText = titles[name]()
        if (name !== "participantListPanel")
            rightPanel.headerStack.currentIndex = 0
        const first = item ? Utils.getFirstFocusableItemInItem(item) : null
        rightPanel.firstContentFocusableItem = first ? first : firstButtonInBottomTab
        const last = item ? Utils.getLastFocusableItemInItem(item) : null
        if (last && firstButtonInBottomTab)
            last.KeyNavigation.tab = firstButtonInBottomTab
    }

    function setupConference(conferenceInfo) {
        middleItemStackView.replace(waitingRoom)
        setUpConferenceRequested(conferenceInfo)
    }

    function joinConference(uri, options) {
        if (!uri || uri.length === 0) {
            showInformationPopup(qsTr("information_popup_error_title"), qsTr("conference_error_empty_uri"), false)
            return
        }
        joinAddress = uri
        joinedCall = null
        UtilsCpp.createCall(uri, options)
    }

    function cancelJoinConference() {
        joinAddress = ""
        joinedCall = null
        if (!callsModel.haveCall)
            UtilsCpp.closeCallsWindow()
        else
            followCurrentCall()
        middleItemStackView.replace(inCallItem)
    }

    // Ends only the call placed to the meeting; without one it acts as a cancel.
    function cancelAfterJoin() {
        if (joinedCall && !isEnd(joinedCall.core.state))
            endCall(joinedCall)
        else
            cancelJoinConference()
    }

    // The call object last shown: a new handle of the same call is no change of call.
    property var shownCallCore: null
    // The window's own handle of its call. Handles written from outside are lent: the proxy deletes its own when
    // its current call changes and the application's are left to the collector, while the window keeps showing
    // an ended call until it closes.
    property CallGui ownCall: null

    function adoptCall(handle) {
        const previous = ownCall
        if (!previous || previous.core !== handle.core)
            ownCall = handle.newHandle(callsWindow)
        call = ownCall
        if (previous && previous !== ownCall)
            previous.release()
    }

    // The proxy's current call becomes the window's; without one the window keeps its call.
    function followCurrentCall() {
        const current = callsModel.currentCall
        if (current && (!call || call.core !== current.core))
            call = current
    }

    onCallChanged: {
        if (call && call !== ownCall) {
            adoptCall(call)
            return
        }
        const core = call ? call.core : null
        if (core === shownCallCore)
            return
        shownCallCore = core
        // Flags of an earlier call must not colour or time the next one.
        zrtpValidation.securityError = false
        callTerminatedByUser = false
        closeLoadingPopup()
        if (call && joinAddress.length > 0 && !joinedCall && call.core.remoteAddress.indexOf(joinAddress) >= 0)
            joinedCall = call.newHandle(callsWindow)
    }

    onCallStateChanged: {
        switch (callState) {
        case VorlaneEnums.CallState.Connected:
            if (middleItemStackView.currentItem && middleItemStackView.currentItem.objectName !== "inCallItem") {
                middleItemStackView.replace(inCallItem)
                // From now on the bar stays, whatever the central area shows.
                bottomButtonsLayout.visible = true
            }
            if (call && call.core.encryption === VorlaneEnums.MediaEncryption.Zrtp && !call.core.isConference
                    && (!call.core.tokenVerified || call.core.isMismatch))
                zrtpValidation.open()
            break
        case VorlaneEnums.CallState.StreamsRunning:
            if (!chat && call && (!conference || conference.core.isChatEnabled))
                chatObj = UtilsCpp.getCurrentCallChat(call)
            break
        case VorlaneEnums.CallState.Error:
        case VorlaneEnums.CallState.End:
            zrtpValidation.close()
            closeLoadingPopup()
            callEnded(call)
            break
        case VorlaneEnums.CallState.Released:
            closeLoadingPopup()
            break
        default:
            break
        }
    }

    onTransferStateChanged: {
        console.info("Transfer state:", transferState)
        switch (transferState) {
        case VorlaneEnums.CallState.OutgoingInit: {
            callsWindow.showLoadingPopup(qsTr("call_transfer_in_progress_toast"))
            break
        }
        case VorlaneEnums.CallState.Error:
        case VorlaneEnums.CallState.End:
        case VorlaneEnums.CallState.Released:
        case VorlaneEnums.CallState.Connected: {
            closeLoadingPopup()
            if (transferState === VorlaneEnums.CallState.Error) {
                showInformationPopup(qsTr("information_popup_error_title"), qsTr("call_transfer_failed_toast"),
                                     false)
            } else if (transferState === VorlaneEnums.CallState.Connected) {
                const main = UtilsCpp.getMainWindow()
                if (main)
                    UtilsCpp.smartShowWindow(main)
                Navigation.announceTransferSucceeded()
            }
            break
        }
        default:
            break
        }
    }

    // A call ended from a list of calls, in this window or in the main window's.
    Connections {
        target: Navigation
        function onEndCallRequested(window, call) {
            // Another call ended from a list leaves the shown one to end as it will.
            if (!callsWindow.call || !call || call.core === callsWindow.call.core)
                callsWindow.callTerminatedByUser = true
            callsWindow.endCall(call)
        }
    }

    onClosing: close => {
        // A refused close keeps the window full screen: the display stays awake then.
        if (callsModel.haveCall) {
            close.accepted = false
            terminateAllCallsDialog.open()
        } else {
            DesktopToolsCpp.screenSaverStatus = true
        }
        if (middleItemStackView.currentItem && middleItemStackView.currentItem.objectName === "waitingRoom")
            middleItemStackView.replace(inCallItem)
    }

    // Listens to the keys that reach the focused item, without taking them from it.
    WindowKeyWatcher {
        id: keyWatcher
        window: callsWindow
        onPressed: callsWindow.handleKeyPress(keyWatcher)
    }

    function handleKeyPress(event) {
        if (sidePanelContent && sidePanelContent.objectName === "dialerPanel")
            keyPressedOnDialer(event)
        if ((event.key === Qt.Key_Escape || event.key === Qt.Key_Return) && isFullscreen)
            showNormal()
    }

    Connections {
        target: callsWindow.call ? callsWindow.call.core : null
        function onSecurityUpdated() {
            const core = callsWindow.call.core
            // A conference's calls have no code to check here, whatever their media carry.
            if (core.encryption === VorlaneEnums.MediaEncryption.Zrtp && !core.isConference) {
                if (core.tokenVerified) {
                    zrtpValidation.close()
                    zrtpValidationToast.open()
                } else {
                    zrtpValidation.open()
                }
            } else {
                zrtpValidation.close()
            }
        }
        function onTokenVerified() {
            if (!zrtpValidation.isTokenVerified)
                zrtpValidation.securityError = true
            else
                zrtpValidation.close()
        }
    }

    Timer {
        id: autoCloseWindow
        interval: callsWindow.callTerminatedByUser ? 1500 : 2500
        repeat: false
        onTriggered: UtilsCpp.closeCallsWindow()
    }

    // The in-call item: a loader of the call layout, built in the background; a call that ends while it is built
    // drops what was built so far.
    Component {
        id: inCallItem
        IncubatingLoader {
            objectName: "inCallItem"
            // qmllint disable unqualified
            sourceComponent: Item {
                CallLayout {
                    objectName: "callLayout"
                    anchors.fill: parent
                    anchors.leftMargin: Utils.getSizeWithScreenRatio(20)
                    anchors.topMargin: Utils.getSizeWithScreenRatio(10)
                    anchors.rightMargin: rightPanel.visible ? 0 : Utils.getSizeWithScreenRatio(10)
                    call: callsWindow.call ? callsWindow.call : null
                    callTerminatedByUser: callsWindow.callTerminatedByUser
                }
            }
            // qmllint enable unqualified
        }
    }

    Component {
        id: waitingRoom
        WaitingRoom {
            id: waitingRoomIn
            // qmllint disable unqualified
            onSettingsButtonCheckedChanged: {
                if (waitingRoomIn.settingsButtonChecked) {
                    rightPanel.show("settingsPanel", {"forceUpdatingDeviceWithoutSaving": true})
                } else {
                    rightPanel.visible = false
                }
            }
            onJoinConfRequested: uri => callsWindow.joinConference(uri, {
                "microEnabled": waitingRoomIn.microEnabled,
                "localVideoEnabled": waitingRoomIn.localVideoEnabled
            })
            onCancelJoiningRequested: callsWindow.cancelJoinConference()
            onCancelAfterJoinRequested: callsWindow.cancelAfterJoin()
            Connections {
                target: callsWindow
                function onSetUpConferenceRequested(conferenceInfo) {
                    waitingRoomIn.conferenceInfo = conferenceInfo
                }
            }
            Connections {
                target: rightPanel
                function onVisibleChanged() {
                    if (!rightPanel.visible)
                        waitingRoomIn.settingsButtonChecked = false
                }
            }
            // qmllint enable unqualified
        }
    }

    // On the window's own colour: a fill the size of the window would be drawn again at every frame.
    Item {
        anchors.fill: parent
        ColumnLayout {
            anchors.fill: parent
            anchors.bottomMargin: Utils.getSizeWithScreenRatio(10)
            spacing: Utils.getSizeWithScreenRatio(10)
            CallHeader {
                id: headerItem
                objectName: "headerItem"
                Layout.fillWidth: true
                Layout.minimumHeight: Utils.getSizeWithScreenRatio(25)
                Layout.topMargin: Utils.getSizeWithScreenRatio(10)
                Layout.bottomMargin: Utils.getSizeWithScreenRatio(10)
                Layout.leftMargin: Utils.getSizeWithScreenRatio(20)
                Layout.rightMargin: Utils.getSizeWithScreenRatio(10)
                call: callsWindow.call
                conference: callsWindow.conference
                callState: callsWindow.callState
                readonly property var centralItem: middleItemStackView.currentItem
                inWaitingRoom: centralItem !== null && centralItem.objectName === "waitingRoom"
                meeting: inWaitingRoom ? centralItem.conferenceInfo : null
                sidePanelVisible: rightPanel.visible
                firstButtonInBottomTab: callsWindow.firstButtonInBottomTab
                lastButtonInBottomTab: callsWindow.lastButtonInBottomTab
                onEncryptionPanelToggled: callsWindow.toggleRightPanel("encryptionPanel")
                onStatisticsPanelToggled: callsWindow.toggleRightPanel("statsPanel")
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: Utils.getSizeWithScreenRatio(23)
                Control.StackView {
                    id: middleItemStackView
                    objectName: "middleItemStackView"
                    // The side panel keeps its width; the central item takes what is left.
                    Layout.preferredWidth: 0
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    initialItem: inCallItem
                }
                CallWindowSidePanel {
                    id: rightPanel
                    objectName: "rightPanel"
                    Layout.fillHeight: true
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(393)
                    // Its own width, not its content's: the padding, which the panel shown sets, would otherwise
                    // feed back into it.
                    implicitWidth: Utils.getSizeWithScreenRatio(393)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(20)
                    Layout.topMargin: Utils.getSizeWithScreenRatio(10)
                    headerValidateButtonText: qsTr("add")
                    call: callsWindow.call
                    conference: callsWindow.conference
                    chat: callsWindow.chat
                    callsModel: callsWindow.callsModel
                    onChangeLayoutRequested: index => callsWindow.changeLayout(index)
                    Connections {
                        target: callsWindow
                        function onKeyPressedOnDialer(event) {
                            rightPanel.keyPressedOnDialer(event)
                        }
                    }
                    onEncryptionValidationRequested: zrtpValidation.open()
                    Connections {
                        target: rightPanel.contentLoader
                        function onItemChanged() {
                            callsWindow.panelChanged(rightPanel.contentLoader.item)
                        }
                    }
                }
            }
            CallControlBar {
                id: bottomButtonsLayout
                Layout.alignment: Qt.AlignHCenter
                // Follows the in-call item until a call connects from another central item (see onCallStateChanged).
                visible: !middleItemStackView.currentItem
                         || middleItemStackView.currentItem.objectName === "inCallItem"
                call: callsWindow.call
                conference: callsWindow.conference
                callState: callsWindow.callState
                startingCall: callsWindow.startingCall
                chat: callsWindow.chat
                cameraEnabled: callsWindow.cameraEnabled
                fullscreen: callsWindow.isFullscreen
                shownPanel: rightPanel.shownName
                availablePanels: Object.keys(callsWindow.panelComponents)
                sidePanel: rightPanel
                statisticsButton: headerItem.openStatisticPanelButton
                onEndCallRequested: {
                    callsWindow.callTerminatedByUser = true
                    // The calls merged here end with the conference; the window's call is only one of them.
                    if (callsWindow.conference && callsWindow.conference.core.isHostedHere)
                        callsWindow.conference.core.lTerminate()
                    else
                        callsWindow.endCall(callsWindow.call)
                }
                onPanelRequested: (name, shown) => {
                    if (shown)
                        callsWindow.showPanel(name)
                    else
                        rightPanel.visible = false
                }
                onFullscreenRequested: fullscreen => {
                    if (fullscreen)
                        callsWindow.showFullScreen()
                    else
                        callsWindow.showNormal()
                }
            }
        }
    }

    // Under the header, over the central area.
    CallDeviceNotice {
        id: audioDeviceNotice
        objectName: "audioDeviceNotice"
        z: 1
        anchors.horizontalCenter: parent.horizontalCenter
        y: headerItem.y + headerItem.height + Utils.getSizeWithScreenRatio(45)
        call: callsWindow.call
    }

    ZrtpTrustedToast {
        id: zrtpValidationToast
        objectName: "zrtpValidationToast"
        z: 1
        anchors.horizontalCenter: parent.horizontalCenter
        isConference: callsWindow.isConference
    }

    Dialog {
        id: terminateAllCallsDialog
        objectName: "terminateAllCallsDialog"
        width: Utils.getSizeWithScreenRatio(278)
        title: qsTr("call_close_window_dialog_title")
        text: qsTr("call_close_window_dialog_message")
        onAccepted: {
            callsWindow.callTerminatedByUser = true
            if (callsWindow.call)
                callsWindow.call.core.lTerminateAllCalls()
        }
    }

    ZrtpAuthenticationDialog {
        id: zrtpValidation
        objectName: "zrtpValidation"
        call: callsWindow.call
        modal: true
        closePolicy: Control.Popup.NoAutoClose
        onHangUpRequested: callsWindow.callTerminatedByUser = true
    }
}
