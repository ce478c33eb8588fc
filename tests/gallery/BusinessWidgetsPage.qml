import QtQuick
import QtQuick as Quick
import QtQuick.Layouts
import Vorlane

// Gallery page of the business pages' small widgets: the icon button in its variants and states, the round
// selection check, the unread badge and the conversation selection bar idle, selecting and busy after a failure.
Item {
    id: page

    implicitWidth: 600
    implicitHeight: column.implicitHeight + 40

    component Caption: Quick.Text {
        Layout.topMargin: 6
        color: "#526482"
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }

    // A conversation row as the lists lay it out under their selection bar.
    component ConversationRow: RowLayout {
        id: row

        required property ZarnithConversationSelection bar
        required property string rowId
        required property string name
        property int unread: 0

        Layout.fillWidth: true
        spacing: 8

        ZarnithSelectionCheck {
            visible: row.bar.selecting
            checked: row.bar.selected.indexOf(row.rowId) >= 0
            onClicked: row.bar.toggle(row.rowId)
        }
        Quick.Text {
            Layout.fillWidth: true
            text: row.name
            color: "#142B50"
            font.pixelSize: 13
            elide: Quick.Text.ElideRight
        }
        ZarnithUnreadBadge {
            count: row.unread
        }
    }

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: page.width - 40
        spacing: 8

        Caption {
            text: "Icon buttons: idle, pressed, danger, danger pressed, accented, accented danger, disabled"
        }
        RowLayout {
            spacing: 6
            ZarnithIconButton {
                glyph: "arrow-clockwise"
                label: "Refresh conversations"
            }
            ZarnithIconButton {
                glyph: "checks"
                label: "Mark selected as read"
                down: true
            }
            ZarnithIconButton {
                glyph: "trash-simple"
                label: "Delete selected conversations"
                danger: true
            }
            ZarnithIconButton {
                glyph: "trash-simple"
                label: "Delete message"
                danger: true
                down: true
            }
            ZarnithIconButton {
                glyph: "paper-plane-right"
                label: "Send"
                accented: true
            }
            ZarnithIconButton {
                glyph: "trash-simple"
                label: "Discard recording"
                accented: true
                danger: true
            }
            ZarnithIconButton {
                glyph: "trash-simple"
                label: "Delete (unavailable)"
                danger: true
                enabled: false
            }
            ZarnithIconButton {
                glyph: "paper-plane-right"
                label: "Send (unavailable)"
                accented: true
                enabled: false
            }
            ZarnithIconButton {
                label: "Without a glyph"
                down: true
            }
            ZarnithIconButton {
                glyph: "no-such-icon"
                label: "Unknown glyph"
            }
        }
        RowLayout {
            spacing: 6
            ZarnithIconButton {
                glyph: "social-facebook"
                label: "Facebook"
            }
            ZarnithIconButton {
                glyph: "social-instagram"
                label: "Instagram"
            }
            ZarnithIconButton {
                glyph: "social-tiktok"
                label: "TikTok"
            }
            ZarnithIconButton {
                glyph: "livechat"
                label: "Live Chat"
            }
            Image {
                source: "qrc:/data/tolvar-emoji/reaction.svg"
                sourceSize.width: 19
                sourceSize.height: 19
            }
            Image {
                source: "qrc:/data/tolvar-emoji/more.svg"
                sourceSize.width: 20
                sourceSize.height: 20
            }
            Image {
                source: "qrc:/data/tolvar-emoji/chevron.svg"
                sourceSize.width: 16
                sourceSize.height: 16
            }
        }

        Caption {
            text: "Selection checks and unread badges"
        }
        RowLayout {
            spacing: 10
            ZarnithSelectionCheck {}
            ZarnithSelectionCheck {
                checked: true
            }
            ZarnithSelectionCheck {
                enabled: false
            }
            ZarnithSelectionCheck {
                checked: true
                enabled: false
            }
            Item {
                Layout.preferredWidth: 16
            }
            ZarnithUnreadBadge {
                count: 0
            }
            ZarnithUnreadBadge {
                count: 5
            }
            ZarnithUnreadBadge {
                count: 99
            }
            ZarnithUnreadBadge {
                count: 150
            }
            ZarnithUnreadBadge {
                count: 12
                color: "#6879EE"
            }
            ZarnithUnreadBadge {
                count: 3
                description: "unread replies"
            }
        }

        Caption {
            text: "Selection bar, idle"
        }
        ZarnithConversationSelection {
            Layout.fillWidth: true
            ids: ["a", "b", "c"]
        }

        Caption {
            text: "Selecting, more results on the server"
        }
        ZarnithConversationSelection {
            id: selectingBar
            Layout.fillWidth: true
            ids: ["a", "b", "c"]
            moreAvailable: true
            selecting: true
            selected: ["a", "c"]
        }
        ConversationRow {
            bar: selectingBar
            rowId: "a"
            name: "Ana Rodríguez"
            unread: 2
        }
        ConversationRow {
            bar: selectingBar
            rowId: "b"
            name: "Bäckerei Müller"
        }
        ConversationRow {
            bar: selectingBar
            rowId: "c"
            name: "Kundenservice für Geschäftskundenanfragen und Rücksendungen"
            unread: 140
        }

        Caption {
            text: "Busy after a failure"
        }
        ZarnithConversationSelection {
            Layout.fillWidth: true
            ids: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "10"]
            selecting: true
            selected: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "10"]
            batch: ({busy: true, action: "delete", total: 10, completed: 3,
                     error: "Die Aktion wurde nicht bestätigt. Bitte wiederholen Sie die verbleibende Auswahl der Unterhaltungen."})
        }
    }
}
