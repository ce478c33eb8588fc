import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls
import Vorlane
import VorlaneScripts

// The calling-code chooser: closed, the flag and "+" code of the chosen country; open, every country of the dial
// plans with flag, name and code. `text` is the chosen code without "+".
Control.ComboBox {
    id: mainItem

    property string defaultCallingCode
    property bool enableBackgroundColors: false
    property bool keyboardFocus: FocusHelper.keyboardFocus
    property color keyboardFocusedBorderColor: DefaultStyle.main2_900
    property real borderWidth: Utils.getSizeWithScreenRatio(1)
    property real keyboardFocusedBorderWidth: Utils.getSizeWithScreenRatio(3)
    // The chosen entry; null while the list has no rows.
    readonly property var currentEntry: currentIndex >= 0 && count > 0 ? model.getAt(currentIndex) : null
    readonly property string text: currentEntry ? currentEntry.countryCallingCode : ""
    // Room at the leading edge; the trailing edge keeps the down arrow's.
    property real edgePadding: Utils.getSizeWithScreenRatio(10)
    readonly property real indicatorRoom: Utils.getSizeWithScreenRatio(35)

    leftPadding: mirrored ? indicatorRoom : edgePadding
    rightPadding: mirrored ? edgePadding : indicatorRoom
    model: PhoneNumberProxy {}
    // Follows the default code until a row is clicked: the first plan with that code, else the first by name.
    currentIndex: count > 0 ? Math.max(0, model.findIndexByCountryCallingCode(defaultCallingCode)) : -1
    // Never the shown code: the name is the one the user of the box sets.
    Accessible.name: ""

    onKeyboardFocusChanged: console.debug("keyboard focus combobox", keyboardFocus)

    background: Rectangle {
        objectName: "countryBackground"
        anchors.fill: parent
        radius: Utils.getSizeWithScreenRatio(63)
        color: mainItem.enableBackgroundColors ? DefaultStyle.grey_100 : "transparent"
        border.color: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderColor
                    : !mainItem.enableBackgroundColors ? "transparent"
                    : mainItem.activeFocus || mainItem.popup.opened ? DefaultStyle.main1_500_main
                    : DefaultStyle.grey_200
        border.width: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth
    }

    contentItem: RowLayout {
        spacing: 0
        Text {
            objectName: "selectedFlag"
            visible: text.length > 0
            text: mainItem.currentEntry ? mainItem.currentEntry.flag : ""
            font.family: DefaultStyle.flagFont
            font.pixelSize: Utils.getSizeWithScreenRatio(21)
        }
        Text {
            objectName: "selectedCode"
            Layout.fillWidth: true
            text: mainItem.currentEntry ? "+" + mainItem.currentEntry.countryCallingCode : ""
            color: DefaultStyle.main2_600
            elide: Quick.Text.ElideRight
            font: Typography.p1
        }
    }

    indicator: EffectImage {
        z: 1
        anchors.right: parent.right
        anchors.rightMargin: Utils.getSizeWithScreenRatio(15)
        anchors.verticalCenter: parent.verticalCenter
        width: Utils.getSizeWithScreenRatio(15)
        height: Utils.getSizeWithScreenRatio(15)
        imageSource: AppIcons.downArrow
        fillMode: Image.PreserveAspectFit
    }

    popup: Control.Popup {
        // Below the box, from its leading edge.
        x: mainItem.mirrored ? mainItem.width - width : 0
        y: mainItem.height - 1
        width: Utils.getSizeWithScreenRatio(311)
        height: Utils.getSizeWithScreenRatio(250)

        onOpened: listView.positionViewAtIndex(listView.currentIndex, ListView.Center)

        // The popup's parts are held by the box: an id inside the popup would make its deferred assignment immediate.
        contentItem: mainItem.popupList

        background: mainItem.popupBackground
    }

    // The rows reach the box through their list: delegates do not see this file's ids. Qt 6.4 neither casts to an
    // inline component's type nor holds one in a property: a row keeps its list untyped.
    component CountryList: ListView {
        property real boxHeight
        signal rowChosen(int index)
    }

    readonly property ListView popupList: CountryList {
        id: listView
        objectName: "countryList"
        boxHeight: mainItem.height
        onRowChosen: index => {
            mainItem.currentIndex = index
            mainItem.popup.close()
        }
        LayoutMirroring.enabled: mainItem.mirrored
        LayoutMirroring.childrenInherit: true
        clip: true
        model: PhoneNumberProxy {}
        currentIndex: mainItem.highlightedIndex >= 0 ? mainItem.highlightedIndex : 0
        keyNavigationEnabled: true
        keyNavigationWraps: true
        maximumFlickVelocity: 1500
        spacing: Utils.getSizeWithScreenRatio(10)
        highlightMoveDuration: -1
        highlightMoveVelocity: -1
        Control.ScrollIndicator.vertical: Control.ScrollIndicator {}

        highlight: Rectangle {
            width: ListView.view ? ListView.view.width : 0
            color: DefaultStyle.main2_300
        }

        delegate: Item {
            id: row

            required property int index
            required property var model
            readonly property var entry: model["$modelData"]
            readonly property var list: ListView.view

            objectName: "countryRow"
            width: list ? list.width : 0
            height: rowLayout.implicitHeight

            RowLayout {
                id: rowLayout
                anchors.fill: parent
                anchors.leftMargin: Utils.getSizeWithScreenRatio(20)
                spacing: Utils.getSizeWithScreenRatio(5)
                Text {
                    visible: text.length > 0
                    text: row.entry ? row.entry.flag : ""
                    font.family: DefaultStyle.flagFont
                    font.pixelSize: Utils.getSizeWithScreenRatio(28)
                }
                Text {
                    objectName: "countryName"
                    Layout.maximumWidth: Utils.getSizeWithScreenRatio(180)
                    text: row.entry ? row.entry.country : ""
                    elide: Quick.Text.ElideRight
                    color: DefaultStyle.main2_500_main
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                }
                Rectangle {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(1)
                    Layout.preferredHeight: row.list ? row.list.boxHeight / 2 : 0
                    color: DefaultStyle.main2_500_main
                }
                Text {
                    text: row.entry ? "+" + row.entry.countryCallingCode : ""
                    elide: Quick.Text.ElideRight
                    color: DefaultStyle.main2_500_main
                    font.pixelSize: Typography.p1.pixelSize
                    font.weight: Typography.p1.weight
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            MouseArea {
                id: rowMouse
                objectName: "countryRowMouse"
                anchors.fill: parent
                hoverEnabled: true
                onClicked: row.list.rowChosen(row.index)
                Rectangle {
                    anchors.fill: parent
                    visible: rowMouse.containsMouse
                    color: DefaultStyle.main2_500_main
                    opacity: 0.1
                    radius: Utils.getSizeWithScreenRatio(15)
                }
            }
        }
    }

    readonly property Item popupBackground: Item {
        anchors.fill: parent
        Rectangle {
            id: popupBackground
            anchors.fill: parent
            radius: Utils.getSizeWithScreenRatio(15)
            color: DefaultStyle.grey_100
        }
        DropShadowEffect {
            anchors.fill: popupBackground
            source: popupBackground
            shadowColor: DefaultStyle.grey_1000
            blur: 0.1
            shadowOpacity: 0.1
        }
    }
}
