pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The enum VorlaneEnums.Presence shares its name with the presence choice Presence, which the linter takes it
// for.

// The presences a user may choose for an account, a way back to the automatic presence while one is chosen, and
// the account's custom status with Set, Edit and Delete. Choosing a presence says so with `isSet`; the rest leaves
// the holder open.
ColumnLayout {
    id: mainItem

    property AccountGui accountGui
    readonly property var core: accountGui ? accountGui.core : null
    readonly property bool hasNote: !!core && core.presenceNote.length > 0

    signal setCustomStatusClicked
    signal isSet

    spacing: Utils.getSizeWithScreenRatio(8)

    Repeater {
        model: [VorlaneEnums.Presence.Online, VorlaneEnums.Presence.Away, VorlaneEnums.Presence.Busy, // qmllint disable type
            VorlaneEnums.Presence.DoNotDisturb, VorlaneEnums.Presence.Offline]
        delegate: PresenceStatusItem {
            required property var modelData
            required property int index
            objectName: "presenceRow" + index
            Layout.fillWidth: true
            accountGui: mainItem.accountGui
            presence: modelData
            onClick: mainItem.isSet()
        }
    }
    RowLayout {
        objectName: "resetRow"
        Layout.fillWidth: true
        visible: !!mainItem.core && mainItem.core.explicitPresence !== VorlaneEnums.Presence.Undefined
        spacing: 0
        Text {
            //: "Reset status"
            text: qsTr("contact_presence_reset_status")
            color: DefaultStyle.main2_600
            font: Typography.p1
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "resetButton"
            padding: 0
            style: ButtonStyle.noBackground
            icon.source: AppIcons.reloadArrow
            icon.width: Utils.getSizeWithScreenRatio(17)
            icon.height: Utils.getSizeWithScreenRatio(17)
            Accessible.name: qsTr("contact_presence_reset_status")
            onClicked: mainItem.core.resetToAutomaticPresence()
        }
    }
    HorizontalBar {
        Layout.fillWidth: true
        Layout.topMargin: Utils.getSizeWithScreenRatio(8)
        color: DefaultStyle.main2_500_main
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: Utils.getSizeWithScreenRatio(19)
        RowLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignLeft
            spacing: Utils.getSizeWithScreenRatio(10)
            Text {
                objectName: "customStatusText"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(mainItem.hasNote ? 230 : 175)
                // The note is the user's own text, never markup.
                textFormat: Text.PlainText
                //: "Custom status"
                text: mainItem.hasNote ? mainItem.core.presenceNote : qsTr("contact_presence_custom_status")
                color: DefaultStyle.main2_600
                font: Typography.p1
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
            }
            Item {
                Layout.fillWidth: true
            }
            SmallButton {
                objectName: "setCustomStatusButton"
                visible: !mainItem.hasNote
                style: ButtonStyle.secondary
                //: "Set"
                text: qsTr("contact_presence_button_set_custom_status")
                onClicked: mainItem.setCustomStatusClicked()
            }
        }
        RowLayout {
            objectName: "noteActions"
            Layout.fillWidth: true
            visible: mainItem.hasNote
            spacing: Utils.getSizeWithScreenRatio(10)
            Item {
                Layout.fillWidth: true
            }
            SmallButton {
                objectName: "editCustomStatusButton"
                style: ButtonStyle.secondary
                //: "Edit"
                text: qsTr("contact_presence_button_edit_custom_status")
                onClicked: mainItem.setCustomStatusClicked()
            }
            SmallButton {
                objectName: "deleteCustomStatusButton"
                style: ButtonStyle.secondary
                //: "Delete"
                text: qsTr("contact_presence_button_delete_custom_status")
                onClicked: mainItem.core.presenceNote = ""
            }
        }
    }
    Item {
        Layout.fillHeight: true
    }
}
