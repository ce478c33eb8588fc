import QtQuick as Quick
import Vorlane
import VorlaneScripts

// The text item of the interface: plain text in the palette's default font, as wide as its text on one line
// until a user constrains it.
Quick.Text {
    id: mainItem

    // Vertical scale of the drawn glyphs, from the top edge down; the geometry stays unscaled.
    property real scaleLettersFactor: 1.0

    // The measured advance, rounded up and never below the layout's own one-line width: the layout may
    // measure a little wider than the metrics, and a text in its own width must not wrap or elide.
    width: Math.ceil(Math.max(metrics.advanceWidth, implicitWidth))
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
