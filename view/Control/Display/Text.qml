import QtQuick as Quick
import Vorlane
import "../Tool/Helper/utils.js" as Utils

// The text item of the interface: plain text in the palette's default font, as wide as its text on one line
// until a user constrains it.
Quick.Text {
    id: mainItem

    // Vertical scale of the drawn glyphs, from the top edge down; the geometry stays unscaled.
    property real scaleLettersFactor: 1.0

    // Rounded up so that a text laid out in its own width never wraps or elides.
    width: Math.ceil(metrics.advanceWidth)
    font.family: DefaultStyle.defaultFont
    font.pixelSize: Utils.getSizeWithScreenRatio(10)
    font.weight: Typography.p1.weight
    color: DefaultStyle.main2_600
    textFormat: Quick.Text.PlainText
    wrapMode: Quick.Text.Wrap
    elide: Quick.Text.ElideRight
    transformOrigin: Quick.Item.TopLeft
    transform: Quick.Scale {
        xScale: 1
        yScale: mainItem.scaleLettersFactor
    }

    Quick.TextMetrics {
        id: metrics
        text: mainItem.text
        font: mainItem.font
    }
}
