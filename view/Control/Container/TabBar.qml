pragma ComponentBehavior: Bound
import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import CustomControls
import Vorlane
import VorlaneScripts

// The horizontal tab bar: one text tab per title of `model` on a thin grey base line; the current tab is underlined
// in the main colour, a hovered one in grey, and a tab focused by Tab or Backtab is framed in black. Titles are
// plain text: they may come from peers.
Control.TabBar {
    id: mainItem

    property var model
    property real pixelSize: Typography.h3.pixelSize
    property real textWeight: Typography.h3.weight
    property int capitalization: Font.Capitalize

    // With `fitTabs`, titles too wide together for the bar are drawn smaller (down to 60 %) so that every tab stays
    // in view instead of scrolling.
    property bool fitTabs: false
    property real fitScale: 1

    // The widest a tab may be: the bar's width, taken once per pass of the event loop, so that a bar sized by its
    // tabs does not feed its own size back.
    property real tabWidthLimit: 0

    function updateTabWidthLimit() {
        tabWidthLimit = availableWidth
        fitScale = fitTabs ? tabsFitScale() : 1
        showCurrentTab()
    }

    // The scale of the titles at which every tab fits the bar, measured on the titles at full size.
    function tabsFitScale() {
        let titles = 0
        let fixed = spacing * Math.max(0, count - 1)
        for (let index = 0; index < count; ++index) {
            const tab = itemAt(index)
            if (!tab || tab.titleWidth === undefined)
                return 1
            titles += tab.titleWidth
            fixed += tab.leftPadding + tab.rightPadding
        }
        if (titles <= 0 || titles + fixed <= availableWidth)
            return 1
        return Math.max(0.6, (availableWidth - fixed) / titles)
    }

    // Keeps the current tab whole in view: tabs made anew or a bar resized leave the list where it was.
    function showCurrentTab() {
        const list = contentItem as ListView
        if (list && currentIndex >= 0 && currentIndex < count)
            list.positionViewAtIndex(currentIndex, ListView.Contain)
    }

    wheelEnabled: true
    // A bar too narrow for its tabs scrolls them within its bounds.
    clip: true
    onAvailableWidthChanged: limitTimer.restart()
    onCountChanged: limitTimer.restart()
    onCurrentIndexChanged: limitTimer.restart()
    Component.onCompleted: {
        // The list snaps a tab's start to the bar's edges, not 40 px inside them: snapped to a point 40 px in, a
        // first tab narrower than 80 px never was the snapped one, and a bar a little narrower than its tabs was held
        // at its end with the first tab's start out of view.
        const list = contentItem as ListView
        if (list) {
            list.preferredHighlightBegin = 0
            list.preferredHighlightEnd = Qt.binding(() => list.width)
        }
        updateTabWidthLimit()
    }

    background: BackgroundShape {}

    // A zero timer coalesces the changes of one pass of the event loop.
    Timer {
        id: limitTimer
        interval: 0
        onTriggered: mainItem.updateTabWidthLimit()
    }

    Repeater {
        model: mainItem.model

        Control.TabButton {
            id: tabButton

            required property string modelData
            required property int index
            readonly property bool current: mainItem.currentIndex === index
            // The title's width at the bar's full text size.
            readonly property real titleWidth: Math.ceil(titleMetrics.advanceWidth)
            property bool shadowEnabled: activeFocus || hovered
            property bool keyboardFocus: FocusHelper.keyboardFocus

            objectName: "tab" + index
            // As wide as its title; a title wider than the whole bar is elided.
            width: mainItem.tabWidthLimit > 0 ? Math.min(implicitWidth, mainItem.tabWidthLimit) : implicitWidth
            activeFocusOnTab: true
            hoverEnabled: true
            Accessible.name: modelData
            onTitleWidthChanged: limitTimer.restart()

            TextMetrics {
                id: titleMetrics
                text: tabButton.modelData
                font.pixelSize: mainItem.pixelSize
                font.weight: mainItem.textWeight
                font.capitalization: mainItem.capitalization
            }

            ToolTip {
                objectName: "titleToolTip"
                visible: tabText.truncated && tabButton.hovered
                delay: 1000
                text: tabButton.modelData
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                cursorShape: tabButton.hovered ? Qt.PointingHandCursor : Qt.ArrowCursor
            }

            // Assigned by reference: an id inside the object bound to `background` would make that deferred
            // assignment immediate.
            background: tabBackground
            readonly property Item tabBackground: Item {
                Rectangle {
                    id: tabBackground
                    objectName: "underline"
                    visible: tabButton.current || tabButton.hovered
                    height: Utils.getSizeWithScreenRatio(5)
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    anchors.right: parent.right
                    color: tabButton.current ? DefaultStyle.main1_500_main : DefaultStyle.main2_400
                }
                DropShadowEffect {
                    anchors.fill: tabBackground
                    source: tabBackground
                    visible: (tabButton.current || tabButton.hovered) && tabButton.shadowEnabled
                    enabled: tabButton.shadowEnabled
                    shadowColor: DefaultStyle.grey_1000
                    blur: 0.1
                    shadowOpacity: tabButton.shadowEnabled ? 0.5 : 0.0
                }
                Rectangle {
                    objectName: "keyboardFocusFrame"
                    visible: tabButton.keyboardFocus
                    anchors.fill: parent
                    color: "transparent"
                    border.color: "black"
                    // Unscaled: the same frame at every screen ratio.
                    border.width: 3
                }
            }

            // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
            // assignment immediate.
            contentItem: titleContent
            readonly property Text titleContent: Text {
                id: tabText
                objectName: "title"
                text: tabButton.modelData
                textFormat: Quick.Text.PlainText
                maximumLineCount: 1
                wrapMode: Quick.Text.NoWrap
                elide: Quick.Text.ElideRight
                font.pixelSize: mainItem.pixelSize * mainItem.fitScale
                font.weight: mainItem.textWeight
                font.capitalization: mainItem.capitalization
                color: tabButton.current ? DefaultStyle.main2_600 : DefaultStyle.main2_400
                bottomPadding: Utils.getSizeWithScreenRatio(5)
            }
        }
    }

    component BackgroundShape: Item {
        id: tabBarBackground
        anchors.fill: parent

        Rectangle {
            id: barBG
            objectName: "baseLine"
            height: Utils.getSizeWithScreenRatio(4)
            width: parent.width
            anchors.bottom: parent.bottom
            color: DefaultStyle.grey_200
        }
    }
}
