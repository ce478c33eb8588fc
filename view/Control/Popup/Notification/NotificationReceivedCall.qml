pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import UtilsCpp
import VorlaneScripts

// The desktop window of an incoming call: the caller with Accept and Decline. It closes itself as soon as the call
// leaves the incoming state; its creator places, shows and removes it.
Notification {
    id: mainItem

    readonly property var call: notificationData ? notificationData.call : undefined
    readonly property var displayName: notificationData ? notificationData.displayName : undefined
    property var state: call && call.core ? call.core.state : undefined
    property var status: call && call.core ? call.core.status : undefined

    radius: Utils.getSizeWithScreenRatio(10)
    backgroundColor: DefaultStyle.grey_0
    backgroundOpacity: 1
    overriddenWidth: Utils.getSizeWithScreenRatio(400)
    overriddenHeight: content.implicitHeight

    onStateChanged: {
        if (state !== VorlaneEnums.CallState.IncomingReceived)
            close()
    }
    onStatusChanged: console.log("status", status)

    Popup {
        id: content
        objectName: "notificationContent"
        visible: mainItem.visible
        // The window's size: the window is as tall as the popup, and anchoring it to the centre would let the popup
        // shrink to the room below that centre.
        x: 0
        y: 0
        width: mainItem.width
        closePolicy: Control.Popup.NoAutoClose
        leftPadding: Utils.getSizeWithScreenRatio(32)
        rightPadding: Utils.getSizeWithScreenRatio(32)
        topPadding: Utils.getSizeWithScreenRatio(9)
        bottomPadding: Utils.getSizeWithScreenRatio(18)
        background: Item {}

        contentItem: InnerContentLayout {}
    }

    component InnerContentLayout: ColumnLayout {
        LayoutMirroring.enabled: content.layoutMirrored
        LayoutMirroring.childrenInherit: true
        spacing: Utils.getSizeWithScreenRatio(9)

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: Utils.getSizeWithScreenRatio(4)

            Image {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(16)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(16)
                fillMode: Image.PreserveAspectFit
                sourceSize.width: 48
                sourceSize.height: 48
                source: AppIcons.logo
            }
            Text {
                text: "Zarnith"
                color: DefaultStyle.main1_700
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
                font.weight: Typography.b3.weight
                font.capitalization: Font.Capitalize
            }
        }

        ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(17)

            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: Utils.getSizeWithScreenRatio(14)

                Avatar {
                    id: avatar
                    objectName: "callerAvatar"
                    // Built with the window, as its background (see Notification).
                    asynchronous: false
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(60)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(60)
                    call: mainItem.call || null
                    displayNameVal: mainItem.displayName || ""
                    isConference: !!(mainItem.call && mainItem.call.core && mainItem.call.core.isConference)
                    secured: avatar.securityLevel === VorlaneEnums.SecurityLevel.EndToEndEncryptedAndVerified
                }
                ColumnLayout {
                    spacing: 0

                    Text {
                        objectName: "callerName"
                        Layout.fillWidth: true
                        Layout.maximumWidth: mainItem.width - content.leftPadding - content.rightPadding
                        horizontalAlignment: Text.AlignHCenter
                        maximumLineCount: 1
                        text: UtilsCpp.capitalizeWords(mainItem.displayName || "")
                        color: DefaultStyle.main1_700
                        font.pixelSize: Utils.getSizeWithScreenRatio(20)
                        font.weight: Typography.b3.weight
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        //: "Incoming call"
                        text: qsTr("call_audio_incoming")
                        color: DefaultStyle.main1_700
                        font.pixelSize: Utils.getSizeWithScreenRatio(14)
                        font.weight: Utils.getWeightWithScreenRatio(500)
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignHCenter
                spacing: Utils.getSizeWithScreenRatio(26)

                Button {
                    objectName: "acceptButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(118)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(32)
                    Layout.alignment: Qt.AlignHCenter
                    style: ButtonStyle.phoneGreen
                    asynchronous: false
                    spacing: Utils.getSizeWithScreenRatio(6)
                    icon.width: Utils.getSizeWithScreenRatio(19)
                    icon.height: Utils.getSizeWithScreenRatio(19)
                    textSize: Utils.getSizeWithScreenRatio(14)
                    textWeight: Utils.getWeightWithScreenRatio(500)
                    //: "Accept"
                    text: qsTr("dialog_accept")
                    onClicked: {
                        console.debug("[NotificationReceivedCall] Accept click")
                        const call = mainItem.call
                        if (!call || !call.core)
                            return
                        UtilsCpp.openCallsWindow(call)
                        call.core.lAccept(false)
                    }
                }
                Button {
                    objectName: "declineButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(118)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(32)
                    Layout.alignment: Qt.AlignHCenter
                    style: ButtonStyle.phoneRed
                    asynchronous: false
                    spacing: Utils.getSizeWithScreenRatio(6)
                    icon.width: Utils.getSizeWithScreenRatio(19)
                    icon.height: Utils.getSizeWithScreenRatio(19)
                    textSize: Utils.getSizeWithScreenRatio(14)
                    textWeight: Utils.getWeightWithScreenRatio(500)
                    //: "Decline"
                    text: qsTr("dialog_deny")
                    onClicked: {
                        console.debug("[NotificationReceivedCall] Decline click")
                        const call = mainItem.call
                        if (!call || !call.core)
                            return
                        call.core.lDecline()
                    }
                }
            }
        }
    }
}
