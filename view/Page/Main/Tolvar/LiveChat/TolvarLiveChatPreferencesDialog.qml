pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The live-chat page's notification preferences of one website: push and e-mail.
TolvarInboxModal {
    id: preferences
    prominent: false

    property var buttonLook: ({})
    required property var service
    property var pageState: ({})
    property real pageWidth: 0
    // The state's lists this dialog reads.
    readonly property var stateValues: stateFields.values

    function prefValue(key) {
        const site = prefSite.value
        const row = Array.from(preferences.stateValues.preferences).find(entry => entry.siteId === site)
        return row ? row[key] !== false : true
    }

    objectName: "livechatPreferencesDialog"
    title: "Live Chat notifications"
    width: Math.min(preferences.pageWidth - 32, 450)

    ColumnLayout {
        anchors.fill: parent
        spacing: 12
        TolvarInboxLabel {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            color: BusinessPalette.slate_537
            text: "Choose a website to manage your notification preferences."
        }
        TolvarInboxChoice {
            id: prefSite
            popupPadding: 6
            popupMaximumHeight: 280
            entryRadius: 0
            objectName: "livechatPreferenceSite"
            Layout.fillWidth: true
            Accessible.name: "Website"
            model: Array.from(preferences.stateValues.sites).map(raw => siteRows.typed(raw))
                                                             .map(site => ({title: site.name, value: site.row.id}))
        }
        Basic.CheckBox {
            id: pushPref
            objectName: "livechatPushPreference"
            text: "Desktop and mobile notifications"
            checked: preferences.prefValue("push")
        }
        Basic.CheckBox {
            id: emailPref
            objectName: "livechatEmailPreference"
            text: "Email notifications"
            checked: preferences.prefValue("email")
        }
        RowLayout {
            Layout.fillWidth: true
            Item {
                Layout.fillWidth: true
            }
            TolvarChannelButton {
                look: preferences.buttonLook
                text: "Cancel"
                onClicked: preferences.close()
            }
            TolvarChannelButton {
                look: preferences.buttonLook
                objectName: "livechatSavePreferences"
                text: "Save"
                primary: true
                enabled: !!prefSite.currentValue && String(prefSite.currentValue).length > 0
                         && prefSite.currentValue !== 0 && String(prefSite.currentValue) !== "0"
                onClicked: {
                    preferences.service.preferences(String(prefSite.currentValue), pushPref.checked, emailPref.checked)
                    preferences.close()
                }
            }
        }
    }

    TypedRowModel {
        id: stateFields
        entry: preferences.pageState
        fields: ({preferences: [], sites: []})
    }
    // Each website with its name as text.
    TypedRowModel {
        id: siteRows
        fields: ({name: ""})
    }
}
