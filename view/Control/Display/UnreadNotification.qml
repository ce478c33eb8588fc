pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import Vorlane
import VorlaneScripts

// The round red badge with a count of unread items, shown only for a count above 0; a tab stop, so that a
// screen reader reads its name. A pane: Qt 6.4 gives a plain control no accessible role of its own.
Control.Pane {
    id: mainItem

    property int unread: 0
    property string badgeType: qsTr("unread")
    // The ring of the focused badge.
    readonly property bool keyboardFocus: activeFocus

    // Both placeholders are filled in one pass: a badge type that holds a placeholder of its own stays as it is.
    function accessibleName() {
        const values = { "1": badgeType, "2": String(unread) }
        return qsTr("unread_notification_accessible_name").replace(/%([12])/g, (match, n) => values[n])
    }

    // Layouts size it by the implicit size: a round badge there too.
    implicitWidth: Utils.getSizeWithScreenRatio(14)
    implicitHeight: Utils.getSizeWithScreenRatio(14)
    width: Utils.getSizeWithScreenRatio(14)
    height: Utils.getSizeWithScreenRatio(14)
    padding: 0
    visible: unread > 0
    focus: true
    focusPolicy: Qt.TabFocus
    activeFocusOnTab: true
    Accessible.name: accessibleName()

    background: BackgroundShape {}

    contentItem: Text {
        objectName: "badgeText"
        // Bound, not left to the pane: a badge made hidden (count 0) kept the text's own width once shown.
        width: mainItem.availableWidth
        height: mainItem.availableHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: DefaultStyle.grey_0
        font.pixelSize: Utils.getSizeWithScreenRatio(10)
        // "99+" shrinks to fit the round badge rather than being cut.
        fontSizeMode: Text.Fit
        minimumPixelSize: 1
        wrapMode: Text.NoWrap
        elide: Text.ElideNone
        text: mainItem.unread > 99 ? "99+" : String(mainItem.unread)
    }

    component BackgroundShape: Item {
        Rectangle {
            id: background
            objectName: "badgeBackground"
            anchors.fill: parent
            radius: width / 2
            color: DefaultStyle.danger_500_main
            border.color: DefaultStyle.main2_900
            border.width: mainItem.activeFocus ? Utils.getSizeWithScreenRatio(2) : 0
        }
        DropShadowEffect {
            anchors.fill: background
            source: background
            z: mainItem.z - 1
            shadowColor: DefaultStyle.grey_1000
            blur: 1
            shadowOpacity: 0.15
        }
    }
}
