import QtQuick
import QtQuick.Layouts
import CustomControls
import Vorlane
import VorlaneScripts

// Gallery page of the buttons: every colour style at rest, hovered, pressed, checked, disabled and with keyboard
// focus; the size presets, icon and toggle buttons, menu entries, captioned buttons and help rows with long
// German labels; and a popup button in each corner of the window.
Item {
    id: page

    // Set by the gallery for pictures: forces the keyboard frames and opens the corner popups.
    property bool showcase: false
    // The hovered long label shows its whole text after the tooltip's delay: the picture waits until it has faded in.
    property bool elisionShown: false
    readonly property bool ready: !showcase || elisionShown

    readonly property var styleNames: ["main", "mainLightBorder", "secondary", "player", "tertiary", "grey",
        "phoneRed", "phoneRedLightBorder", "phoneGreen", "phoneGreenLightBorder", "checkable", "callControl",
        "noBackgroundLight", "noBackground", "noBackgroundLightBorder", "noBackgroundRed", "noBackgroundOrange",
        "popupButton", "hoveredBackground", "hoveredBackgroundRed", "numericPad", "toast", "securityToast",
        "securityToastError", "whiteSelected", "hoveredBackgroundBis"]
    readonly property var stateNames: ["rest", "hovered", "pressed", "checked", "disabled", "keyboard focus"]
    readonly property string longGerman: "Benachrichtigungseinstellungen für eingehende Gesprächsanfragen übernehmen"
    readonly property var cornerButtons: [topStartCorner, topEndCorner, bottomStartCorner, bottomEndCorner]

    onShowcaseChanged: {
        if (showcase)
            cornerButtons.forEach(button => button.open())
    }

    // The object of that name among the item's children, resources and loaded object, depth first; null when none.
    function findNamed(item, name) {
        const lists = [item.children, item.resources, item instanceof Loader && item.item ? [item.item] : []]
        for (const list of lists)
            for (let i = 0; list && i < list.length; ++i) {
                const object = list[i]
                if (object.objectName === name)
                    return object
                const found = object instanceof Item ? findNamed(object, name) : null
                if (found)
                    return found
            }
        return null
    }

    Timer {
        interval: 50
        repeat: true
        running: page.showcase && !page.elisionShown
        onTriggered: {
            const tip = page.findNamed(longLabel, "elisionToolTip")
            page.elisionShown = tip !== null && tip.opened
        }
    }

    // Margins leave room for the open corner popups, above and below the content.
    implicitWidth: content.implicitWidth + 100
    implicitHeight: content.y + content.implicitHeight + 200

    // Qt 6.4's qmllint does not see the file's ids from inside inline components and delegates.
    // qmllint disable unqualified
    // A sample of one state: hovered samples are hovered by the gallery, the others are set here.
    component StateButton: Button {
        id: sample

        property string sampleState: "rest"
        property string styleName

        objectName: sampleState === "hovered" ? "hoveredSample" : ""
        Layout.preferredWidth: 128
        Layout.preferredHeight: 36
        text: "Action"
        icon.width: 18
        icon.height: 18
        icon.source: style && style.iconSource ? style.iconSource : AppIcons.phone
        textSize: Typography.p1s.pixelSize
        checkable: sampleState === "checked"
        checked: sampleState === "checked"
        enabled: sampleState !== "disabled"
        keyboardFocus: (page.showcase && sampleState === "keyboard focus") || FocusHelper.keyboardFocus
        Accessible.name: styleName + " " + sampleState
        Component.onCompleted: {
            style = ButtonStyle[styleName]
            // These two colour only the background: their users draw the content in a colour of their own.
            if (styleName === "whiteSelected" || styleName === "hoveredBackgroundBis") {
                textColor = DefaultStyle.main2_600
                contentImageColor = DefaultStyle.main2_600
            }
            if (sampleState === "pressed")
                down = true
        }
    }

    component SectionTitle: Text {
        font: Typography.h4
        color: DefaultStyle.main1_700
    }

    component CornerPopupButton: PopupButton {
        popUpTitle: "Optionen"
        popup.contentItem: ColumnLayout {
            spacing: 2
            IconLabelButton {
                Layout.fillWidth: true
                text: "Kontakt bearbeiten"
                icon.source: AppIcons.pencil
            }
            IconLabelButton {
                Layout.fillWidth: true
                text: "Weiterleiten"
                icon.source: AppIcons.forward
            }
            IconLabelButton {
                Layout.fillWidth: true
                style: ButtonStyle.hoveredBackgroundRed
                text: "Unterhaltung löschen"
                icon.source: AppIcons.trashCan
            }
        }
    }

    RowLayout {
        id: content
        x: 50
        y: 200
        spacing: 40

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 6

            SectionTitle {
                text: "Styles"
            }
            RowLayout {
                spacing: 8
                Text {
                    Layout.preferredWidth: 190
                    text: "style"
                    font: Typography.p1s
                }
                Repeater {
                    model: page.stateNames
                    delegate: Text {
                        required property string modelData
                        Layout.preferredWidth: 128
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData
                        font: Typography.p1s
                    }
                }
            }
            Repeater {
                model: page.styleNames
                delegate: Rectangle {
                    id: styleRow

                    required property string modelData
                    // The light styles are made for the dark call surface.
                    readonly property bool onDark: modelData === "mainLightBorder" || modelData === "phoneRedLightBorder"
                                                   || modelData === "phoneGreenLightBorder" || modelData === "noBackgroundLight"

                    implicitWidth: styleCells.implicitWidth + 8
                    implicitHeight: styleCells.implicitHeight + 4
                    radius: 6
                    color: onDark ? DefaultStyle.main2_800 : "transparent"

                    RowLayout {
                        id: styleCells
                        x: 4
                        y: 2
                        spacing: 8
                        Text {
                            Layout.preferredWidth: 186
                            text: styleRow.modelData
                            color: styleRow.onDark ? DefaultStyle.grey_0 : DefaultStyle.main2_600
                            font: Typography.p1
                        }
                        Repeater {
                            model: page.stateNames
                            delegate: StateButton {
                                required property string modelData
                                styleName: styleRow.modelData
                                sampleState: modelData
                            }
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 12

            SectionTitle {
                text: "Sizes"
            }
            RowLayout {
                spacing: 10
                BigButton {
                    style: ButtonStyle.main
                    text: "Anmelden"
                }
                MediumButton {
                    style: ButtonStyle.secondary
                    text: "Speichern"
                }
                SmallButton {
                    style: ButtonStyle.tertiary
                    text: "Abbrechen"
                }
                MediumButton {
                    style: ButtonStyle.phoneGreen
                    text: "Anrufen"
                }
                RoundButton {
                    width: 48
                    style: ButtonStyle.phoneGreen
                    icon.width: 20
                    icon.height: 20
                    Accessible.name: "Anrufen"
                }
            }

            SectionTitle {
                text: "Long labels"
            }
            Button {
                id: longLabel
                objectName: "hoveredSample"
                Layout.preferredWidth: 260
                style: ButtonStyle.main
                text: page.longGerman
            }
            Button {
                Layout.fillWidth: true
                style: ButtonStyle.secondary
                text: "Einstellungen übernehmen"
                icon.source: AppIcons.settings
            }

            SectionTitle {
                text: "Icon and toggle buttons"
            }
            RowLayout {
                spacing: 10
                IconButton {
                    icon.source: AppIcons.pencil
                    Accessible.name: "Bearbeiten"
                }
                IconButton {
                    objectName: "hoveredSample"
                    icon.source: AppIcons.copy
                    Accessible.name: "Kopieren"
                }
                IconButton {
                    icon.source: AppIcons.trashCan
                    Accessible.name: "Löschen"
                    Component.onCompleted: down = true
                }
                IconButton {
                    icon.source: AppIcons.shareNetwork
                    keyboardFocus: page.showcase || FocusHelper.keyboardFocus
                    Accessible.name: "Teilen"
                }
                IconButton {
                    icon.source: AppIcons.closeX
                    enabled: false
                    Accessible.name: "Schließen"
                }
                CheckableButton {
                    width: 55
                    height: 55
                    iconUrl: AppIcons.microphone
                    checkedIconUrl: AppIcons.microphoneSlash
                    Accessible.name: "Mikrofon stummschalten"
                }
                CheckableButton {
                    width: 55
                    height: 55
                    iconUrl: AppIcons.microphone
                    checkedIconUrl: AppIcons.microphoneSlash
                    checked: true
                    Accessible.name: "Mikrofon einschalten"
                }
                CheckableButton {
                    width: 55
                    height: 55
                    style: ButtonStyle.callControl
                    iconUrl: AppIcons.videoCamera
                    Accessible.name: "Kamera"
                }
                CheckableButton {
                    width: 55
                    height: 55
                    style: ButtonStyle.callControl
                    iconUrl: AppIcons.videoCamera
                    checked: true
                    Accessible.name: "Kamera aus"
                }
            }

            SectionTitle {
                text: "Menu entries"
            }
            ColumnLayout {
                Layout.preferredWidth: 300
                spacing: 2
                IconLabelButton {
                    Layout.fillWidth: true
                    text: "Kontakt bearbeiten"
                    icon.source: AppIcons.pencil
                }
                IconLabelButton {
                    objectName: "hoveredSample"
                    Layout.fillWidth: true
                    text: "Nachricht weiterleiten"
                    icon.source: AppIcons.forward
                }
                IconLabelButton {
                    Layout.fillWidth: true
                    inverseLayout: true
                    text: "Antworten"
                    icon.source: AppIcons.reply
                }
                IconLabelButton {
                    Layout.fillWidth: true
                    text: page.longGerman
                    icon.source: AppIcons.bell
                }
                IconLabelButton {
                    Layout.fillWidth: true
                    style: ButtonStyle.hoveredBackgroundRed
                    text: "Unterhaltung löschen"
                    icon.source: AppIcons.trashCan
                }
            }

            SectionTitle {
                text: "Captioned buttons"
            }
            RowLayout {
                spacing: 16
                LabelButton {
                    label: "Anrufen"
                    button.icon.source: AppIcons.phone
                    button.icon.width: 24
                    button.icon.height: 24
                }
                LabelButton {
                    label: "Videoanruf"
                    button.icon.source: AppIcons.videoCamera
                    button.icon.width: 24
                    button.icon.height: 24
                }
                LabelButton {
                    label: "Nachricht"
                    button.icon.source: AppIcons.chatTeardropText
                    button.icon.width: 24
                    button.icon.height: 24
                    button.enabled: false
                }
                LabelButton {
                    label: "Besprechungsteilnehmer stummschalten"
                    button.icon.source: AppIcons.microphoneSlash
                    button.icon.width: 24
                    button.icon.height: 24
                }
            }

            SectionTitle {
                text: "Help rows"
            }
            HelpIconLabelButton {
                Layout.fillWidth: true
                iconSource: AppIcons.detective
                title: "Datenschutzrichtlinie"
                subTitle: "Wie wir Ihre personenbezogenen Daten verarbeiten, speichern und schützen"
                Accessible.name: title
            }
            HelpIconLabelButton {
                Layout.fillWidth: true
                iconSource: AppIcons.debug
                title: "Fehlerbehebung und Diagnoseinformationen für den technischen Kundendienst"
                titleLineCount: 2
                arrowImageVisible: true
                Accessible.name: title
            }
            HelpIconLabelButton {
                Layout.fillWidth: true
                iconSource: AppIcons.info
                title: "Version"
                subTitle: "6.1.0"
                enabled: false
            }
        }
    }

    CornerPopupButton {
        id: topStartCorner
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 8
        popUpTitle: "Optionen oben"
    }
    CornerPopupButton {
        id: topEndCorner
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        popUpTitle: "Optionen rechts oben"
    }
    CornerPopupButton {
        id: bottomStartCorner
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 8
        popUpTitle: "Optionen unten"
    }
    CornerPopupButton {
        id: bottomEndCorner
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        popUpTitle: "Optionen rechts unten"
    }
    // qmllint enable unqualified
}
