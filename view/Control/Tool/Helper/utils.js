// Small stateless helpers shared by the views: module VorlaneScripts, reached as Utils.
.pragma library
.import QtQuick as QtQuick
.import Vorlane as Vorlane

// A size in design pixels as whole screen pixels; a non-zero size keeps at least one pixel of its sign.
// Reads the ratio on every call, so bindings follow its changes.
function getSizeWithScreenRatio(size) {
    if (size == 0)
        return 0
    const scaled = Math.round(size * Vorlane.DefaultStyle.dp)
    return size > 0 ? Math.max(scaled, 1) : Math.min(scaled, -1)
}
