pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import Vorlane
import VorlaneScripts

// The three-dots button: owns one popup, opens it beside itself inside the window (mirrored in right-to-left) and
// moves keyboard focus between itself and the popup's entries.
Button {
    id: mainItem

    readonly property alias popup: panel
    property alias popupBackgroundColor: panelBackground.color
    property string popUpTitle
    property int popupY: Math.trunc(height)

    hintAllowed: !panel.visible

    function open() {
        panel.open()
    }

    function close() {
        panel.close()
    }

    function isFocusable(item) {
        return item.activeFocusOnTab === true
    }

    function hasFocusableChild(content) {
        for (let i = 0; i < content.children.length; ++i)
            if (isFocusable(content.children[i]))
                return true
        return false
    }

    function searchedContent() {
        const content = panel.contentItem
        if (content instanceof FocusScope && content.children.length > 0)
            return content.children[0]
        return content
    }

    // The first visible Tab-focusable child after `index` in `step` direction, wrapping around once.
    function findEntry(index, step) {
        const content = searchedContent()
        if (!content || !content.visible || !hasFocusableChild(content))
            return null
        const count = content.children.length
        const qualifies = i => content.children[i].visible && isFocusable(content.children[i])
        for (let i = index + step; i >= 0 && i < count; i += step)
            if (qualifies(i))
                return content.children[i]
        for (let i = step > 0 ? 0 : count - 1; i >= 0 && i < count; i += step)
            if (qualifies(i))
                return content.children[i]
        return null
    }

    function getNextItem(index) {
        return findEntry(index, 1)
    }

    function getPreviousItem(index) {
        return findEntry(index, -1)
    }

    style: ButtonStyle.popupButton
    checked: panel.visible
    backgroundColor: checked ? pressedColor : hovered || activeFocus ? hoveredColor : color
    shadowEnabled: (activeFocus && !keyboardFocus) || hovered
    leftPadding: 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0
    icon.source: AppIcons.verticalDots
    icon.width: Utils.getSizeWithScreenRatio(24)
    icon.height: Utils.getSizeWithScreenRatio(24)
    implicitWidth: Utils.getSizeWithScreenRatio(30)
    implicitHeight: Utils.getSizeWithScreenRatio(30)
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: panel.visible ? qsTr("Close %1 popup").arg(popUpTitle) : qsTr("Open %1 popup").arg(popUpTitle)

    onPressed: panel.visible ? panel.close() : panel.open()

    // An entry found by Up, Down or Tab gets the focus; without one the key goes on along the focus chain.
    Keys.priority: Keys.BeforeItem
    Keys.onPressed: event => {
        if (panel.visible) {
            if (event.key === Qt.Key_Escape || event.key === Qt.Key_Left || event.key === Qt.Key_Space) {
                panel.close()
                // Focus in anew, so the focus reason of the keyboard shows the frame.
                mainItem.focus = false
                mainItem.forceActiveFocus(Qt.TabFocusReason)
                event.accepted = true
            } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down || event.key === Qt.Key_Tab) {
                const entry = event.key === Qt.Key_Up ? getPreviousItem(0) : getNextItem(-1)
                if (entry) {
                    entry.forceActiveFocus(event.key === Qt.Key_Up ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                    event.accepted = true
                } else if (event.key !== Qt.Key_Tab) {
                    const next = mainItem.nextItemInFocusChain(event.key === Qt.Key_Down)
                    if (next)
                        next.forceActiveFocus(event.key === Qt.Key_Down ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                    event.accepted = true
                }
            }
        } else if (event.key === Qt.Key_Space) {
            panel.open()
            event.accepted = true
        }
    }

    background: BackgroundShape {}
    contentItem: EffectImage {
        imageSource: mainItem.icon.source
        imageWidth: mainItem.icon.width
        imageHeight: mainItem.icon.height
        colorizationColor: mainItem.contentImageColor
    }

    Control.Popup {
        id: panel

        // Keeps the open popup inside the window and off the button; runs once per pass of the event loop.
        function updatePosition() {
            if (!visible)
                return
            const popupHeight = height + padding
            const popupWidth = width + padding
            const windowContent = mainItem.Window.contentItem
            const origin = windowContent ? windowContent.mapToItem(mainItem, 0, 0) : Qt.point(0, 0)
            const windowWidth = mainItem.Window.width
            const windowHeight = mainItem.Window.height
            const newY = Math.max(Math.min(origin.y + windowHeight - popupHeight, mainItem.popupY), origin.y)
            // Placed along the reading direction from the button's start edge (its right edge when mirrored):
            // below the button from that edge, or beside it past its end edge when it overlaps the button, before its
            // start edge when there is no room there. Mirrored, the place turns back into the parent's coordinates.
            const mirrored = mainItem.mirrored
            const windowStart = mirrored ? mainItem.width - origin.x - windowWidth : origin.x
            let alongX = Math.max(Math.min(windowStart + windowWidth - popupWidth, 0), windowStart)
            if (newY < mainItem.height && newY + popupHeight > 0)
                alongX += mainItem.width
            if (alongX - windowStart + popupWidth >= windowWidth)
                alongX = -popupWidth
            placeAlong = alongX
            x = mirrored ? mainItem.width - alongX - width : alongX
            y = newY
            ++repositionCount
        }
        function requestPosition() {
            positionTimer.restart()
        }
        property int repositionCount: 0
        // The place of the popup's start edge along the reading direction, from the button's start edge.
        property real placeAlong: 0

        x: 0
        y: mainItem.popupY
        padding: Utils.getSizeWithScreenRatio(10)
        closePolicy: Control.Popup.CloseOnPressOutsideParent | Control.Popup.CloseOnPressOutside
                     | Control.Popup.CloseOnEscape
        modal: false
        focus: false
        // Mirrored, the right edge keeps its place at once; the next placement then checks the window.
        onWidthChanged: {
            if (visible && mainItem.mirrored)
                x = mainItem.width - placeAlong - width
            requestPosition()
        }
        onHeightChanged: requestPosition()
        // Placed before its first frame, so it never shows at the default place.
        onVisibleChanged: updatePosition()

        // Assigned by reference: an id inside the object bound to `background` would make that deferred
        // assignment immediate.
        background: panelCard
        readonly property Item panelCard: Item {
            Rectangle {
                id: panelBackground
                anchors.fill: parent
                color: DefaultStyle.grey_0
                radius: Utils.getSizeWithScreenRatio(16)
            }
            DropShadowEffect {
                anchors.fill: panelBackground
                source: panelBackground
                shadowColor: DefaultStyle.grey_1000
                blur: 0.1
                shadowOpacity: 0.4
            }
            MouseArea {
                anchors.fill: parent
            }
        }
    }

    // A zero timer coalesces the requests of one pass of the event loop into one run.
    Timer {
        id: positionTimer
        interval: 0
        onTriggered: panel.updatePosition()
    }

    Connections {
        target: mainItem.Window.window
        function onWidthChanged() { panel.requestPosition() }
        function onHeightChanged() { panel.requestPosition() }
    }

    component BackgroundShape: Item {
        anchors.fill: parent
        Rectangle {
            id: buttonBackground
            anchors.fill: parent
            color: mainItem.backgroundColor
            radius: Utils.getSizeWithScreenRatio(40)
            border.color: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderColor : mainItem.borderColor
            border.width: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth
        }
        DropShadowEffect {
            anchors.fill: buttonBackground
            source: buttonBackground
            enabled: mainItem.shadowEnabled
            visible: mainItem.shadowEnabled
            shadowColor: DefaultStyle.grey_1000
            blur: 0.1
            shadowOpacity: mainItem.shadowEnabled ? 0.5 : 0.0
        }
    }
}
