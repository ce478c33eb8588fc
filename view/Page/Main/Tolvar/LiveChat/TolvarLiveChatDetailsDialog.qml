pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// The live-chat page's visitor details: the rows the service makes of a visitor context and time, each label over
// its selectable value, and the note that a location is approximate.
TolvarInboxModal {
    id: details
    prominent: false

    property string timestamp: ""
    property var context: ({})
    // The visitor's country code, as text.
    readonly property var contextValues: contextFields.values
    property var buttonLook: ({})
    required property var service
    property real pageHeight: 0
    property real pageWidth: 0

    readonly property var rows: visible && details.service ? details.service.visitorDetails(details.context,
                                                                                      details.timestamp) : []

    objectName: "livechatVisitorDetails"
    title: "Visitor details"
    width: Math.min(details.pageWidth - 32, 560)
    height: Math.min(details.pageHeight - 40, 660)

    ColumnLayout {
        anchors.fill: parent
        spacing: 12
        Basic.ScrollView {
            id: detailScroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth

            ColumnLayout {
                width: detailScroll.availableWidth
                spacing: 12
                Repeater {
                    model: details.rows
                    delegate: ColumnLayout {
                        id: detailRow

                        required property var modelData
                        readonly property var field: detailFields.typed(modelData)

                        objectName: "livechatDetailRow"
                        Layout.fillWidth: true
                        spacing: 3
                        TolvarInboxLabel {
                            text: detailRow.field.label
                            font.pixelSize: 11
                            color: BusinessPalette.slate_471
                        }
                        TolvarInboxText {
                            Layout.fillWidth: true
                            text: detailRow.field.value
                            font.pixelSize: 13
                        }
                    }
                }
            }
        }
        TolvarInboxLabel {
            objectName: "livechatLocationNote"
            Layout.fillWidth: true
            visible: details.contextValues.countryCode.length > 0
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: BusinessPalette.slate_471
            text: "Location is approximate. VPNs and mobile networks can show a different city."
        }
        RowLayout {
            Layout.fillWidth: true
            Item {
                Layout.fillWidth: true
            }
            TolvarChannelButton {
                look: details.buttonLook
                text: "Close"
                onClicked: details.close()
            }
        }
    }

    TypedRowModel {
        id: contextFields
        entry: details.context ?? ({})
        fields: ({countryCode: ""})
        paths: ({countryCode: "country.code"})
    }
    // Each row's label and value as text.
    TypedRowModel {
        id: detailFields
        fields: ({label: "", value: ""})
    }
}
