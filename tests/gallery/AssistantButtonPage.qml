import QtQuick
import QtQuick.Layouts
import Vorlane

// Gallery page of the assistant's outlined text button: its states, markup shown as typed, a narrow
// button that elides and a long German label.
Item {
    id: page

    implicitWidth: 640
    implicitHeight: column.implicitHeight + 40

    ColumnLayout {
        id: column
        x: 20
        y: 20
        spacing: 14

        RowLayout {
            spacing: 10
            ZarnithAssistantButton {
                text: "Cancel"
            }
            ZarnithAssistantButton {
                text: "Send report"
                down: true
            }
            ZarnithAssistantButton {
                text: "Delete"
            }
            ZarnithAssistantButton {
                text: "Disabled"
                enabled: false
            }
        }
        RowLayout {
            spacing: 10
            ZarnithAssistantButton {
                text: "<b>Markup</b> & <i>tags</i>"
            }
            ZarnithAssistantButton {
                Layout.preferredWidth: 110
                text: "A label much wider than its button"
            }
        }
        ZarnithAssistantButton {
            text: "Benachrichtigungseinstellungen für eingehende Gesprächsanfragen übernehmen"
        }
        ZarnithAssistantButton {
            Layout.preferredWidth: 260
            text: "Benachrichtigungseinstellungen für eingehende Gesprächsanfragen übernehmen"
        }
    }
}
