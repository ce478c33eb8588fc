pragma ComponentBehavior: Bound

import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorlane

// The assistant page's report of a reply: the reply (preselected by `reportId`), its preview, the reason and the
// optional details within 2,000 bytes.
Basic.Dialog {
    id: reportDialog

    required property var service
    property string reportId: ""

    objectName: "supervisorReport"

    readonly property var rows: Array.from(reportDialog.service.reportableMessages)
    readonly property var chosen: reportReply.currentIndex >= 0 && reportReply.currentIndex < rows.length
                                  ? rows[reportReply.currentIndex] : null
    // The chosen message's id and text, as text; empty while none is chosen.
    readonly property var chosenValues: chosenFields.values
    readonly property int detailBytes: reportDialog.service.textBytes(details.text)

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(460, parent.width - 32) : 460
    modal: true
    focus: true
    padding: 20
    title: "Report Assistant reply"
    background: Rectangle {
        radius: 16
        color: "white"
        border.color: BusinessPalette.slate_143
    }
    header: Quick.Text {
        text: reportDialog.title
        padding: 20
        bottomPadding: 6
        font.pixelSize: 18
        font.weight: Font.DemiBold
        color: BusinessPalette.navy_804
    }
    onAboutToShow: {
        details.text = ""
        reason.currentIndex = 0
        const preselected = rows.findIndex(row => String(row.id) === reportDialog.reportId)
        reportReply.currentIndex = rows.length === 0 ? -1 : Math.max(0, preselected)
    }

    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 12

        Quick.Text {
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            text: "Choose the reply and tell us what needs attention."
            wrapMode: Text.Wrap
            color: BusinessPalette.slate_584
            font.pixelSize: 13
        }
        TolvarInboxChoice {
            id: reportReply
            objectName: "supervisorReportReply"
            Layout.fillWidth: true
            Accessible.name: "Reply to report"
            model: reportDialog.rows
            valueRole: "id"
        }
        Quick.Text {
            objectName: "supervisorReportPreview"
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            text: reportDialog.chosenValues.text.substring(0, 280)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            color: BusinessPalette.slate_527
            font.pixelSize: 12
        }
        TolvarInboxChoice {
            id: reason
            objectName: "supervisorReportReason"
            Layout.fillWidth: true
            Accessible.name: "Report reason"
            model: [
                {title: "Incorrect answer", value: "incorrect"},
                {title: "Unsafe content", value: "unsafe"},
                {title: "Inappropriate content", value: "inappropriate"},
                {title: "Privacy concern", value: "privacy"},
                {title: "Other", value: "other"}
            ]
        }
        Basic.TextArea {
            id: details
            objectName: "supervisorReportDetails"
            horizontalAlignment: TextEdit.AlignLeft
            Layout.fillWidth: true
            Layout.preferredHeight: 105
            padding: 10
            placeholderText: "Details (optional)"
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            color: BusinessPalette.navy_804
            background: Rectangle {
                radius: 8
                color: BusinessPalette.slate_27b
                border.color: BusinessPalette.slate_110
            }
        }
        Quick.Text {
            objectName: "supervisorReportBytes"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignRight
            text: reportDialog.detailBytes + " / 2000 bytes"
            font.pixelSize: 11
            color: reportDialog.detailBytes > 2000 ? BusinessPalette.red_539 : BusinessPalette.slate_527
        }
    }
    footer: Basic.Control {
        leftPadding: 20
        rightPadding: 20
        bottomPadding: 20

        contentItem: RowLayout {
            spacing: 8

            Item {
                Layout.fillWidth: true
            }
            ZarnithAssistantButton {
                objectName: "supervisorReportCancel"
                text: "Cancel"
                onClicked: reportDialog.close()
            }
            ZarnithAssistantButton {
                objectName: "supervisorReportSend"
                text: "Send report"
                enabled: reportDialog.chosen !== null && reportDialog.chosenValues.id.length > 0
                         && reportDialog.detailBytes <= 2000
                onClicked: {
                    reportDialog.service.report(String(reportDialog.chosen.id), String(reason.currentValue),
                                        details.text)
                    reportDialog.close()
                }
            }
        }
    }

    TypedRowModel {
        id: chosenFields
        entry: reportDialog.chosen ?? ({})
        fields: ({id: "", text: ""})
    }
}
