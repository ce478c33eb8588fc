import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Vorlane

// One row of the templates list: its title ("Untitled" when it has none), two lines of its preview, "Use" and, where
// the account may, "Edit". The list holds the busy and permission state the rows show.
Rectangle {
    id: row

    required property var model
    readonly property var modelData: model.modelData
    property bool busy: false
    property bool loadingUse: false
    property bool canEdit: false
    readonly property string title: row.modelData.title === undefined || row.modelData.title === null
                                    ? "" : String(row.modelData.title)
    readonly property string preview: row.modelData.preview === undefined || row.modelData.preview === null
                                      ? "" : String(row.modelData.preview)

    signal useRequested(var id)
    signal editRequested(var id)

    width: ListView.view ? ListView.view.width : implicitWidth
    height: 94
    color: "white"
    radius: 10
    border.width: 1
    border.color: BusinessPalette.slate_110

    RowLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Basic.Label {
                objectName: "tolvarTemplateRowTitle"
                Layout.fillWidth: true
                text: row.title !== "" ? row.title : "Untitled"
                textFormat: Quick.Text.PlainText
                color: BusinessPalette.navy_804
                font.pixelSize: 15
                font.weight: Font.DemiBold
                elide: Quick.Text.ElideRight
                maximumLineCount: 1
            }
            Basic.Label {
                objectName: "tolvarTemplateRowPreview"
                Layout.fillWidth: true
                text: row.preview
                textFormat: Quick.Text.PlainText
                color: BusinessPalette.slate_527b
                font.pixelSize: 12
                wrapMode: Quick.Text.Wrap
                maximumLineCount: 2
                elide: Quick.Text.ElideRight
            }
        }
        TolvarActionButton {
            implicitHeight: 34
            objectName: "tolvarTemplateUse"
            text: row.loadingUse ? "Loading\u2026" : "Use"
            enabled: !row.busy
            onClicked: row.useRequested(row.modelData.id)
        }
        TolvarActionButton {
            implicitHeight: 34
            primary: false
            objectName: "tolvarTemplateEdit"
            text: "Edit"
            visible: row.canEdit
            enabled: !row.busy
            onClicked: row.editRequested(row.modelData.id)
        }
    }
}
