import QtQuick
import Vorlane

// The settings of one SIP account: "General" applies each change at once, "Account settings" holds pending
// parameters. Leaving with parameters unsaved asks whether to save them or drop them.
AbstractSettingsMenu {
    id: mainItem

    property AccountGui account

    signal accountRemoved

    objectName: "accountSettingsPage"
    layoutsPath: "qrc:/qt/qml/Vorlane/view/Page/Layout/Settings"
    //: "My account"
    titleText: qsTr("drawer_menu_manage_account")
    families: [
        //: "General"
        { title: qsTr("settings_general_title"), layout: "AccountSettingsGeneralLayout", model: account },
        //: "Account settings"
        { title: qsTr("settings_account_title"), layout: "AccountSettingsParametersLayout", model: account }
    ]

    onGoBackRequested: {
        const core = account ? account.core : null
        if (!core || core.isSaved) {
            goBack()
            return
        }
        //: "Unsaved changes", "You have unsaved changes. If you leave this page, your changes will be lost. Do you want to save your changes?"
        Navigation.confirm(qsTr("contact_editor_popup_abort_confirmation_title"),
                           qsTr("contact_editor_popup_abort_confirmation_message"), "", save => {
                               if (save)
                                   core.save()
                               else
                                   core.undo()
                               mainItem.goBack()
                           }, mainItem,
                           //: "Save"
                           qsTr("contact_editor_dialog_abort_confirmation_save"),
                           //: "Don't save"
                           qsTr("contact_editor_dialog_abort_confirmation_do_not_save"))
    }

    Connections {
        target: mainItem.account ? mainItem.account.core : null
        function onRemoved() {
            mainItem.accountRemoved()
        }
    }
}
