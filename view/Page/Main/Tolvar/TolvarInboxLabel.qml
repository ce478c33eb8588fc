import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorlane

// Every text of the social and live-chat pages: plain text, never markup.
Basic.Label {
    color: BusinessPalette.navy_804
    font.pixelSize: 14
    textFormat: Text.PlainText
}
