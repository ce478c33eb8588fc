import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The status pill of an account card: the presence while the account is registered, which opens the presence choice
// and the custom-status editor; else the registration state, disabled. Losing the registration closes the popup.
PopupButton {
    id: mainItem

    property AccountGui account
    // Which content the popup shows: the presence choice, or the custom-status editor.
    property bool editCustomStatus: false

    readonly property var core: account ? account.core : null
    readonly property bool registered: !!core && core.registrationState === VorlaneEnums.RegistrationState.Ok
    readonly property bool registering: !!core && (core.registrationState === VorlaneEnums.RegistrationState.Progress
                                                   || core.registrationState === VorlaneEnums.RegistrationState.Refreshing)

    enabled: registered
    onEnabledChanged: {
        if (!enabled)
            close()
    }
    // The width its text asks for, whatever width the pill is given.
    readonly property real naturalWidth: naturalWidthOf(statusText.text)
    // The widest of the texts a pill can show, in the language in use: the presences and the registration states.
    readonly property real widestNaturalWidth: {
        const texts = [VorlaneEnums.Presence.Online, VorlaneEnums.Presence.Busy, VorlaneEnums.Presence.DoNotDisturb,
                       VorlaneEnums.Presence.Offline, VorlaneEnums.Presence.Away].map(p => UtilsCpp.getPresenceStatus(p))
        if (core)
            texts.push(...core.registrationStateTexts())
        return Math.max(...texts.map(text => naturalWidthOf(text)))
    }
    implicitWidth: statusText.implicitWidth + Utils.getSizeWithScreenRatio(50)
    // One line of text, or two when the pill is too narrow for it.
    implicitHeight: Math.max(Utils.getSizeWithScreenRatio(24), statusText.implicitHeight + Utils.getSizeWithScreenRatio(8))
    shadowEnabled: false

    function naturalWidthOf(text) {
        return Math.ceil(statusMetrics.advanceWidth(text)) + Utils.getSizeWithScreenRatio(50)
    }

    FontMetrics {
        id: statusMetrics
        font: statusText.font
    }

    background: Rectangle { // qmllint disable deferred-property-id
        objectName: "pillBackground"
        radius: Utils.getSizeWithScreenRatio(15)
        color: mainItem.registered ? UtilsCpp.getPresenceBackgroundColor(mainItem.core.presence)
             : mainItem.registering ? DefaultStyle.account_status_background_green
             : DefaultStyle.account_status_background_red
        border.color: DefaultStyle.main2_900
        border.width: mainItem.keyboardFocus ? Utils.getSizeWithScreenRatio(3) : 0
    }
    contentItem: RowLayout { // qmllint disable deferred-property-id
        spacing: 0
        // The icon set is monochrome: the icon takes the colour of the text beside it.
        EffectImage {
            id: statusIcon
            objectName: "statusIcon"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(11)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(11)
            Layout.leftMargin: Utils.getSizeWithScreenRatio(8)
            imageSource: !mainItem.core ? "" : mainItem.registered ? mainItem.core.presenceIcon
                                                                    : mainItem.core.registrationIcon
            colorizationColor: statusText.color
            RotationAnimator on rotation {
                objectName: "turning"
                running: !!mainItem.core && mainItem.core.registrationState === VorlaneEnums.RegistrationState.Progress
                from: 0
                to: 360
                duration: 10000
                loops: Animation.Infinite
                onRunningChanged: {
                    if (!running)
                        statusIcon.rotation = 0
                }
            }
        }
        Text {
            id: statusText
            objectName: "statusText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            // A pill too narrow for the text breaks it onto a second line rather than cutting it.
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            visible: !!mainItem.core
            text: !mainItem.core ? "" : mainItem.registered ? mainItem.core.presenceStatus
                                                            : mainItem.core.humaneReadableRegistrationState
            color: !mainItem.core ? "transparent" : mainItem.registered ? mainItem.core.presenceColor
                                                                       : mainItem.core.registrationColor
            font.weight: Utils.getWeightWithScreenRatio(300)
            font.pixelSize: Utils.getSizeWithScreenRatio(12)
        }
        EffectImage {
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(14)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(14)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(8)
            imageSource: AppIcons.downArrow
            fillMode: Image.PreserveAspectFit
            colorizationColor: DefaultStyle.main2_600
        }
    }

    popup.onOpened: popupContent.forceActiveFocus()
    popup.contentItem: FocusScope { // qmllint disable deferred-property-id
        id: popupContent
        objectName: "statusPopupContent"
        implicitWidth: Utils.getSizeWithScreenRatio(280)
        implicitHeight: Utils.getSizeWithScreenRatio(20) + (editor.visible ? Utils.getSizeWithScreenRatio(240)
                                                                             : choice.implicitHeight)
        Rectangle {
            anchors.fill: parent
            color: DefaultStyle.grey_0
            radius: Utils.getSizeWithScreenRatio(16)
            Presence {
                id: choice
                objectName: "presenceChoice"
                anchors.fill: parent
                anchors.margins: Utils.getSizeWithScreenRatio(20)
                visible: !mainItem.editCustomStatus
                accountGui: mainItem.account
                onSetCustomStatusClicked: mainItem.editCustomStatus = true
                onIsSet: mainItem.close()
            }
            Item {
                anchors.fill: parent
                anchors.margins: Utils.getSizeWithScreenRatio(20)
                EditorLoader {
                    id: editor
                    objectName: "customStatusEditor"
                    anchors.fill: parent
                    active: mainItem.editCustomStatus
                    visible: active && mainItem.popup.visible
                    // Every opening starts with the presence choice.
                    onVisibleChanged: {
                        if (!visible)
                            mainItem.editCustomStatus = false
                    }
                    account: mainItem.account
                    onIsSet: mainItem.close()
                    sourceComponent: PresenceSetCustomStatus {
                        id: customStatus
                        readonly property var host: parent
                        accountGui: host ? host.account : null
                        onIsSet: customStatus.host.isSet()
                    }
                }
            }
        }
    }

    // The editor's loader hands it the account and takes its closing: the loaded component does not see this
    // file's ids. Qt 6.4 neither casts to an inline component's type nor holds one in a property: the editor keeps
    // its loader untyped.
    component EditorLoader: Loader {
        property AccountGui account
        signal isSet
    }
}
