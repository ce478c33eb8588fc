import QtQuick as Quick
import Vorlane
import VorlaneScripts

// The text item of the interface: plain text in the palette's default font, as wide as its text on one line
// until a user constrains it.
Quick.Text {
    id: mainItem

    // Vertical scale of the drawn glyphs, from the top edge down; the geometry stays unscaled.
    property real scaleLettersFactor: 1.0
    // Whether the glyphs are drawn scaled. The scale is a transform only then: the scene graph draws a text under
    // any transform, even an identity one, on its own instead of in one batch with the other texts, with a pipeline
    // of its own.
    readonly property bool lettersScaled: scaleLettersFactor !== 1.0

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
    transform: lettersScaled ? [Qt.createComponent("LetterScale.qml").createObject(mainItem, {target: mainItem})] : []

    Quick.TextMetrics {
        id: metrics
        text: mainItem.text
        font: mainItem.font
    }
}
