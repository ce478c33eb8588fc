import QtQuick
import QtQuick.Controls.Basic as Control
import SettingsCpp
import UtilsCpp
import Vorlane

// The call window's transfer panel: a contact (blind transfer after a confirmation) or another ongoing call
// (attended transfer to it), with a dial pad along the bottom of the side panel.
Control.Control {
    id: mainItem

    property CallGui call: null
    // The item along the bottom of the side panel that holds the dial pad.
    property Item padContainer: null
    readonly property alias form: form
    readonly property alias numericPad: padPopup

    // A contact known by its address only (a suggestion, an unnamed contact) is named by that address.
    function contactName(contact) {
        const core = contact.core
        const name = core.fullName.trim()
        if (name.length > 0)
            return name
        return SettingsCpp.hideSipAddresses ? UtilsCpp.getUsername(core.defaultAddress) : core.defaultAddress
    }

    // The callback gets whether the user confirmed.
    function confirm(targetName, onConfirmed) {
        const window = mainItem.Window.window as AbstractWindow
        if (!window || !call)
            return
        //: "Confirm transfer"
        window.showConfirmationLambdaPopup(qsTr("call_transfer_confirm_dialog_tittle"),
                                           //: "You are going to transfer %1 to %2."
                                           qsTr("call_transfer_confirm_dialog_message").arg(call.core.remoteName)
                                           .arg(targetName), "", confirmed => {
                                               if (confirmed)
                                                   onConfirmed(window)
                                           })
    }

    padding: 0
    contentItem: form

    NewCallForm {
        id: form
        objectName: "transferForm"
        focusSearchWhenShown: true
        displayCurrentCalls: true
        startGroupButtonVisible: false
        searchBarColor: DefaultStyle.grey_0
        searchBarBorderColor: DefaultStyle.grey_200
        searchBarRightMaring: 0
        numPadPopup: padPopup
        onContactClicked: contact => {
            if (contact)
                mainItem.confirm(mainItem.contactName(contact),
                                 window => window.transferCallToContact(mainItem.call, contact, form))
        }
        onTransferCallToAnotherRequested: dest => {
            console.info("transfer to", dest)
            mainItem.confirm(dest.core.remoteName.trim().length > 0 ? dest.core.remoteName : dest.core.remoteAddress,
                             () => mainItem.call.core.lTransferCallToAnother(dest.core.remoteAddress))
        }
    }

    // Without a call the pad's keys only play their tone.
    NumericPadPopup {
        id: padPopup
        objectName: "transferNumericPad"
        parent: mainItem.padContainer
        width: parent ? parent.width : 0
        roundedBottom: true
        lastRowVisible: false
        visible: false
        Component.onCompleted: {
            if (mainItem.padContainer)
                mainItem.padContainer.height = implicitHeight
        }
    }
}
