pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorlane
import VorlaneScripts

// The messages of the open team chat or SMS conversation, with a day line where the day changes. The list keeps the
// newest message in sight while it follows the end, unless a search is typed.
ListView {
    id: messageList

    property var rows: null
    property bool sms: false
    property var selectedIds: []
    // A search is typed: the list stays where it is.
    property bool searching: false
    // The presence clock: time texts are evaluated again at each of its ticks.
    property double clock: 0

    signal reactRequested(string messageId)
    signal actionRequested(var message, string name)
    signal previewRequested(var items, int position)

    function dateAt(time: string, clock: double): string {
        void clock
        return Tolvar.messageDate(time)
    }
    // The ids of the messages whose delegate's bottom edge lies in the visible band (1 px of slack below).
    function idsInView() {
        const top = contentY
        const bottom = top + height + 1
        const ids = []
        for (let index = 0; index < count; ++index) {
            const item = itemAtIndex(index)
            if (!item)
                continue
            const edge = item.y + item.height
            if (edge > top && edge <= bottom)
                ids.push(String(item.message.id))
        }
        return ids
    }
    function dayAt(time: string, clock: double): string {
        void clock
        return Tolvar.messageDay(time)
    }

    // Whether a change of the row count scrolls to the newest message.
    property bool followEnd: true
    // Whether the end was in sight when the view last moved.
    property bool endInSight: true

    objectName: "tolvarMessages"
    clip: true
    spacing: 12
    model: messageList.rows
    Basic.ScrollBar.vertical: Basic.ScrollBar {
        Accessible.name: "Messages"
    }

    function following() {
        return followEnd && !searching
    }
    function follow() {
        if (following())
            Utils.callLater(messageList, messageList.followNow)
    }
    // Asked for earlier: a query typed meanwhile keeps the list where it is.
    function followNow() {
        if (following())
            positionViewAtEnd()
    }
    function followGrowth() {
        if (endInSight && !atYEnd)
            followNow()
    }

    onMovementEnded: followEnd = atYEnd
    onCountChanged: follow()
    // Rows that grow once laid out (wrapped text, pictures) keep the newest one in sight, unless
    // the view was moved away from the end meanwhile.
    onContentYChanged: endInSight = atYEnd
    onContentHeightChanged: {
        if (endInSight)
            Utils.callLater(messageList, messageList.followGrowth)
    }
    onVisibleChanged: follow()
    // Rows loaded while the history was hidden are laid out once the list has its height.
    onHeightChanged: follow()

    delegate: TolvarMessageBubble {
        required property int index
        // The message's fields as the model types them.
        required property teamMessage typed
        readonly property string day: messageList.dayAt(fields.time, messageList.clock)

        fields: typed
        width: ListView.view.width
        sms: messageList.sms
        dateLabel: messageList.dateAt(fields.time, messageList.clock)
        dayLabel: {
            // Reading the count follows every change of the shown rows, not only of this index.
            if (index <= 0 || index > messageList.rows.count)
                return day
            // The model offers the time as text, the empty text when a message has none.
            return Tolvar.messageDay(messageList.rows.valueAt(index - 1, "time")) === day ? "" : day
        }
        selected: messageList.selectedIds.indexOf(messageId) >= 0
        selecting: messageList.selectedIds.length > 0
        onReact: messageList.reactRequested(messageId)
        onAction: name => messageList.actionRequested(message, name)
        onPreview: (items, position) => messageList.previewRequested(items, position)
    }
}
