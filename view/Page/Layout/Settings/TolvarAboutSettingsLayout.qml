pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import ConstantsCpp
import UtilsCpp
import Vorlane

// "About Zarnith": the product, its version, what it does, where to reach its maker and its licence. Fixed English
// texts, plain pixel sizes and fixed colours; nothing to save.
AbstractSettingsLayout {
    id: mainItem

    readonly property var features: [
        { title: "Calls",
          description: "Make and receive business calls, manage your audio devices and review call history." },
        { title: "Team chat", description: "Connect with teammates and groups, share files and react with emoji." },
        { title: "Business SMS",
          description: "Keep business texts, photos and attachments together in your conversations." },
        { title: "Social", description: "Facebook, Instagram and TikTok direct messages from your connected accounts." },
        { title: "Live Chat",
          description: "Reply to website visitors, view entry pages and visitor details, and manage assignments and "
                       + "availability. File sharing follows the client\u2019s website settings." }
    ]
    readonly property var contactLinks: [
        { name: "Visit " + ConstantsCpp.WebsiteDomain, url: ConstantsCpp.WebsiteUrl },
        { name: "Contact support", url: ConstantsCpp.SupportUrl }
    ]
    readonly property var licenceLinks: [{ name: "GNU GPL v3 license", url: ConstantsCpp.LicenceUrl }]

    // A flat link: underlined under the pointer or with the keyboard focus; opens its address on the desktop.
    component LinkButton: Control.Button {
        id: link
        required property var modelData
        text: modelData.name
        padding: 0
        flat: true
        Accessible.name: text
        background: Item {}
        contentItem: Text {
            horizontalAlignment: Text.AlignLeft
            text: link.text
            color: BusinessPalette.indigo_482
            font.pixelSize: 14
            font.underline: link.hovered || link.activeFocus
            verticalAlignment: Text.AlignVCenter
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        Keys.onReturnPressed: link.clicked()
        Keys.onEnterPressed: link.clicked()
        onClicked: UtilsCpp.activateLink(modelData.url)
    }

    width: parent ? parent.width : 0
    saveButtonVisible: false
    contentModel: [{ title: "", subTitle: "", contentComponent: aboutComponent }]

    Component {
        id: aboutComponent
        ColumnLayout {
            spacing: 22

            RowLayout {
                spacing: 20
                Image {
                    objectName: "tolvarAboutIcon"
                    Layout.preferredWidth: 92
                    Layout.preferredHeight: 58
                    source: "image://internal/zarnith-app-icon.svg"
                    sourceSize.width: 184
                    sourceSize.height: 116
                    fillMode: Image.PreserveAspectFit
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Text {
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                        text: "Zarnith for " + UtilsCpp.getPlatformName()
                        color: BusinessPalette.navy_804
                        font.pixelSize: 26
                        font.weight: Font.DemiBold
                        wrapMode: Text.WordWrap
                    }
                    Text {
                        horizontalAlignment: Text.AlignLeft
                        objectName: "tolvarAboutVersion"
                        Layout.fillWidth: true
                        text: "Version " + Qt.application.version + " \u00B7 " + UtilsCpp.getPlatformLabel()
                        color: BusinessPalette.indigo_482
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }
                }
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                text: "Calls, team chat, business SMS, social and website conversations in one place."
                color: BusinessPalette.slate_584
                font.pixelSize: 15
                wrapMode: Text.WordWrap
            }
            GridLayout {
                id: featureGrid
                objectName: "tolvarAboutFeatures"
                Layout.fillWidth: true
                columns: width >= 650 ? 2 : 1
                rowSpacing: 14
                columnSpacing: 14

                Repeater {
                    model: mainItem.features
                    delegate: Rectangle {
                        id: card
                        required property var modelData
                        required property int index
                        objectName: "tolvarAboutFeature" + index
                        // Equal preferred widths: the columns share the width evenly.
                        Layout.fillWidth: true
                        Layout.preferredWidth: 100
                        Layout.fillHeight: true
                        Layout.preferredHeight: cardColumn.implicitHeight + 32
                        radius: 12
                        color: BusinessPalette.slate_27b
                        border.color: BusinessPalette.slate_86
                        ColumnLayout {
                            id: cardColumn
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: 16
                            spacing: 8
                            Text {
                                horizontalAlignment: Text.AlignLeft
                                Layout.fillWidth: true
                                text: card.modelData.title
                                color: BusinessPalette.navy_804
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                            }
                            Text {
                                horizontalAlignment: Text.AlignLeft
                                Layout.fillWidth: true
                                text: card.modelData.description
                                color: BusinessPalette.slate_584
                                font.pixelSize: 13
                                lineHeight: 1.25
                                wrapMode: Text.WordWrap
                            }
                        }
                    }
                }
            }
            RowLayout {
                objectName: "tolvarAboutContacts"
                Layout.fillWidth: true
                spacing: 20
                Repeater {
                    model: mainItem.contactLinks
                    delegate: LinkButton {
                        Layout.preferredHeight: 36
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                color: BusinessPalette.slate_88
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                text: "Open-source software"
                color: BusinessPalette.navy_804
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Text {
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                text: "Zarnith is built by Tolvar on free and open-source software: Qt, SQLite, OpenLDAP, Sofia-SIP, "
                      + "Opus and other libraries, each under its own licence. The application itself is free "
                      + "software: you can redistribute it and modify it under the terms of the GNU General Public "
                      + "License, version 3."
                color: BusinessPalette.slate_527b
                font.pixelSize: 13
                lineHeight: 1.3
                wrapMode: Text.WordWrap
            }
            Repeater {
                model: mainItem.licenceLinks
                delegate: LinkButton {
                    objectName: "tolvarAboutLicence"
                    Layout.preferredHeight: 32
                }
            }
        }
    }
}
