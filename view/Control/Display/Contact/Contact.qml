pragma ComponentBehavior: Bound
import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// The card of one SIP account: its avatar, its name and address, its status pill with the presence popup, its unread
// badge, its voicemail button and a button asking for its settings, on a background coloured after the selection,
// the pointer and the keyboard focus.
Control.Control {
    id: mainItem

    property AccountGui account: null
    // A ButtonStyle set: background colours under "color", border colours under "borderColor".
    property var style
    property bool isSelected: false
    property bool keyboardFocus: FocusHelper.keyboardFocus

    readonly property var accountCore: account ? account.core : null
    readonly property color defaultBackgroundColor: styleEntry("color", "normal") || DefaultStyle.grey_0
    readonly property color hoveredBackgroundColor: styleEntry("color", "hovered") || defaultBackgroundColor
    readonly property color selectedBackgroundColor: styleEntry("color", "selected") || defaultBackgroundColor
    readonly property color defaultBorderColor: styleEntry("borderColor", "normal") || "transparent"
    readonly property color hoveredBorderColor: styleEntry("borderColor", "hovered") || defaultBorderColor
    readonly property color selectedBorderColor: styleEntry("borderColor", "selected") || defaultBorderColor
    readonly property color keyboardFocusedBorderColor: styleEntry("borderColor", "keybaordFocused")
                                                        || DefaultStyle.main2_900
    property real borderWidth: Utils.getSizeWithScreenRatio(1)
    property real keyboardFocusedBorderWidth: Utils.getSizeWithScreenRatio(3)

    signal avatarClicked
    signal backgroundClicked
    signal edit

    // The voicemail's address, or the error notice of a missing one.
    function callVoicemail() {
        const address = accountCore ? accountCore.voicemailAddress : ""
        if (address.length > 0)
            UtilsCpp.createCall(address)
        else
            //: "Error", "The voicemail URI is not defined."
            UtilsCpp.showInformationPopup(qsTr("information_popup_error_title"),
                                          qsTr("information_popup_voicemail_address_undefined_message"), false)
    }

    function styleEntry(channel, state) {
        return style && style[channel] ? style[channel][state] : undefined
    }

    activeFocusOnTab: true
    hoverEnabled: true
    topPadding: Utils.getSizeWithScreenRatio(10)
    bottomPadding: Utils.getSizeWithScreenRatio(10)
    leftPadding: Utils.getSizeWithScreenRatio(8)
    rightPadding: Utils.getSizeWithScreenRatio(8)

    background: Rectangle {
        objectName: "cardBackground"
        radius: Utils.getSizeWithScreenRatio(10)
        color: mainItem.isSelected ? mainItem.selectedBackgroundColor
                                   : mainItem.hovered ? mainItem.hoveredBackgroundColor
                                                      : mainItem.defaultBackgroundColor
        border.color: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderColor
                                             : mainItem.isSelected ? mainItem.selectedBorderColor
                                                                   : mainItem.hovered ? mainItem.hoveredBorderColor
                                                                                      : mainItem.defaultBorderColor
        border.width: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth

        // Under the row: a click that no inner control takes.
        MouseArea {
            objectName: "backgroundArea"
            anchors.fill: parent
            onClicked: mainItem.backgroundClicked()
        }
    }

    contentItem: ContentLayout {}

    component ContentLayout: RowLayout {
        id: content
        // The card's width less its padding: read from the card, whose width its list sets, not from this row.
        readonly property real rowWidth: mainItem.width - mainItem.leftPadding - mainItem.rightPadding
        // Everything but the description and the status slot: the avatar, the description's margins, the unread
        // badge, the voicemail and settings buttons.
        readonly property real fixedWidth: Utils.getSizeWithScreenRatio(45 + 10 + 10 + 40 + 26 + 18 + 30 + 20)
                                           + (SettingsCpp.hideAccountSettings ? 0 : Utils.getSizeWithScreenRatio(30))
        // The status slot: as wide as the widest text a pill can show, at least 86, the same in every card so that
        // every pill starts at one x; narrower only where the description would keep less than 120, the pill's
        // text then taking two lines.
        readonly property real statusWidth: Math.max(Utils.getSizeWithScreenRatio(86),
                                                     Math.min(statusPill.widestNaturalWidth,
                                                              rowWidth - fixedWidth - Utils.getSizeWithScreenRatio(120)))
        // The description's box: 200 wide, less in a card too narrow for that beside the status slot.
        readonly property real descriptionWidth: Math.max(0, Math.min(Utils.getSizeWithScreenRatio(200),
                                                                      rowWidth - fixedWidth - statusWidth))
        // The control mirrors with its window or its locale; its texts follow.
        LayoutMirroring.enabled: mainItem.mirrored
        LayoutMirroring.childrenInherit: true
        spacing: 0

        Button {
            id: avatarButton
            objectName: "avatarButton"
            // Fixed, as the description's box: every card's pill starts at one x.
            Layout.minimumWidth: Utils.getSizeWithScreenRatio(45)
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
            padding: 0
            color: "transparent"
            hoveredColor: "transparent"
            pressedColor: "transparent"
            //: "Change the picture of %1"
            Accessible.name: qsTr("account_picture_change_accessible_name").arg(description.topText
                                                                                 || description.bottomText)
            onClicked: mainItem.avatarClicked()

            Avatar {
                anchors.fill: parent
                account: mainItem.account
            }
            Rectangle {
                objectName: "avatarFocusRing"
                anchors.fill: parent
                visible: avatarButton.keyboardFocus
                radius: width / 2
                color: "transparent"
                border.width: Utils.getSizeWithScreenRatio(3)
                border.color: DefaultStyle.main2_900
            }
        }
        ContactDescription {
            id: description
            objectName: "accountDescription"
            Layout.leftMargin: Utils.getSizeWithScreenRatio(10)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(10)
            Layout.minimumWidth: content.descriptionWidth
            Layout.preferredWidth: content.descriptionWidth
            Layout.maximumWidth: content.descriptionWidth
            Layout.fillHeight: true
            account: mainItem.account
        }
        Item {
            objectName: "statusSlot"
            Layout.fillHeight: true
            // Fixed as the description's box (an item that does not fill keeps its preferred width).
            Layout.minimumWidth: content.statusWidth
            Layout.maximumWidth: content.statusWidth
            Layout.preferredWidth: content.statusWidth
            ContactStatusPopup {
                id: statusPill
                objectName: "statusPill"
                // At the slot's start, the right when mirrored.
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(naturalWidth, content.statusWidth)
                account: mainItem.account
                // Without a change signal: read once.
                visible: !!mainItem.accountCore && mainItem.accountCore.publishEnabled
            }
            // While not registered, the pill's place asks for the registration.
            MouseArea {
                objectName: "registerArea"
                anchors.fill: parent
                enabled: !statusPill.enabled
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    if (mainItem.accountCore)
                        mainItem.accountCore.lSetRegisterEnabled(true)
                }
            }
        }
        Item {
            Layout.leftMargin: Utils.getSizeWithScreenRatio(40)
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(26)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(26)
            Layout.fillHeight: true
            Rectangle {
                id: unreadBadge
                objectName: "unreadBadge"
                property int count: mainItem.accountCore ? mainItem.accountCore.unreadNotifications : 0
                anchors.centerIn: parent
                width: Utils.getSizeWithScreenRatio(26)
                height: width
                radius: width / 2
                visible: count > 0
                color: DefaultStyle.danger_500_main
                border.width: Utils.getSizeWithScreenRatio(2)
                border.color: DefaultStyle.grey_0
                Text {
                    objectName: "unreadText"
                    anchors.fill: parent
                    anchors.margins: Utils.getSizeWithScreenRatio(2)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 5
                    text: unreadBadge.count >= 100 ? "99+" : String(unreadBadge.count)
                    color: DefaultStyle.grey_0
                    font.weight: Utils.getWeightWithScreenRatio(700)
                    font.pixelSize: Utils.getSizeWithScreenRatio(11)
                }
            }
            DropShadowEffect {
                anchors.fill: unreadBadge
                source: unreadBadge
                z: -1
                visible: unreadBadge.visible
                shadowColor: DefaultStyle.grey_1000
                blur: 0.1
                shadowOpacity: 0.15
            }
        }
        Item {
            Layout.leftMargin: Utils.getSizeWithScreenRatio(18)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(20)
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(26)
            Voicemail {
                objectName: "voicemail"
                anchors.centerIn: parent
                scaleFactor: 0.7
                visible: !!mainItem.accountCore && (mainItem.accountCore.voicemailAddress.length > 0
                                                    || mainItem.accountCore.showMwi)
                showMwi: !!mainItem.accountCore && mainItem.accountCore.showMwi
                voicemailCount: mainItem.accountCore ? mainItem.accountCore.voicemailCount : 0
                onClicked: mainItem.callVoicemail()
            }
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "settingsButton"
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
            visible: !SettingsCpp.hideAccountSettings
            padding: 0
            style: ButtonStyle.noBackground
            icon.source: AppIcons.manageProfile
            icon.width: Utils.getSizeWithScreenRatio(24)
            icon.height: Utils.getSizeWithScreenRatio(24)
            //: "Account settings of %1"
            Accessible.name: qsTr("account_settings_name_accessible_name").arg(description.topText
                                                                                || description.bottomText)
            Control.ToolTip.text: Accessible.name
            onClicked: mainItem.edit()
        }
    }
}
