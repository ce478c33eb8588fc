import QtQuick
import Vorlane

// A message line in the danger colour that empties itself some time after its last change.
Text {
    id: mainItem

    property bool isVisible: text.length > 0
    // How long a message stays after its last change.
    property int autoHideInterval: 5000

    color: DefaultStyle.danger_500_main
    font.pixelSize: Typography.b3.pixelSize
    font.weight: Typography.b3.weight

    function clear() {
        autoHideErrorMessage.stop()
        text = ""
    }

    function setText(newText) {
        if (!newText)
            clear()
        else
            text = newText
    }

    onTextChanged: {
        if (mainItem.text.length > 0)
            autoHideErrorMessage.restart()
    }

    Timer {
        id: autoHideErrorMessage
        interval: mainItem.autoHideInterval
        onTriggered: mainItem.clear()
    }
}
