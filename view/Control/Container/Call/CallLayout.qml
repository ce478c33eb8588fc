import QtQuick
import QtQuick as Quick
import QtQuick.Layouts
import Vorlane
import UtilsCpp
import VorlaneScripts

// The central area of the call window: the active-speaker, grid, waiting or paused view of the call, the notice
// once it has ended and the movable camera preview.
Item {
    id: mainItem

    property CallGui call: null
    readonly property var callCore: call ? call.core : null
    readonly property var conference: callCore ? callCore.conference : null
    readonly property var conferenceCore: conference ? conference.core : null
    property bool callTerminatedByUser: false
    readonly property bool callStarted: callCore !== null && callCore.isStarted
    readonly property var callState: callCore ? callCore.state : undefined
    // The call's layout, always as the call has it: an assignment would cut it off from the call, and a change the
    // call reported while this layout was still being built in the background was then lost.
    readonly property int callConferenceLayout: callCore ? callCore.conferenceVideoLayout
                                                         : VorlaneEnums.ConferenceLayout.ActiveSpeaker
    // The layout before sharing, shown again once the own sharing ends, until the call's layout changes; -1 for none.
    property int restoredLayout: -1
    // The layout shown.
    readonly property int conferenceLayout: restoredLayout !== -1 ? restoredLayout : callConferenceLayout
    // The call's layout last seen, for the one before a change.
    property int seenLayout: -1
    readonly property int participantDeviceCount: conferenceCore ? conferenceCore.participantDeviceCount : -1
    property int lastConfLayoutBeforeSharing: -1
    // Starting to share switches the call's layout to ActiveSpeaker a round trip before the conference reports the
    // sharing: the layout before that switch is the one in force.
    property int layoutBeforeLastChange: -1
    property double lastLayoutChangeTime: 0
    readonly property string localAddress: conferenceCore ? conferenceCore.me.core.sipAddress
                                                          : callCore ? callCore.localAddress : ""
    // The view in the loader: "activeSpeaker", "grid", "waiting", "paused", or "" while it is rebuilt.
    property string currentView: participantDeviceCount === 0 ? "waiting" : "activeSpeaker"
    readonly property bool callEnded: callState === VorlaneEnums.CallState.End
                                      || callState === VorlaneEnums.CallState.Released
                                      || callState === VorlaneEnums.CallState.Error
    readonly property bool previewShown: (currentView === "activeSpeaker" || currentView === "waiting")
                                         && callState !== VorlaneEnums.CallState.OutgoingInit
                                         && callState !== VorlaneEnums.CallState.OutgoingProgress
                                         && callState !== VorlaneEnums.CallState.OutgoingRinging
                                         && callState !== VorlaneEnums.CallState.End
                                         && callState !== VorlaneEnums.CallState.Released
                                         && !(conferenceCore !== null && conferenceCore.isScreenSharingEnabled)
                                         && participantDeviceCount <= 2
    readonly property alias preview: preview
    readonly property alias centralView: callLayout

    // Asks for a new choice of the central view on the next turn of the event loop; every request runs.
    function setConferenceLayout() {
        Utils.callLater(mainItem, () => mainItem.chooseView())
    }

    // The view the device count asks for until a view is chosen.
    readonly property Component countView: participantDeviceCount === 0 ? waitingForOthersComponent
                                                                        : activeSpeakerComponent
    property bool viewChosen: false
    property Component pendingView: null
    property bool viewPending: false

    // Qt 6.4 can fault when a loader drops a view it is still building in the background (the calls window builds
    // this layout asynchronously): a change of view waits until that build has finished.
    function showView(component) {
        if (callLayout.status === Loader.Loading) {
            pendingView = component
            viewPending = true
            return
        }
        viewPending = false
        pendingView = null
        callLayout.sourceComponent = component
    }

    function chooseView() {
        // The old view and its video items go before the new ones come.
        currentView = ""
        viewChosen = true
        showView(null)
        if (conferenceCore && !conferenceCore.isLocalScreenSharing && lastConfLayoutBeforeSharing !== -1) {
            restoredLayout = lastConfLayoutBeforeSharing
            lastConfLayoutBeforeSharing = -1
        }
        let view = "grid"
        if (!conferenceCore)
            view = "activeSpeaker"
        else if (callState === VorlaneEnums.CallState.Paused)
            view = "paused"
        else if (conferenceCore.isScreenSharingEnabled
                 || (conferenceLayout === VorlaneEnums.ConferenceLayout.ActiveSpeaker && participantDeviceCount > 1))
            view = "activeSpeaker"
        else if (participantDeviceCount <= 1)
            view = "waiting"
        showView(componentOf(view))
        currentView = view
    }

    function layoutInForceBeforeSharing() {
        const switchedForSharing = conferenceLayout === VorlaneEnums.ConferenceLayout.ActiveSpeaker
            && layoutBeforeLastChange !== -1 && UtilsCpp.elapsedMsecs() - lastLayoutChangeTime < 5000
        return switchedForSharing ? layoutBeforeLastChange : conferenceLayout
    }

    function componentOf(view) {
        switch (view) {
        case "paused":
            return pauseStickerComponent
        case "waiting":
            return waitingForOthersComponent
        case "grid":
            return gridComponent
        default:
            return activeSpeakerComponent
        }
    }

    function resetPreviewPosition() {
        preview.anchorAt(true, Utils.getSizeWithScreenRatio(10), Utils.getSizeWithScreenRatio(10))
    }

    function shareLink() {
        if (!conferenceCore)
            return
        const notify = (title, text, success) => Navigation.showInformation(title, text, success, mainItem)
        if (UtilsCpp.copyToClipboard(conferenceCore.uri)) {
            //: "Copied"
            notify(qsTr("copied"),
                   //: "The meeting link has been copied to the clipboard"
                   qsTr("information_popup_meeting_address_copied_to_clipboard"), true)
        } else {
            //: "Error"
            notify(qsTr("information_popup_error_title"),
                   //: "The meeting link could not be copied"
                   qsTr("information_popup_meeting_address_copy_failed"), false)
        }
    }

    Component.onCompleted: {
        seenLayout = callConferenceLayout
        setConferenceLayout()
    }
    onParticipantDeviceCountChanged: setConferenceLayout()
    onCallConferenceLayoutChanged: {
        layoutBeforeLastChange = seenLayout
        lastLayoutChangeTime = UtilsCpp.elapsedMsecs()
        seenLayout = callConferenceLayout
        restoredLayout = -1
    }
    onConferenceLayoutChanged: {
        console.debug("CallLayout change : " + conferenceLayout)
        setConferenceLayout()
    }
    onCallStateChanged: {
        if (callState !== VorlaneEnums.CallState.End && callState !== VorlaneEnums.CallState.Released)
            setConferenceLayout()
    }
    onPreviewShownChanged: {
        if (!previewShown)
            resetPreviewPosition()
    }

    Connections {
        target: mainItem.conferenceCore
        ignoreUnknownSignals: true
        function onIsScreenSharingEnabledChanged() {
            mainItem.setConferenceLayout()
        }
        function onIsLocalScreenSharingChanged() {
            if (mainItem.conferenceCore.isLocalScreenSharing)
                mainItem.lastConfLayoutBeforeSharing = mainItem.layoutInForceBeforeSharing()
            mainItem.setConferenceLayout()
        }
    }

    Text {
        id: callTerminatedText
        objectName: "callTerminatedText"
        z: 1
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: Utils.getSizeWithScreenRatio(25)
        visible: mainItem.callEnded
        color: DefaultStyle.main1_700
        font.pixelSize: Utils.getSizeWithScreenRatio(22)
        font.weight: 300
        //: "You have left the meeting"
        text: !mainItem.callEnded ? ""
                                  : mainItem.conferenceCore ? qsTr("meeting_event_conference_destroyed")
                                  //: "You have ended the call"
                                  : mainItem.callTerminatedByUser ? qsTr("call_ended_by_user")
                                  //: "Your caller has ended the call"
                                  : mainItem.callStarted ? qsTr("call_ended_by_remote")
                                  : mainItem.callCore ? mainItem.callCore.lastErrorMessage : ""
    }

    ViewLoader {
        id: callLayout
        objectName: "centralView"
        anchors.fill: parent
        call: mainItem.call
        onShareLinkRequested: mainItem.shareLink()
        onStatusChanged: {
            if (status !== Loader.Loading && mainItem.viewPending)
                mainItem.showView(mainItem.pendingView)
        }
    }
    Binding {
        target: callLayout
        property: "sourceComponent"
        value: mainItem.countView
        when: !mainItem.viewChosen && callLayout.status !== Loader.Loading
        restoreMode: Binding.RestoreNone
    }

    Sticker {
        id: preview
        objectName: "preview"
        width: Utils.getSizeWithScreenRatio(300)
        height: Utils.getSizeWithScreenRatio(180)
        anchors.right: mainItem.right
        anchors.bottom: mainItem.bottom
        anchors.rightMargin: Utils.getSizeWithScreenRatio(20)
        anchors.bottomMargin: Utils.getSizeWithScreenRatio(10)
        visible: mainItem.previewShown
        qmlName: "P"
        previewEnabled: true
        call: mainItem.call
        account: accountObj && accountObj.value ? accountObj.value : null
        displayAll: false
        displayPresence: false

        // Anchored to the area's bottom-right corner, or free where it was dragged.
        property bool anchored: true

        function anchorAt(anchoring, rightMargin, bottomMargin) {
            anchored = anchoring
            anchors.right = anchoring ? mainItem.right : undefined
            anchors.bottom = anchoring ? mainItem.bottom : undefined
            anchors.rightMargin = rightMargin
            anchors.bottomMargin = bottomMargin
        }

        property var accountObj: mainItem.localAddress !== ""
                                 ? UtilsCpp.findLocalAccountByAddress(mainItem.localAddress) : null

        onVideoEnabledChanged: console.debug("Preview : " + videoEnabled + " / " + visible + " / " + mainItem.call)

        MovableMouseArea {
            id: previewMouseArea
            objectName: "previewMouseArea"
            anchors.fill: parent
            movableArea: mainItem
            margin: Utils.getSizeWithScreenRatio(10)
            drag.target: preview
            property bool moved: false
            property bool releasedAnchors: false
            // An anchored item does not drag: the anchors go at the press and come back when nothing moved.
            onPressed: mouse => {
                moved = false
                releasedAnchors = mouse.button === Qt.LeftButton && preview.anchored
                if (releasedAnchors)
                    preview.anchorAt(false, preview.anchors.rightMargin, preview.anchors.bottomMargin)
            }
            onDraggingChanged: moved = moved || dragging
            onReleased: mouse => {
                if (releasedAnchors && !moved)
                    preview.anchorAt(true, preview.anchors.rightMargin, preview.anchors.bottomMargin)
                releasedAnchors = false
            }
            onRequestResetPosition: mainItem.resetPreviewPosition()
        }
    }

    // The views read the call from their loader: components do not see this file's ids. Qt 6.4 neither casts to an
    // inline component's type nor holds one in a property: a view keeps its loader untyped.
    component ViewLoader: Loader {
        property CallGui call: null
        signal shareLinkRequested
    }

    Component {
        id: activeSpeakerComponent
        ActiveSpeakerLayout {
            readonly property var host: parent
            call: host ? host.call : null
        }
    }
    Component {
        id: gridComponent
        CallGridLayout {
            readonly property var host: parent
            call: host ? host.call : null
        }
    }
    Component {
        id: waitingForOthersComponent
        Rectangle {
            id: waitingView
            readonly property var host: parent
            objectName: "waitingView"
            color: DefaultStyle.grey_0
            border.color: DefaultStyle.main2_200
            border.width: Utils.getSizeWithScreenRatio(1)
            radius: Utils.getSizeWithScreenRatio(15)

            ColumnLayout {
                anchors.centerIn: parent
                spacing: Utils.getSizeWithScreenRatio(22)
                width: waitingText.implicitWidth

                Text {
                    id: waitingText
                    objectName: "waitingText"
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(67)
                    Layout.alignment: Qt.AlignHCenter
                    horizontalAlignment: Quick.Text.AlignHCenter
                    wrapMode: Quick.Text.NoWrap
                    //: "Waiting for other participants…"
                    text: qsTr("conference_call_empty")
                    color: DefaultStyle.main1_700
                    font.pixelSize: Utils.getSizeWithScreenRatio(30)
                    font.weight: 300
                }
                BigButton {
                    id: shareLinkButton
                    objectName: "shareLinkButton"
                    Layout.alignment: Qt.AlignHCenter
                    color: "transparent"
                    hoveredColor: "transparent"
                    pressedColor: DefaultStyle.main2_200
                    borderColor: DefaultStyle.main2_400
                    icon.source: AppIcons.shareNetwork
                    contentImageColor: DefaultStyle.main2_400
                    hoveredImageColor: DefaultStyle.main2_400
                    pressedImageColor: DefaultStyle.main2_400
                    textColor: DefaultStyle.main2_400
                    hoveredTextColor: DefaultStyle.main2_400
                    pressedTextColor: DefaultStyle.main2_400
                    //: "Share meeting link"
                    text: qsTr("conference_share_link_title")
                    onClicked: waitingView.host.shareLinkRequested()
                }
            }
        }
    }
    Component {
        id: pauseStickerComponent
        Sticker {
            objectName: "pausedTile"
            readonly property var host: parent
            previewEnabled: true
            call: host ? host.call : null
            displayAll: false
        }
    }
}
