import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import Vorlane

// The small outlined text button of the business pages' dialogs. Its caller sets `text`, `enabled` and the
// press handler.
Basic.Button {
    id: mainItem

    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: 34
    leftPadding: 12
    rightPadding: 12
    topPadding: 0
    bottomPadding: 0
    Quick.Accessible.role: Quick.Accessible.Button
    Quick.Accessible.name: text

    contentItem: Quick.Text {
        objectName: "label"
        text: mainItem.text
        // Markup in a text is shown as typed.
        textFormat: Quick.Text.PlainText
        font.family: DefaultStyle.defaultFont
        font.pixelSize: 13
        font.weight: Quick.Font.DemiBold
        color: mainItem.enabled ? BusinessPalette.indigo_482 : BusinessPalette.slate_325
        horizontalAlignment: Quick.Text.AlignHCenter
        verticalAlignment: Quick.Text.AlignVCenter
        elide: Quick.Text.ElideRight
        wrapMode: Quick.Text.NoWrap
    }

    background: Quick.Rectangle {
        objectName: "background"
        radius: 9
        border.width: mainItem.activeFocus ? 2 : 1
        border.color: BusinessPalette.slate_124
        color: !mainItem.enabled ? "white" : mainItem.down ? BusinessPalette.slate_65b
               : mainItem.hovered ? BusinessPalette.slate_39 : "white"

        // The keyboard frame is the widened border: shown exactly while the button holds the focus.
        Quick.Item {
            objectName: "keyboardFocusFrame"
            anchors.fill: parent
            visible: mainItem.activeFocus
        }
    }
}
