import QtQuick
import QtQuick.Controls.Basic as Basic

// The message list of the social and live-chat pages. It asks the page to follow the newest message when its rows
// or its height change (a banner or a growing composer takes height from it), says when the user scrolls, and
// names the rows in view by their `key` property (`keyProperty`).
ListView {
    id: messages

    property string keyProperty: "mid"

    // Rows or height changed: the page keeps the newest message in view while it follows the end.
    signal followWanted
    // The user scrolled the list by hand; `atEnd` after the move.
    signal scrolled(bool atEnd)
    signal scrollStarted

    // The message rows whose bottom edge is in view, in list order.
    function rowsInView() {
        const top = contentY
        const bottom = top + height + 1
        const rows = []
        const children = contentItem.children
        for (let i = 0; i < children.length; ++i) {
            const item = children[i]
            if (!item || item[keyProperty] === undefined || !item.visible)
                continue
            const edge = item.y + item.height
            if (edge > top && edge <= bottom)
                rows.push(item)
        }
        rows.sort((a, b) => a.index - b.index)
        return rows
    }

    // The keys of the rows in view, in list order.
    function keysInView() {
        return rowsInView().map(item => String(item[keyProperty]))
    }

    spacing: 14
    clip: true
    Basic.ScrollBar.vertical: Basic.ScrollBar {}

    onCountChanged: followWanted()
    onContentHeightChanged: followWanted()
    onHeightChanged: followWanted()
    onMovementStarted: scrollStarted()
    onMovementEnded: scrolled(atYEnd)
}
