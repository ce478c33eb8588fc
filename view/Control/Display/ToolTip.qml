import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import Vorlane
import VorlaneScripts

// The styled hover hint; users bind `visible` and set `text`.
Control.ToolTip {
    id: mainItem

    delay: 800
    clip: true
    background: Rectangle {
        opacity: 0.7
        color: DefaultStyle.main2_200
        radius: Utils.getSizeWithScreenRatio(15)
    }
    contentItem: Quick.Text {
        text: mainItem.text
        color: DefaultStyle.main2_600
        width: mainItem.background.width
        wrapMode: Quick.Text.Wrap
        elide: Quick.Text.ElideRight
        font.family: DefaultStyle.defaultFont
        font.pixelSize: Utils.getSizeWithScreenRatio(10)
        font.weight: Typography.p1.weight
    }
}
