import QtQuick
import UtilsCpp
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import VorlaneScripts
import Vorlane

// One teammate in the team lists: initials under the picture, presence dot, name, role and presence line, and
// the last-online time as tooltip. In a picking list (`selecting`) it is checkable and shows a check square;
// only members who may join groups can be picked there.
Basic.ItemDelegate {
    id: row

    property var member: ({})
    property bool selecting: false
    property bool messagingConnected: true
    // Renewed by the hosting view, so that the relative times of every row move together.
    property double clockTime: UtilsCpp.nowMsecs()

    readonly property string presenceText: TolvarTeam.status(member, messagingConnected, clockTime)
    readonly property bool online: messagingConnected && !!member && member.presence === "online"
    readonly property string roleText: TolvarTeam.role(member)

    text: TolvarTeam.name(member)
    checkable: selecting
    enabled: !TolvarTeam.system(member) && (!selecting || TolvarTeam.eligible(member))
    // The hover look and the last-online tooltip on every platform.
    hoverEnabled: true
    implicitWidth: 280
    implicitHeight: 76
    padding: 12

    Accessible.name: text + ", " + roleText + ", " + presenceText
                     + (selecting ? (checked ? ", selected" : ", not selected") : "")

    Basic.ToolTip.text: TolvarTeam.detail(member, messagingConnected, clockTime)
    Basic.ToolTip.delay: 700
    Basic.ToolTip.visible: hovered

    background: Rectangle {
        objectName: "tolvarMemberBackground"
        radius: 12
        color: row.selecting && row.checked ? BusinessPalette.slate_41 : row.hovered ? BusinessPalette.slate_57b
               : "white"
        border.width: row.activeFocus ? 2 : 1
        border.color: row.activeFocus ? BusinessPalette.indigo_482
                      : row.selecting && row.checked ? BusinessPalette.slate_224 : BusinessPalette.slate_88
    }

    contentItem: RowLayout {
        spacing: 12

        Item {
            objectName: "tolvarMemberAvatar"
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44

            Rectangle {
                anchors.fill: parent
                radius: 14
                color: BusinessPalette.slate_67b
                clip: true

                Quick.Text {
                    objectName: "tolvarMemberInitials"
                    anchors.centerIn: parent
                    text: TolvarTeam.initials(row.member)
                    textFormat: Quick.Text.PlainText
                    color: BusinessPalette.indigo_561
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }

                Image {
                    objectName: "tolvarMemberPicture"
                    anchors.fill: parent
                    source: TolvarTeam.avatar(row.member)
                    asynchronous: true
                    sourceSize.width: 88
                    sourceSize.height: 88
                    fillMode: Image.PreserveAspectFit
                    visible: status === Image.Ready
                }
            }

            Rectangle {
                objectName: "tolvarMemberPresence"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: 13
                height: 13
                radius: 7
                color: row.online ? BusinessPalette.green_700 : BusinessPalette.slate_357
                border.width: 2
                border.color: "white"
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 5

            Quick.Text {
                objectName: "tolvarMemberName"
                Layout.fillWidth: true
                text: row.text
                textFormat: Quick.Text.PlainText
                color: BusinessPalette.navy_804
                font.pixelSize: 14
                font.weight: Font.DemiBold
                maximumLineCount: 1
                elide: Quick.Text.ElideRight
            }

            Quick.Text {
                objectName: "tolvarMemberStatus"
                Layout.fillWidth: true
                text: row.roleText + " · " + row.presenceText
                textFormat: Quick.Text.PlainText
                color: row.online ? BusinessPalette.green_753 : BusinessPalette.slate_561
                font.pixelSize: 12
                maximumLineCount: 1
                elide: Quick.Text.ElideRight
            }
        }

        Rectangle {
            objectName: "tolvarMemberCheck"
            visible: row.selecting
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            radius: 6
            color: row.checked ? BusinessPalette.indigo_482 : "white"
            border.width: 1
            border.color: row.checked ? BusinessPalette.indigo_482 : BusinessPalette.slate_306

            Quick.Text {
                anchors.centerIn: parent
                visible: row.checked
                text: "✓"
                color: "white"
                font.pixelSize: 16
                font.bold: true
            }
        }
    }
}
