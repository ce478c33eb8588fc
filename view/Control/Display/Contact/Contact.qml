import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// The card of one SIP account: its avatar, its name and address and a button asking for its settings, on a
// background coloured after the selection, the pointer and the keyboard focus. The account's status pill, its
// unread badge and its voicemail button come with the presence and account card work.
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

    contentItem: RowLayout { // qmllint disable deferred-property-id
        // The control mirrors with its window or its locale; its texts follow.
        LayoutMirroring.enabled: mainItem.mirrored
        LayoutMirroring.childrenInherit: true
        spacing: 0

        Button {
            id: avatarButton
            objectName: "avatarButton"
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
        ColumnLayout {
            id: description
            objectName: "accountDescription"

            readonly property string topText: mainItem.accountCore ? mainItem.accountCore.displayName : ""
            readonly property string bottomText: !mainItem.accountCore ? ""
                                                 : SettingsCpp.hideSipAddresses
                                                   ? UtilsCpp.getUsername(mainItem.accountCore.identityAddress)
                                                   : mainItem.accountCore.identityAddress

            Layout.leftMargin: Utils.getSizeWithScreenRatio(10)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(10)
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(200)
            Layout.maximumWidth: Utils.getSizeWithScreenRatio(200)
            Layout.fillHeight: true
            spacing: 0

            Text {
                objectName: "accountName"
                Layout.fillWidth: true
                Layout.maximumWidth: description.Layout.maximumWidth
                // The column's width, not the text's own, and an explicit alignment, which mirrors right to left.
                width: description.width
                horizontalAlignment: Quick.Text.AlignLeft
                Layout.fillHeight: true
                visible: text.length > 0
                verticalAlignment: description.bottomText.length > 0 ? Quick.Text.AlignBottom
                                                                     : Quick.Text.AlignVCenter
                wrapMode: Quick.Text.WrapAnywhere
                maximumLineCount: 1
                text: description.topText
                color: DefaultStyle.main2_700
                font.pixelSize: Typography.p1.pixelSize
                font.weight: Typography.p1.weight
            }
            Text {
                objectName: "accountAddress"
                Layout.fillWidth: true
                Layout.maximumWidth: description.Layout.maximumWidth
                // The column's width, not the text's own, and an explicit alignment, which mirrors right to left.
                width: description.width
                horizontalAlignment: Quick.Text.AlignLeft
                Layout.fillHeight: true
                visible: text.length > 0
                verticalAlignment: description.topText.length > 0 ? Quick.Text.AlignTop : Quick.Text.AlignVCenter
                wrapMode: Quick.Text.WrapAnywhere
                maximumLineCount: 1
                text: description.bottomText
                color: DefaultStyle.main2_400
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
                font.weight: Utils.getWeightWithScreenRatio(300)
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
