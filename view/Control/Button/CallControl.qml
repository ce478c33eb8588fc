import QtQuick
import QtQuick.Controls.Basic as Control
import Vorlane
import VorlaneScripts

// The round toggle of the call window's bar: 55 wide with a 32 icon, filled while checked. A button whose checked
// state is bound to the call is made not checkable; it still shows that state.
CheckableButton {
    id: mainItem

    implicitWidth: Utils.getSizeWithScreenRatio(55)
    implicitHeight: Utils.getSizeWithScreenRatio(55)
    style: ButtonStyle.callControl
    pressedColor: DefaultStyle.main1_500_main
    hoveredColor: checked ? DefaultStyle.main1_600 : DefaultStyle.main1_200
    icon.width: Utils.getSizeWithScreenRatio(32)
    icon.height: Utils.getSizeWithScreenRatio(32)
    colorizationColor: checked ? checkedImageColor : down ? pressedImageColor : hovered ? hoveredImageColor
                                                                                        : contentImageColor
    Control.ToolTip.text: Accessible.name
}
