import QtQuick
import QtQuick as Quick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The frame of one form field: a label row above (label, mandatory mark, help button, indication) and a line
// below for an error message that empties itself after a while. The line's height is always reserved, so a
// message never moves the form.
FocusScope {
    id: mainItem

    property alias contentItem: contentArea.data
    property string label
    property string labelIndication
    property string tooltip
    property bool mandatory: false
    property int errorTextTopMargin: 0
    property alias errorTextItem: errorText
    property alias errorMessage: errorText.text
    // Kept for the users that set it; the error line works the same either way.
    property bool enableErrorText: false
    property bool errorTextVisible: errorText.isVisible

    function clearErrorText() {
        errorText.clear()
    }

    // Scrolls the nearest ancestor that has a content item (normally a flickable) so that the whole form item
    // shows; the walk stops at the first ancestor that has a content item property at all.
    function scrollIntoView() {
        let current = mainItem
        while (current.parent) {
            const candidate = current.parent
            const content = candidate.contentItem
            if (content && content instanceof Item) {
                const top = mainItem.mapToItem(content, 0, 0).y
                if (candidate.contentY > top)
                    candidate.contentY = top
                else if (candidate.contentY + candidate.height < top + mainItem.height)
                    candidate.contentY = top + mainItem.height - candidate.height
            }
            current = candidate
            if (current.contentItem !== undefined)
                break
        }
    }

    implicitHeight: layout.implicitHeight

    onErrorMessageChanged: {
        if (errorMessage.length > 0)
            scrollIntoView()
    }

    ColumnLayout {
        id: layout
        objectName: "layout"
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: Utils.getSizeWithScreenRatio(5)

        RowLayout {
            objectName: "labelRow"
            Layout.fillWidth: true
            spacing: Utils.getSizeWithScreenRatio(8)

            Text {
                id: labelText
                objectName: "labelText"
                visible: mainItem.label.length > 0
                text: mainItem.label + (mainItem.mandatory ? "*" : "")
                // Styled text: the markup of labels, and still one elided line.
                textFormat: Quick.Text.StyledText
                verticalAlignment: Quick.Text.AlignVCenter
                wrapMode: Quick.Text.Wrap
                maximumLineCount: 1
                elide: Quick.Text.ElideRight
                // Its natural width at most, less when the row is short. Nothing here follows the row's width: a
                // size hint changed while the row was being laid out was dropped, and the label stayed as narrow
                // as the row's first layout.
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                // One pixel more: the shaped text may round up past the measured advance, and would elide.
                Layout.preferredWidth: Math.ceil(labelMetrics.advanceWidth) + 1
                Layout.maximumWidth: Layout.preferredWidth
                font.pixelSize: Typography.p2.pixelSize
                font.weight: Typography.p2.weight
                color: contentArea.activeFocus ? DefaultStyle.main1_500_main : DefaultStyle.main2_600
            }
            TextMetrics {
                id: labelMetrics
                font: labelText.font
                text: labelText.text
            }
            Item {
                Layout.fillWidth: true
            }
            PopupButton {
                id: infoButton
                objectName: "infoButton"
                visible: mainItem.tooltip.length > 0
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(24)
                Layout.minimumWidth: Layout.preferredWidth
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(24)
                style: ButtonStyle.noBackground
                icon.source: AppIcons.info
                popUpTitle: mainItem.label
                popup.contentItem: Text {
                    objectName: "tooltipText"
                    text: mainItem.tooltip
                }
            }
            Text {
                id: indication
                objectName: "indicationText"
                visible: mainItem.labelIndication.length > 0
                text: mainItem.labelIndication
                Layout.preferredWidth: implicitWidth
                Layout.minimumWidth: implicitWidth
                font.pixelSize: Utils.getSizeWithScreenRatio(12)
                font.weight: Utils.getSizeWithScreenRatio(300)
            }
        }

        Item {
            objectName: "contentWrapper"
            Layout.fillWidth: true
            Layout.preferredHeight: childrenRect.height

            FocusScope {
                id: contentArea
                objectName: "contentItem"
                anchors.left: parent.left
                anchors.right: parent.right
                height: childrenRect.height
                focus: true
            }
            TemporaryText {
                id: errorText
                objectName: "errorText"
                anchors.top: contentArea.bottom
                anchors.topMargin: mainItem.errorTextTopMargin
                anchors.left: parent.left
                wrapMode: Quick.Text.NoWrap
            }
        }
    }
}
