import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The back arrow of the meeting views' headers.
Button {
    Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
    Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
    padding: 0
    style: ButtonStyle.noBackground
    icon.source: AppIcons.leftArrow
    icon.width: Utils.getSizeWithScreenRatio(24)
    icon.height: Utils.getSizeWithScreenRatio(24)
    //: "Back to previous menu"
    Accessible.name: qsTr("back_previous_menu_accessible_name")
}
