pragma ComponentBehavior: Bound
import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls
import SettingsCpp
import Vorlane
import VorlaneScripts

// The vertical navigation rail: one icon tab with a small label per entry of `model`, on a main-colour panel whose
// top-right corner alone is rounded. The tab at position 0 carries the default account's missed calls, the tab at
// position 2 its unread messages. Entries: icon, selectedIcon, label, accessibilityLabel, visible, colored.
Control.TabBar {
    id: mainItem

    property var model
    readonly property alias cornerRadius: bottomLeftCorner.radius
    property AccountGui defaultAccount: null
    property int visibleCount: 0

    signal enterPressed
    signal spacePressed

    // The Repeater gets its model only here: the host calls it once its list is ready. The new tabs are counted
    // at once, since the Down key relies on the count.
    function initButtons() {
        actionsRepeater.model = mainItem.model
        updateVisibleCount()
    }

    function updateVisibleCount() {
        let count = 0
        for (let i = 0; i < contentChildren.length; ++i)
            if (contentChildren[i].visible)
                ++count
        visibleCount = count
    }

    // -1 hides the badge; only positions 0 and 2 count anything.
    function unreadCount(index) {
        if (!defaultAccount)
            return -1
        const core = defaultAccount.core
        if (index === 0)
            return core && core.unreadCallNotifications ? core.unreadCallNotifications : -1
        if (index === 2)
            return core && core.unreadMessageNotifications ? core.unreadMessageNotifications : -1
        return 0
    }

    // A font weight scales like a size, within the range a font accepts.
    function scaledWeight(weight) {
        return Math.min(1000, Utils.getSizeWithScreenRatio(weight))
    }

    topPadding: Utils.getSizeWithScreenRatio(36)

    onDefaultAccountChanged: {
        if (defaultAccount && defaultAccount.core)
            defaultAccount.core.lRefreshNotifications()
    }

    Connections {
        target: SettingsCpp
        function onDisableMeetingsFeatureChanged() {
            mainItem.initButtons()
        }
        function onDisableChatFeatureChanged() {
            mainItem.initButtons()
        }
    }

    contentItem: ListView {
        model: mainItem.contentModel
        currentIndex: mainItem.currentIndex
        spacing: mainItem.spacing
        orientation: ListView.Vertical
        flickableDirection: Flickable.AutoFlickIfNeeded
    }

    // Assigned by reference: an id inside the object bound to `background` would make that deferred
    // assignment immediate.
    background: barBackground
    readonly property Item barBackground: Item {
        id: background
        anchors.fill: parent

        Rectangle {
            id: bottomLeftCorner
            anchors.fill: parent
            color: DefaultStyle.main1_500_main
            radius: Utils.getSizeWithScreenRatio(25)
        }
        Rectangle {
            color: DefaultStyle.main1_500_main
            anchors.left: parent.left
            anchors.top: parent.top
            width: parent.width / 2
            height: parent.height / 2
        }
        Rectangle {
            color: DefaultStyle.main1_500_main
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.height / 2
        }
    }

    Repeater {
        id: actionsRepeater
        objectName: "actionsRepeater"

        Control.TabButton {
            id: tabButton

            required property var modelData
            required property int index
            readonly property bool current: Control.TabBar.index === mainItem.currentIndex
            property bool keyboardFocus: FocusHelper.keyboardFocus

            // The entry's own visibility; `visible` also follows the rail's.
            readonly property bool shown: modelData.visible !== undefined ? modelData.visible : true

            // A shown tab takes the height the bar gives its tabs, a hidden one none. Set, not bound: the bar writes
            // the height of tabs without one of their own, which would end a binding, and moves tabs with one of
            // their own to its middle line, so only a hidden tab gets one.
            function applyHeight() {
                height = shown ? undefined : 0
            }

            objectName: "tab" + index
            width: mainItem.width
            topInset: Utils.getSizeWithScreenRatio(32)
            bottomInset: Utils.getSizeWithScreenRatio(32)
            hoverEnabled: true
            activeFocusOnTab: true
            focusPolicy: Qt.StrongFocus
            visible: shown
            text: modelData.accessibilityLabel || ""
            onShownChanged: applyHeight()
            onVisibleChanged: mainItem.updateVisibleCount()
            Component.onCompleted: applyHeight()
            onClicked: mainItem.setCurrentIndex(Control.TabBar.index)

            Keys.onPressed: event => {
                if (event.key === Qt.Key_Enter || event.key === Qt.Key_Return) {
                    mainItem.enterPressed()
                    event.accepted = false
                } else if (event.key === Qt.Key_Space) {
                    mainItem.spacePressed()
                    event.accepted = false
                } else if (event.key === Qt.Key_Down) {
                    event.accepted = true
                    if (Control.TabBar.index < mainItem.visibleCount - 1)
                        nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                } else if (event.key === Qt.Key_Up) {
                    event.accepted = true
                    if (Control.TabBar.index > 0)
                        nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                }
            }

            UnreadNotification {
                objectName: "unreadBadge"
                badgeType: tabButton.modelData.label || ""
                unread: mainItem.unreadCount(tabButton.index)
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.rightMargin: Utils.getSizeWithScreenRatio(15)
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.NoButton
                cursorShape: tabButton.hovered ? Qt.PointingHandCursor : Qt.ArrowCursor
            }

            background: Rectangle {
                objectName: "keyboardFocusFrame"
                visible: tabButton.keyboardFocus
                // The frame covers the whole tab, insets included.
                x: 0
                y: 0
                width: tabButton.width
                height: tabButton.height
                color: "transparent"
                border.color: DefaultStyle.main2_900
                border.width: Utils.getSizeWithScreenRatio(3)
                radius: Utils.getSizeWithScreenRatio(5)
            }

            // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
            // assignment immediate.
            contentItem: tabContent
            readonly property ColumnLayout tabContent: ColumnLayout {
                EffectImage {
                    id: buttonIcon
                    objectName: "buttonIcon"
                    property real buttonSize: Utils.getSizeWithScreenRatio(tabButton.hovered && !tabButton.current ? 26 : 24)
                    Layout.preferredWidth: buttonSize
                    Layout.preferredHeight: buttonSize
                    Layout.alignment: Qt.AlignHCenter
                    imageSource: tabButton.current ? tabButton.modelData.selectedIcon : tabButton.modelData.icon
                    fillMode: Image.PreserveAspectFit
                    colorizationColor: DefaultStyle.grey_0
                    useColor: !tabButton.modelData.colored
                    // The label appears once the icon has loaded, and stays.
                    onStatusChanged: {
                        if (status === Image.Ready && !buttonText.visible)
                            buttonText.visible = true
                    }
                    Component.onCompleted: {
                        if (status === Image.Ready)
                            buttonText.visible = true
                    }
                }
                Text {
                    id: buttonText
                    objectName: "buttonText"
                    visible: false
                    text: tabButton.modelData.label || ""
                    textFormat: Quick.Text.PlainText
                    color: DefaultStyle.grey_0
                    font.pixelSize: Utils.getSizeWithScreenRatio(11)
                    font.weight: mainItem.scaledWeight(tabButton.current ? 800 : tabButton.hovered ? 600 : 400)
                    Layout.fillWidth: true
                    Layout.preferredHeight: txtMeter.height
                    Layout.alignment: Qt.AlignHCenter
                    horizontalAlignment: Quick.Text.AlignHCenter
                    leftPadding: Utils.getSizeWithScreenRatio(3)
                    rightPadding: Utils.getSizeWithScreenRatio(3)
                }
                TextMetrics {
                    id: txtMeter
                    text: tabButton.modelData.label || ""
                    font: buttonText.font
                    Component.onCompleted: {
                        font.weight = mainItem.scaledWeight(800)
                        mainItem.implicitWidth = Math.max(mainItem.implicitWidth,
                                                          advanceWidth + buttonIcon.buttonSize)
                    }
                }
            }
        }
    }
}
