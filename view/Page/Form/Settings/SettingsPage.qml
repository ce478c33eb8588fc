import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The Settings tab: the families of settings on the left, the chosen family on the right; Back leaves the tab.
// Creating the page leaves the saved state alone: marking it saved would announce "Saved" with nothing written.
AbstractMainPage {
    id: mainItem

    signal goBack()

    objectName: "settingsPage"
    showDefaultItem: false

    leftPanelContent: RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(45)
        Layout.topMargin: Utils.getSizeWithScreenRatio(20)
        spacing: Utils.getSizeWithScreenRatio(5)

        Button {
            objectName: "settingsBackButton"
            style: ButtonStyle.noBackground
            icon.source: AppIcons.leftArrow
            Accessible.name: qsTr("settings_back_accessible_name")
            onClicked: mainItem.goBack()
        }
        Text {
            objectName: "settingsPageTitle"
            Layout.fillWidth: true
            text: qsTr("settings_title")
            font.pixelSize: Typography.h2.pixelSize
            font.weight: Typography.h2.weight
        }
    }
}
