import QtQuick
import QtQuick.Controls.Basic as Control
import Vorlane
import VorlaneScripts

// The header of a reply: who answered whom, and the quoted message, which leads to that message when clicked. A quoted
// message deleted for everyone shows the deletion notice instead of its text.
// Positioned by bindings, not by layouts: the quote wraps at the width it is given, and a layout kept the height it
// had arranged when the quote changed (a long quote turning into the one-line deletion notice).
Item {
    id: mainItem

    property bool isRemoteMessage: false
    property string label
    // The quoted message's text: remote text, shown as it is.
    property string quotedText
    property bool quotedRetracted: false
    // The widest the quote may be.
    property real maxWidth: Utils.getSizeWithScreenRatio(300)

    signal quoteClicked

    objectName: "replyLayout"
    implicitWidth: column.width
    implicitHeight: column.height

    // A received message's header starts at the leading edge, an own one ends at the trailing edge; the anchors
    // follow the mirroring.
    Column {
        id: column
        anchors.left: mainItem.isRemoteMessage ? parent.left : undefined
        anchors.right: mainItem.isRemoteMessage ? undefined : parent.right
        spacing: Utils.getSizeWithScreenRatio(5)

        Row {
            anchors.left: mainItem.isRemoteMessage ? parent.left : undefined
            anchors.right: mainItem.isRemoteMessage ? undefined : parent.right
            spacing: Utils.getSizeWithScreenRatio(8)
            EffectImage {
                anchors.verticalCenter: parent.verticalCenter
                width: Utils.getSizeWithScreenRatio(12)
                height: Utils.getSizeWithScreenRatio(12)
                imageSource: AppIcons.reply
                colorizationColor: DefaultStyle.main2_500_main
            }
            Text {
                objectName: "replyLabel"
                text: mainItem.label
                color: DefaultStyle.main2_600
                font: Typography.p4
                horizontalAlignment: mainItem.isRemoteMessage ? Text.AlignLeft : Text.AlignRight
            }
        }
        Control.Control {
            objectName: "replyMessage"
            anchors.left: mainItem.isRemoteMessage ? parent.left : undefined
            anchors.right: mainItem.isRemoteMessage ? undefined : parent.right
            width: Math.min(implicitWidth, mainItem.maxWidth)
            visible: mainItem.quotedText !== "" || mainItem.quotedRetracted
            topPadding: Utils.getSizeWithScreenRatio(12)
            bottomPadding: Utils.getSizeWithScreenRatio(19)
            leftPadding: Utils.getSizeWithScreenRatio(18)
            rightPadding: Utils.getSizeWithScreenRatio(18)
            background: Rectangle {
                color: DefaultStyle.grey_200
                radius: Utils.getSizeWithScreenRatio(16)
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: mainItem.quoteClicked()
                }
            }
            contentItem: Text {
                objectName: "replyQuote"
                text: mainItem.quotedText
                textFormat: mainItem.quotedRetracted ? Text.StyledText : Text.PlainText
                color: mainItem.quotedRetracted ? DefaultStyle.info_800_main : DefaultStyle.main2_800
                font: mainItem.quotedRetracted ? Typography.p1i : Typography.p1
                wrapMode: Text.Wrap
            }
        }
    }
}
