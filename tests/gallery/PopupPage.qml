import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// Gallery page of the popups: the card popup (rounded, and square with a coloured underline) and the timed
// notices of success and failure, stacked at the bottom right as a window stacks them, one with a long German
// text and a link. The buttons raise notices as a page would.
Item {
    id: page

    property bool showcase: false
    readonly property string longGerman: "Die Einstellungen konnten nicht gespeichert werden, weil der Server "
                                         + "für Kontoverwaltung vorübergehend nicht erreichbar ist. "
                                         + "<a href=\"https://example.org/hilfe\">Hilfe öffnen</a>"

    implicitWidth: 820
    implicitHeight: 520

    // Stacks the open notices from the bottom edge upwards, as the windows do.
    function stack() {
        let bottom = notices.height
        const open = [failureNotice, successNotice].filter(notice => notice.visible)
        open.forEach((notice, index) => {
            notice.index = index
            notice.y = bottom - notice.height
            bottom = notice.y - 15
        })
    }

    function showAll() {
        card.open()
        squareCard.open()
        failureNotice.open()
        successNotice.open()
        stack()
    }

    onShowcaseChanged: if (showcase) showAll()

    // The window's grey, on which the white cards stand out.
    Rectangle {
        anchors.fill: parent
        color: DefaultStyle.grey_100
    }

    ColumnLayout {
        x: 20
        y: 20
        spacing: 12

        Button {
            objectName: "successButton"
            text: "Show success notice"
            Layout.preferredHeight: 36
            textSize: Typography.p1s.pixelSize
            onClicked: {
                successNotice.open()
                page.stack()
            }
        }
        Button {
            objectName: "failureButton"
            text: "Show error notice"
            style: ButtonStyle.secondary
            Layout.preferredHeight: 36
            textSize: Typography.p1s.pixelSize
            onClicked: {
                failureNotice.open()
                page.stack()
            }
        }
    }

    Popup {
        id: card
        x: 20
        y: 140
        width: 300
        padding: 20
        closePolicy: Control.Popup.CloseOnEscape | Control.Popup.CloseOnPressOutside
        contentItem: ColumnLayout {
            spacing: 10
            LayoutMirroring.enabled: card.layoutMirrored
            LayoutMirroring.childrenInherit: true
            Text {
                text: "Anruf weiterleiten"
                font.pixelSize: Typography.h4.pixelSize
                font.weight: Typography.h4.weight
                color: DefaultStyle.main2_600
            }
            Text {
                Layout.fillWidth: true
                text: "Die Weiterleitung gilt für alle eingehenden Anrufe dieses Kontos."
                font.pixelSize: Typography.p1.pixelSize
            }
            Button {
                text: "Weiterleiten"
                Layout.alignment: Qt.AlignRight
                Layout.preferredHeight: 32
                textSize: Typography.p1s.pixelSize
            }
        }
    }

    Popup {
        id: squareCard
        x: 20
        y: 330
        width: 300
        padding: 20
        radius: 0
        underlineColor: DefaultStyle.danger_500_main
        closePolicy: Control.Popup.CloseOnEscape | Control.Popup.CloseOnPressOutside
        contentItem: Text {
            text: "Square corners and a red underline"
            font.pixelSize: Typography.p1.pixelSize
        }
    }

    // The stacking column of the notices: they align with its right edge.
    Item {
        id: notices
        x: 360
        y: 0
        width: page.width - 360
        height: page.height
        onHeightChanged: page.stack()

        InformationPopup {
            id: successNotice
            title: "Kontakt gespeichert"
            description: "Alice Martin wurde zu Ihren Kontakten hinzugefügt."
            onClosePopup: page.showcase ? open() : page.stack()
            onHeightChanged: page.stack()
        }
        InformationPopup {
            id: failureNotice
            isSuccess: false
            title: "Speichern fehlgeschlagen"
            description: page.longGerman
            onClosePopup: page.showcase ? open() : page.stack()
            onHeightChanged: page.stack()
        }
    }
}
