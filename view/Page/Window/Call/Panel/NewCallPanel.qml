import QtQuick
import QtQuick.Controls.Basic as Control
import UtilsCpp
import Vorlane

// The call window's new-call panel: an audio call to a chosen contact, or to the typed address from the dial pad
// along the bottom of the side panel.
Control.Control {
    id: mainItem

    property Item padContainer: null
    // The side-panel frame: the address chooser opens over it, and the pad's call closes it.
    property Item frame: null
    readonly property alias form: form
    readonly property alias numericPad: padPopup

    padding: 0
    contentItem: form

    NewCallForm {
        id: form
        objectName: "newCallForm"
        focusSearchWhenShown: true
        startGroupButtonVisible: false
        searchBarColor: DefaultStyle.grey_0
        searchBarBorderColor: DefaultStyle.grey_200
        numPadPopup: padPopup
        onContactClicked: contact => {
            const window = mainItem.Window.window as AbstractWindow
            if (window && contact)
                window.startCallWithContact(contact, false, mainItem.frame)
        }
    }

    NumericPadPopup {
        id: padPopup
        objectName: "newCallNumericPad"
        parent: mainItem.padContainer
        width: parent ? parent.width : 0
        roundedBottom: true
        visible: false
        Component.onCompleted: {
            if (mainItem.padContainer)
                mainItem.padContainer.height = implicitHeight
        }
        onLaunchCall: {
            const address = form.searchBar.text
            if (mainItem.frame)
                mainItem.frame.visible = false
            UtilsCpp.createCall(address)
        }
    }
}
