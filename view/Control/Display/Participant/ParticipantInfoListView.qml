pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The participants of a conversation to pick one from, as the mention list does: a click anywhere on a row names
// its user.
ListView {
    id: mainItem

    property ChatGui chatGui: null
    property bool displayNameCapitalization: true
    property int delegateHoverRectangleRadius: 0

    readonly property real rowHeight: Utils.getSizeWithScreenRatio(56)

    signal participantClicked(string username)

    // The height of that many whole rows.
    function heightOfRows(rows) {
        return rows * rowHeight + Math.max(0, rows - 1) * spacing
    }

    height: contentHeight
    clip: true
    spacing: Utils.getSizeWithScreenRatio(5)
    currentIndex: -1

    model: ParticipantInfoProxy {
        chat: mainItem.chatGui
    }

    delegate: Item {
        id: row
        required property var model
        readonly property var modelData: model["$modelData"]
        required property int index
        readonly property var participantCore: modelData.core
        objectName: "participantInfoRow" + index
        width: mainItem.width
        height: mainItem.rowHeight

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Utils.getSizeWithScreenRatio(18)
            anchors.rightMargin: Utils.getSizeWithScreenRatio(18)
            spacing: Utils.getSizeWithScreenRatio(10)
            Avatar {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(45)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(45)
                _address: row.participantCore.sipAddress
                shadowEnabled: false
            }
            Text {
                objectName: "participantName"
                Layout.fillWidth: true
                // Set, so that it follows the layout's mirroring: the name stays beside its avatar.
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                text: mainItem.displayNameCapitalization ? UtilsCpp.capitalizeWords(row.participantCore.displayName)
                                                         : row.participantCore.displayName
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                maximumLineCount: 1
                wrapMode: Text.NoWrap
            }
        }
        Rectangle {
            objectName: "hoverHighlight"
            anchors.fill: parent
            visible: pointerArea.containsMouse
            color: DefaultStyle.main2_200
            opacity: 0.5
            radius: mainItem.delegateHoverRectangleRadius
        }
        MouseArea {
            id: pointerArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: containsMouse ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: mainItem.participantClicked(row.participantCore.username)
        }
    }
}
