pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// Comparison of the ZRTP short authentication codes of a call. The codes come from the call as they are; the
// chosen one goes back to the call, whose answer the owner shows by closing the dialog or by `securityError`.
Dialog {
    id: mainItem

    property CallGui call
    readonly property bool isTokenVerified: call ? call.core.tokenVerified : false
    readonly property bool isCaseMismatch: call ? call.core.isMismatch : false
    // Set by the owner after a failed check.
    property bool securityError: false
    readonly property color bandColor: securityError ? DefaultStyle.danger_500_main
                                                     : isCaseMismatch ? DefaultStyle.warning_600
                                                                      : DefaultStyle.info_500_main

    // The user hangs up from the alert, just before the call is asked to end.
    signal hangUpRequested

    width: Utils.getSizeWithScreenRatio(436)
    leftPadding: 0
    rightPadding: 0
    topPadding: Utils.getSizeWithScreenRatio(109)
    bottomPadding: Utils.getSizeWithScreenRatio(24)
    modal: true
    closePolicy: Control.Popup.NoAutoClose

    onCallChanged: {
        if (!call)
            close()
    }

    function checkToken(token) {
        if (call)
            call.core.lCheckAuthenticationTokenSelected(token)
    }

    background: BackgroundShape {}

    SmallButton {
        objectName: "zrtpSkipButton"
        // On the coloured band, above the content: the background takes no clicks.
        parent: mainItem.contentItem
        x: mainItem.availableWidth - width - Utils.getSizeWithScreenRatio(17)
        y: Utils.getSizeWithScreenRatio(10) - mainItem.topPadding
        visible: !mainItem.securityError
        style: ButtonStyle.noBackground
        text: qsTr("call_zrtp_sas_validation_skip")
        textColor: DefaultStyle.grey_0
        hoveredTextColor: DefaultStyle.grey_100
        pressedTextColor: DefaultStyle.grey_200
        underline: true
        onClicked: {
            if (mainItem.call)
                mainItem.call.core.lSkipZrtpAuthentication()
            mainItem.close()
        }
    }

    content: [
        ColumnLayout {
            objectName: "zrtpCheckColumn"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignHCenter
            visible: !mainItem.securityError
            spacing: Utils.getSizeWithScreenRatio(20)
            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: Utils.getSizeWithScreenRatio(10)
                Text {
                    objectName: "zrtpMessage"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(343)
                    Layout.alignment: Qt.AlignHCenter
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: Utils.getSizeWithScreenRatio(14)
                    text: !mainItem.isTokenVerified && mainItem.isCaseMismatch
                          ? qsTr("call_dialog_zrtp_validate_trust_warning_message")
                          : qsTr("call_dialog_zrtp_validate_trust_message")
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 0
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("call_dialog_zrtp_validate_trust_local_code_label")
                        font.pixelSize: Utils.getSizeWithScreenRatio(14)
                    }
                    Text {
                        objectName: "zrtpLocalToken"
                        Layout.alignment: Qt.AlignHCenter
                        text: mainItem.call ? mainItem.call.core.localToken : ""
                        font.pixelSize: Typography.b1.pixelSize
                        font.weight: Typography.b1.weight
                    }
                }
            }
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(292)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(233)
                color: "transparent"
                border.color: DefaultStyle.main2_200
                border.width: Utils.getSizeWithScreenRatio(1)
                radius: Utils.getSizeWithScreenRatio(15)
                ColumnLayout {
                    anchors.fill: parent
                    anchors.topMargin: Utils.getSizeWithScreenRatio(10)
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("call_dialog_zrtp_validate_trust_remote_code_label")
                        font.pixelSize: Utils.getSizeWithScreenRatio(14)
                    }
                    GridLayout {
                        objectName: "zrtpCandidates"
                        Layout.alignment: Qt.AlignHCenter
                        rows: 2
                        columns: 2
                        rowSpacing: Utils.getSizeWithScreenRatio(32)
                        columnSpacing: Utils.getSizeWithScreenRatio(32)
                        Repeater {
                            model: mainItem.call ? mainItem.call.core.remoteTokens : []
                            // The codes are not logged: they authenticate the call.
                            onItemAdded: (index, item) => item.clicked.connect(() => {
                                console.debug("CHECK TOKEN")
                                mainItem.checkToken(item.text)
                            })
                            delegate: Button {
                                required property string modelData
                                objectName: "zrtpCandidate_" + modelData
                                Layout.preferredWidth: Utils.getSizeWithScreenRatio(70)
                                Layout.preferredHeight: Utils.getSizeWithScreenRatio(70)
                                width: Utils.getSizeWithScreenRatio(70)
                                height: Utils.getSizeWithScreenRatio(70)
                                color: DefaultStyle.grey_0
                                text: modelData
                                textSize: Utils.getSizeWithScreenRatio(32)
                                // A scaled weight outside 1..1000 is not a font weight.
                                textWeight: Math.max(1, Math.min(1000, Math.round(Utils.getSizeWithScreenRatio(400))))
                                textColor: DefaultStyle.main2_600
                                shadowEnabled: true
                                radius: Utils.getSizeWithScreenRatio(71)
                                onTextChanged: console.debug("token changed")
                            }
                        }
                    }
                }
            }
        },
        ColumnLayout {
            objectName: "zrtpAlertColumn"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: mainItem.width
            visible: mainItem.securityError
            spacing: 0
            Text {
                Layout.fillWidth: true
                Layout.maximumWidth: mainItem.width
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                text: qsTr("call_dialog_zrtp_validate_trust_letters_do_not_match_text")
            }
            Text {
                Layout.fillWidth: true
                Layout.maximumWidth: mainItem.width
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                text: qsTr("call_dialog_zrtp_security_alert_message")
            }
        }
    ]

    buttons: [
        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            MediumButton {
                objectName: "zrtpNoMatchButton"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(247)
                Layout.alignment: Qt.AlignHCenter
                visible: !mainItem.securityError
                color: DefaultStyle.grey_0
                borderColor: DefaultStyle.danger_500_main
                textColor: DefaultStyle.danger_500_main
                text: qsTr("call_dialog_zrtp_validate_trust_letters_do_not_match")
                // One blank matches no code: the check fails.
                onClicked: mainItem.checkToken(" ")
            }
            MediumButton {
                objectName: "zrtpHangUpButton"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(247)
                Layout.alignment: Qt.AlignHCenter
                visible: mainItem.securityError
                style: ButtonStyle.phoneRed
                spacing: Utils.getSizeWithScreenRatio(15)
                text: qsTr("call_action_hang_up")
                onClicked: {
                    if (!mainItem.call)
                        return
                    mainItem.hangUpRequested()
                    mainItem.call.core.lTerminate()
                }
            }
        }
    ]

    component BackgroundShape: Item {
        anchors.fill: parent
        Rectangle {
            id: card
            objectName: "zrtpCard"
            anchors.fill: parent
            color: mainItem.bandColor
            radius: mainItem.radius
        }
        DropShadowEffect {
            anchors.fill: card
            source: card
            shadowColor: DefaultStyle.grey_900
            blur: 0.1
            shadowOpacity: 0.1
        }
        ColumnLayout {
            anchors.top: parent.top
            anchors.topMargin: Utils.getSizeWithScreenRatio(18)
            anchors.horizontalCenter: parent.horizontalCenter
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                EffectImage {
                    id: trustedIcon
                    anchors.centerIn: parent
                    width: Utils.getSizeWithScreenRatio(24)
                    height: width
                    imageSource: AppIcons.trustedWhite
                }
                EffectImage {
                    objectName: "zrtpWarningIcon"
                    anchors.left: trustedIcon.right
                    anchors.leftMargin: Utils.getSizeWithScreenRatio(14)
                    anchors.verticalCenter: trustedIcon.verticalCenter
                    width: Utils.getSizeWithScreenRatio(24)
                    height: width
                    visible: mainItem.securityError
                    imageSource: AppIcons.shieldWarning
                    colorizationColor: DefaultStyle.main2_700
                }
            }
            Text {
                objectName: "zrtpTitle"
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("call_dialog_zrtp_validate_trust_title")
                color: DefaultStyle.grey_0
                font.pixelSize: Typography.p2l.pixelSize
                font.weight: Typography.p2l.weight
            }
        }
        Rectangle {
            objectName: "zrtpBody"
            y: Math.round(Utils.getSizeWithScreenRatio(85))
            width: parent.width
            height: Math.round(parent.height - y)
            radius: mainItem.radius
            color: DefaultStyle.grey_0
        }
    }
}
