pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// One message of the social or live-chat conversation: the day line when the day changes, the selection box at
// the outer edge, and the bubble on its side with the sender, the text, the time and receipt, the attachments and
// the page's parts inside the bubble, then the page's parts under it. Each object name starts with `prefix`; the
// page gives the texts, looks and parts that differ.
Item {
    id: messageRow

    property string prefix: "inbox"
    property bool outgoing: false
    property string dayText: ""
    property bool dayShown: false
    property bool selecting: false
    property bool picked: false
    property real bubbleWidth: width
    property color bubbleColor: BusinessPalette.grey_0
    property color bubbleBorder: "transparent"
    property int bubbleRadius: 14
    property string senderText: ""
    property int senderWeight: Font.DemiBold
    property color senderColor: BusinessPalette.slate_565
    property string bubbleText: ""
    // Rich text (emoji pictures, escaped) in a label, or plain text that can be selected.
    property bool richText: false
    property string timeText: ""
    property color timeColor: BusinessPalette.slate_514
    // The time before the attachments, with the receipt beside it and room after both.
    property bool timeFirst: false
    property string receiptText: ""
    property bool receiptShown: false
    property var shownAttachments: []
    property Component attachmentDelegate
    readonly property alias bubble: bubble

    // The page's parts inside the bubble, after the attachments, and under the bubble.
    property alias bubbleParts: bubbleContent.data
    property alias belowParts: below.data

    signal pickClicked

    component TimeLine: RowLayout {
        id: timeLine

        required property bool first
        readonly property bool placed: first === messageRow.timeFirst

        objectName: placed ? messageRow.prefix + "MessageTimestamp" : ""
        Layout.fillWidth: true
        visible: placed
        spacing: 8

        TolvarInboxLabel {
            objectName: timeLine.placed ? messageRow.prefix + "MessageTime" : ""
            Layout.fillWidth: !messageRow.timeFirst
            text: messageRow.timeText
            font.pixelSize: 10
            color: messageRow.timeColor
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
        }
        TolvarInboxLabel {
            objectName: timeLine.placed ? messageRow.prefix + "Receipt" : ""
            visible: messageRow.receiptShown
            text: messageRow.receiptText
            font.pixelSize: 10
            color: BusinessPalette.slate_537
        }
        Item {
            Layout.fillWidth: true
            visible: messageRow.timeFirst
        }
    }

    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: rowColumn.implicitHeight
    height: implicitHeight

    // A layout as the delegate itself is not torn down safely by this Qt.
    ColumnLayout {
        id: rowColumn
        width: parent.width
        spacing: 6

        TolvarInboxLabel {
            objectName: messageRow.prefix + "DaySeparator"
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 11
            color: BusinessPalette.slate_512
            text: messageRow.dayText
            visible: messageRow.dayShown
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            layoutDirection: messageRow.outgoing ? Qt.RightToLeft : Qt.LeftToRight

            Basic.CheckBox {
                objectName: messageRow.prefix + "SelectMessage"
                visible: messageRow.selecting
                checked: messageRow.picked
                Accessible.name: "Select message"
                onClicked: messageRow.pickClicked()
            }

            Rectangle {
                id: bubble
                objectName: messageRow.prefix + "Bubble"
                Layout.preferredWidth: messageRow.bubbleWidth
                Layout.preferredHeight: bubbleContent.implicitHeight + 24
                radius: messageRow.bubbleRadius
                color: messageRow.bubbleColor
                border.color: messageRow.bubbleBorder

                ColumnLayout {
                    id: bubbleContent
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 12
                    spacing: 8

                    TolvarInboxLabel {
                        objectName: messageRow.prefix + "Sender"
                        Layout.fillWidth: true
                        text: messageRow.senderText
                        visible: text.length > 0
                        font.pixelSize: 11
                        font.weight: messageRow.senderWeight
                        color: messageRow.senderColor
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        horizontalAlignment: Text.AlignLeft
                    }
                    Basic.Label {
                        objectName: messageRow.richText ? messageRow.prefix + "MessageText" : ""
                        Layout.fillWidth: true
                        text: messageRow.richText ? messageRow.bubbleText : ""
                        visible: text.length > 0
                        textFormat: Text.RichText
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        horizontalAlignment: Text.AlignLeft
                        font.pixelSize: 14
                        color: BusinessPalette.navy_804
                    }
                    TolvarInboxText {
                        objectName: messageRow.richText ? "" : messageRow.prefix + "MessageText"
                        Layout.fillWidth: true
                        text: messageRow.richText ? "" : messageRow.bubbleText
                        visible: text.length > 0
                        font.pixelSize: 14
                    }
                    TimeLine {
                        first: true
                    }
                    Repeater {
                        model: messageRow.shownAttachments
                        delegate: messageRow.attachmentDelegate
                    }
                    TimeLine {
                        first: false
                    }
                }
            }

            Item {
                Layout.fillWidth: true
            }
        }

        ColumnLayout {
            id: below
            Layout.fillWidth: true
            // As wide as the row even when none of the page's parts grows, so that each may stand at either side.
            Layout.maximumWidth: Infinity
            visible: children.length > 0
            spacing: 6
        }
    }
}
