pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// The calls in progress, one row each: pause or resume and end, or, as a transfer list, every call but the
// current one with a transfer button for those that are established.
ListView {
    id: mainItem

    property bool isTransferList: false
    // The application's current call.
    readonly property var currentCall: AppCpp.calls ? AppCpp.calls.currentCall : null
    property string currentRemoteAddress: currentCall && currentCall.core ? currentCall.core.remoteAddress : ""

    signal transferCallToAnotherRequested(CallGui dest)

    // Calls still ringing or being set up cannot take a transfer.
    function isSettingUp(state) {
        switch (state) {
        case VorlaneEnums.CallState.IncomingReceived:
        case VorlaneEnums.CallState.PushIncomingReceived:
        case VorlaneEnums.CallState.OutgoingInit:
        case VorlaneEnums.CallState.OutgoingProgress:
        case VorlaneEnums.CallState.OutgoingRinging:
        case VorlaneEnums.CallState.OutgoingEarlyMedia:
        case VorlaneEnums.CallState.IncomingEarlyMedia:
            return true
        default:
            return false
        }
    }

    implicitHeight: contentHeight
    spacing: Utils.getSizeWithScreenRatio(15)
    clip: true
    onCountChanged: forceLayout()

    // The proxy filters rows as they come: the source is set once the mode is known, and set again in a transfer
    // list when the current call changes, so that the new current call leaves the list and the former returns.
    function reloadCalls() {
        callProxy.sourceModel = null
        callProxy.sourceModel = AppCpp.calls
    }

    Component.onCompleted: reloadCalls()

    model: CallProxy {
        id: callProxy
        showCurrentCall: !mainItem.isTransferList
        onCurrentCallChanged: {
            if (mainItem.isTransferList)
                mainItem.reloadCalls()
        }
    }

    delegate: Item {
        id: callRow

        required property var modelData
        required property int index
        readonly property var core: modelData.core
        readonly property bool isConference: core.isConference
        readonly property var remoteNameObj: UtilsCpp.getDisplayName(core.remoteAddress)
        readonly property string callName: !SettingsCpp.disableMeetingsFeature && isConference && core.conference
                                           ? core.conference.core.subject
                                           : core.remoteName || (remoteNameObj ? remoteNameObj.value || "" : "")
        // Held by either side: read from the state too, which may come a moment before the paused flag.
        readonly property bool paused: core.paused || core.state === VorlaneEnums.CallState.Paused
                                       || core.state === VorlaneEnums.CallState.PausedByRemote
                                       || core.state === VorlaneEnums.CallState.PausedByRemote

        objectName: "callRow" + index
        width: mainItem.width
        height: Utils.getSizeWithScreenRatio(45)

        RowLayout {
            anchors.fill: parent
            spacing: Utils.getSizeWithScreenRatio(8)

            Avatar {
                objectName: "callAvatar"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                _address: callRow.core.remoteAddress
                isConference: callRow.isConference
                shadowEnabled: false
                secured: securityLevel === VorlaneEnums.SecurityLevel.EndToEndEncryptedAndVerified
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                Text {
                    objectName: "callNameText"
                    Layout.fillWidth: true
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: callRow.callName
                    font.pixelSize: Utils.getSizeWithScreenRatio(14)
                }
                Text {
                    readonly property string type: callRow.isConference ? qsTr("meeting") : qsTr("call")
                    objectName: "callStateText"
                    Layout.fillWidth: true
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(2)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    //: "%1 paused" / "Ongoing %1", %1 "Meeting" or "Call"
                    text: (callRow.paused ? qsTr("paused_call_or_meeting") : qsTr("ongoing_call_or_meeting")).arg(type)
                    font.pixelSize: Utils.getSizeWithScreenRatio(12)
                    font.weight: 300
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "transferButton"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                Layout.alignment: Qt.AlignVCenter
                visible: mainItem.isTransferList && callRow.core.remoteAddress !== mainItem.currentRemoteAddress
                         && !mainItem.isSettingUp(callRow.core.state)
                style: ButtonStyle.noBackground
                icon.source: AppIcons.transferCall
                icon.width: Utils.getSizeWithScreenRatio(24)
                icon.height: Utils.getSizeWithScreenRatio(24)
                //: "Transfer call %1"
                Accessible.name: qsTr("transfer_call_name_accessible_name").arg(callRow.callName)
                onClicked: mainItem.transferCallToAnotherRequested(callRow.modelData)
            }
            Button {
                id: pauseButton
                objectName: "pauseButton"
                readonly property bool pausedByUser: callRow.core.state === VorlaneEnums.CallState.Paused
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(28)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
                Layout.alignment: Qt.AlignVCenter
                visible: !mainItem.isTransferList
                enabled: callRow.core.state !== VorlaneEnums.CallState.PausedByRemote
                leftInset: Utils.getSizeWithScreenRatio(5)
                rightInset: Utils.getSizeWithScreenRatio(5)
                topInset: Utils.getSizeWithScreenRatio(5)
                bottomInset: Utils.getSizeWithScreenRatio(5)
                color: pausedByUser ? DefaultStyle.success_500_main : DefaultStyle.grey_500
                contentImageColor: DefaultStyle.grey_0
                hoveredImageColor: DefaultStyle.grey_0
                pressedImageColor: DefaultStyle.grey_0
                icon.source: pausedByUser ? AppIcons.play : AppIcons.pause
                icon.width: Utils.getSizeWithScreenRatio(18)
                icon.height: Utils.getSizeWithScreenRatio(18)
                //: "Resume %1 call" / "Pause %1 call"
                Accessible.name: (pausedByUser ? qsTr("resume_call_name_accessible_name")
                                               : qsTr("pause_call_name_accessible_name")).arg(callRow.callName)
                KeyNavigation.left: endButton
                KeyNavigation.right: endButton
                onClicked: callRow.core.lSetPaused(!callRow.core.paused)
            }
            SmallButton {
                id: endButton
                objectName: "endButton"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(38)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(28)
                Layout.alignment: Qt.AlignVCenter
                style: ButtonStyle.phoneRed
                icon.source: AppIcons.endCall
                contentImageColor: DefaultStyle.grey_0
                icon.width: Utils.getSizeWithScreenRatio(18)
                icon.height: Utils.getSizeWithScreenRatio(18)
                //: "End %1 call"
                Accessible.name: qsTr("end_call_name_accessible_name").arg(callRow.callName)
                KeyNavigation.left: pauseButton
                KeyNavigation.right: pauseButton
                onClicked: Navigation.endCall(callRow.modelData, mainItem)
            }
        }
    }
}
