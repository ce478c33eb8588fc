import QtQuick
import CustomControls
import Vorlane
import VorlaneScripts

// One family of a settings menu: its title on a pill rounded on the start side, marked while selected, hovered
// or focused from the keyboard. The menu decides which entry is selected.
Item {
    id: mainItem

    property string titleText
    property bool isSelected: false
    // Keyboard focus, or focus asked for without a reason.
    property bool keyboardOtherFocus: FocusHelper.keyboardFocus || FocusHelper.otherFocus
    readonly property bool keyboardFocus: keyboardOtherFocus
    property bool hovered: mouseArea.containsMouse
    readonly property alias mouseArea: mouseArea
    // Qt.TabFocus for Tab, Qt.ClickFocus for a click, Qt.StrongFocus for both.
    property int focusPolicy: Qt.StrongFocus
    readonly property bool mirroredLayout: LayoutMirroring.enabled

    signal selected

    height: visible ? Utils.getSizeWithScreenRatio(50) : 0
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    activeFocusOnTab: (focusPolicy & Qt.TabFocus) === Qt.TabFocus
    Accessible.name: qsTr("setting_tab_accessible_name").arg(titleText)
    Accessible.role: Accessible.ListItem

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            mainItem.selected()
        }
    }

    MouseArea {
        id: mouseArea
        objectName: "mouseArea"
        anchors.fill: parent
        hoverEnabled: true
        onPressed: {
            if ((mainItem.focusPolicy & Qt.ClickFocus) === Qt.ClickFocus)
                mainItem.forceActiveFocus(Qt.MouseFocusReason)
        }
        onClicked: mainItem.selected()

        CornerRectangle {
            objectName: "background"
            anchors.fill: parent
            visible: mainItem.hovered || mainItem.isSelected || mainItem.keyboardOtherFocus
            color: mainItem.isSelected ? DefaultStyle.main2_200
                 : mainItem.hovered ? DefaultStyle.main2_100
                 : "transparent"
            borderColor: DefaultStyle.main2_900
            borderWidth: mainItem.keyboardOtherFocus ? Utils.getSizeWithScreenRatio(3) : 0
            // Rounded on the start side, square towards the page.
            topLeftRadius: mainItem.mirroredLayout ? 0 : height / 2
            bottomLeftRadius: mainItem.mirroredLayout ? 0 : height / 2
            topRightRadius: mainItem.mirroredLayout ? height / 2 : 0
            bottomRightRadius: mainItem.mirroredLayout ? height / 2 : 0
        }
    }

    Text {
        objectName: "title"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 25
        anchors.rightMargin: 25
        anchors.verticalCenter: parent.verticalCenter
        text: mainItem.titleText
        font: Typography.h4
        // Two lines at most fit the entry's height.
        maximumLineCount: 2
    }
}
