import QtQuick as Quick
import Vorlane

// The vertical scale of a text's drawn glyphs (`Text.scaleLettersFactor`), from its top edge down.
Quick.Scale {
    required property Text target

    xScale: 1
    yScale: target.scaleLettersFactor
}
