import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorlane

// Every text of the social and live-chat pages: plain text, never markup, at the start of its line in either
// reading direction.
Basic.Label {
    color: BusinessPalette.navy_804
    horizontalAlignment: Text.AlignLeft
    font.pixelSize: 14
    textFormat: Text.PlainText
}
