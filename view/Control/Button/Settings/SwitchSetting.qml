import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// A settings row: a title, an optional subtitle and a switch bound to a boolean property of an owner, named by
// `propertyName`. The switch follows the owner's changes; only a user's toggle writes into the owner.
// Disabling the row disables the switch; the texts keep their look.
RowLayout {
    id: mainItem

    property string titleText
    property string subTitleText
    property string propertyName
    // The owner, unless a handle is given: then the handle's core is.
    property var propertyOwner
    property var propertyOwnerGui
    property alias checked: switchButton.checked
    property alias switchButton: switchButton

    // After each user toggle, after the write into the owner.
    signal toggled

    function owner() {
        return propertyOwnerGui ? propertyOwnerGui.core : propertyOwner
    }

    spacing: Utils.getSizeWithScreenRatio(20)

    ColumnLayout {
        Layout.fillWidth: true
        Layout.minimumHeight: Utils.getSizeWithScreenRatio(32)
        spacing: Utils.getSizeWithScreenRatio(4)

        Text {
            objectName: "title"
            Layout.fillWidth: true
            text: mainItem.titleText
            // Set, so that it follows the reading direction.
            horizontalAlignment: Text.AlignLeft
            font: Typography.p2l
            wrapMode: Text.WordWrap
            color: DefaultStyle.main2_600
        }
        Text {
            objectName: "subtitle"
            Layout.fillWidth: true
            visible: mainItem.subTitleText.length > 0
            text: mainItem.subTitleText
            horizontalAlignment: Text.AlignLeft
            font: Typography.p1
            wrapMode: Text.WordWrap
            color: DefaultStyle.main2_600
        }
    }

    Switch {
        id: switchButton
        objectName: "switchButton"
        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
        implicitHeight: Utils.getSizeWithScreenRatio(30)
        // A user's toggle leaves this binding in place: the switch keeps the user's state until the owner's
        // property changes.
        checked: mainItem.propertyOwnerGui ? mainItem.propertyOwnerGui.core[mainItem.propertyName]
               : mainItem.propertyOwner ? mainItem.propertyOwner[mainItem.propertyName]
               : false
        Accessible.name: mainItem.titleText + " " + mainItem.subTitleText

        onToggled: {
            const target = mainItem.owner()
            if (target)
                target[mainItem.propertyName] = checked
            mainItem.toggled()
        }
    }
}
