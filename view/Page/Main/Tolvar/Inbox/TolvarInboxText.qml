import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorlane

// Text of the social and live-chat pages the operator may select and copy: plain, read-only and wrapped, keeping
// to the start of its line, without the field's padding and background.
Basic.TextArea {
    textFormat: TextEdit.PlainText
    horizontalAlignment: TextEdit.AlignLeft
    readOnly: true
    selectByMouse: true
    wrapMode: TextEdit.Wrap
    padding: 0
    leftPadding: 0
    rightPadding: 0
    background: null
    color: BusinessPalette.navy_804
}
