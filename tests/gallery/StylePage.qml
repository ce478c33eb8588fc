import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// Gallery page of the style: the palette, every font preset in its weight, every interface icon, and the text
// items and tinted image in their states.
Item {
    id: page

    // The hint shows after its delay and fades in: the picture waits until it has.
    readonly property bool ready: hintTip.opened
    readonly property string longGerman: "Benachrichtigungseinstellungen für eingehende Gesprächsanfragen werden übernommen"
    // The style singletons as objects, whose properties can be listed.
    readonly property QtObject styleObject: DefaultStyle
    readonly property QtObject iconsObject: AppIcons
    readonly property var presetNames: ["h4", "h3m", "h3", "h2m", "h2", "h1", "emoji", "p4", "p3", "p2", "p2l", "p1",
        "p1i", "p1s", "p1b", "b1", "b2", "b3", "f1", "f1l", "d1"]

    // Colour texts of the palette, in declaration order.
    function paletteNames() {
        const names = []
        for (const name in page.styleObject) {
            const value = DefaultStyle[name]
            if (typeof value === "string" && /^#[0-9A-Fa-f]{6}$/.test(value))
                names.push(name)
        }
        return names
    }

    function iconNames() {
        const names = []
        for (const name in page.iconsObject) {
            const value = AppIcons[name]
            if (typeof value === "string" && value.startsWith("image://internal/"))
                names.push(name)
        }
        return names
    }

    implicitWidth: 1360
    implicitHeight: content.implicitHeight + 40

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 20
        spacing: 14

        Text {
            text: "Palette"
            font: Typography.h3
            color: DefaultStyle.main1_700
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: page.paletteNames()
                delegate: Column {
                    id: swatch
                    required property string modelData
                    width: 104
                    spacing: 2
                    Rectangle {
                        width: 104
                        height: 26
                        color: DefaultStyle[swatch.modelData]
                        border.color: DefaultStyle.grey_300
                        border.width: 1
                    }
                    Text {
                        width: 104
                        text: swatch.modelData
                        font: Typography.p4
                        color: DefaultStyle.grey_600
                    }
                    Text {
                        text: DefaultStyle[swatch.modelData]
                        font: Typography.p4
                        color: DefaultStyle.main2_500_main
                    }
                }
            }
        }

        Text {
            text: "Typography"
            font: Typography.h3
            color: DefaultStyle.main1_700
        }
        Flow {
            Layout.fillWidth: true
            spacing: 10
            Repeater {
                model: page.presetNames
                delegate: Text {
                    required property string modelData
                    readonly property font preset: Typography[modelData]
                    text: modelData + " " + preset.pixelSize + "px " + preset.weight + (preset.italic ? " italic" : "")
                          + " Größe"
                    font: preset
                    color: DefaultStyle.main2_700
                }
            }
        }
        Row {
            spacing: 8
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "emojiFont, flagFont"
                font: Typography.p1
            }
            Text {
                text: "😀 🎉 👍 🇩🇪 🇫🇷 🇯🇵"
                font.family: DefaultStyle.emojiFont
                font.pixelSize: Utils.getSizeWithScreenRatio(22)
            }
        }

        Text {
            text: "Icons"
            font: Typography.h3
            color: DefaultStyle.main1_700
        }
        Flow {
            Layout.fillWidth: true
            spacing: 2
            Repeater {
                model: page.iconNames()
                delegate: Column {
                    id: iconCell
                    required property string modelData
                    width: 82
                    EffectImage {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 24
                        height: 24
                        imageSource: AppIcons[iconCell.modelData]
                        colorizationColor: DefaultStyle.main2_600
                    }
                    Text {
                        width: 82
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.NoWrap
                        text: iconCell.modelData
                        font: Typography.p4
                    }
                }
            }
        }

        Text {
            text: "Texts and images"
            font: Typography.h3
            color: DefaultStyle.main1_700
        }
        RowLayout {
            spacing: 24
            ColumnLayout {
                spacing: 6
                Text {
                    text: "Text at rest"
                }
                Text {
                    enabled: false
                    opacity: 0.5
                    text: "Text disabled"
                }
                Rectangle {
                    implicitWidth: 120
                    implicitHeight: 18
                    border.color: DefaultStyle.grey_300
                    Text {
                        objectName: "emptyText"
                        text: ""
                    }
                }
                Text {
                    Layout.preferredWidth: 260
                    text: page.longGerman
                    font: Typography.p1
                }
                Text {
                    text: "Markup <b>as typed</b>"
                    font: Typography.p1
                }
                Text {
                    text: "Titel gestreckt"
                    font: Typography.h3
                    scaleLettersFactor: 1.1
                }
                TemporaryText {
                    objectName: "errorText"
                    autoHideInterval: 600000
                    text: "Falsches Passwort: bitte erneut versuchen"
                }
            }
            GridLayout {
                columns: 4
                columnSpacing: 16
                rowSpacing: 4
                Repeater {
                    model: [
                        {"label": "plain", "source": AppIcons.phone},
                        {"label": "tinted", "source": AppIcons.phone, "color": DefaultStyle.main1_500_main},
                        {"label": "PNG tinted", "source": "qrc:/data/image/randomAvatar.png", "color": DefaultStyle.danger_500_main},
                        {"label": "PNG", "source": AppIcons.avatar},
                        {"label": "shadow", "source": AppIcons.heartFill, "color": DefaultStyle.danger_500_main, "shadow": true},
                        {"label": "fallback", "source": AppIcons.trustedMask},
                        {"label": "empty", "source": ""},
                        {"label": "logo", "source": AppIcons.logo}
                    ]
                    delegate: ColumnLayout {
                        id: sample
                        required property var modelData
                        EffectImage {
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            imageSource: sample.modelData.source
                            colorizationColor: sample.modelData.color
                            shadowEnabled: !!sample.modelData.shadow
                        }
                        Text {
                            text: sample.modelData.label
                            font: Typography.p4
                        }
                    }
                }
            }
            Rectangle {
                id: hintSample
                objectName: "hintSample"
                implicitWidth: 200
                implicitHeight: 60
                radius: Utils.getSizeWithScreenRatio(8)
                color: DefaultStyle.main1_100
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: "Hinweis anzeigen"
                Text {
                    anchors.centerIn: parent
                    text: "Hinweis anzeigen"
                    font: Typography.b2
                    color: DefaultStyle.main1_500_main
                }
                Rectangle {
                    objectName: "keyboardFocusFrame"
                    anchors.fill: parent
                    anchors.margins: -3
                    radius: hintSample.radius + 3
                    color: "transparent"
                    border.color: DefaultStyle.main2_900
                    border.width: Utils.getSizeWithScreenRatio(3)
                    visible: hintSample.activeFocus
                }
                ToolTip {
                    id: hintTip
                    objectName: "hint"
                    visible: true
                    text: "Ein Hinweis, der beim Überfahren erscheint"
                }
            }
        }
    }
}
