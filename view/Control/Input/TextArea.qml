import QtQuick
import QtQuick as Quick
import CustomControls
import UtilsCpp
import Vorlane
import VorlaneScripts

// The multi-line input of the softphone views: a plain text edit with a placeholder, a background slot, an I-beam
// pointer while hovered, and an optional display of its text as rich text with clickable links (a SIP address
// calls, a web or mail link opens in the desktop's handler, anything else opens nothing). No scrolling of its own.
Quick.TextEdit {
    id: mainItem

    property string placeholderText
    property real placeholderPixelSize: Typography.p1.pixelSize
    property real placeholderWeight: Typography.p1.weight
    property color placeholderTextColor: color
    property alias background: backgroundItem.data
    property bool hoverEnabled: true
    // From the first hovered link on, follows link hovering only.
    property bool hovered: mouseArea.hoverEnabled && mouseArea.containsMouse
    // Makes the edit's own glyphs transparent only when set at completion.
    property bool displayAsRichText: false
    // A new encoding per text change; a replaced one's late value is never shown.
    property var encodeTextObj: UtilsCpp.encodeTextToQmlRichFormat(text)
    property string richFormatText: encodeTextObj && encodeTextObj.value ? encodeTextObj.value : ""
    property color textAreaColor
    // True while the focus came by Tab or Backtab: a background may draw the keyboard frame from it.
    property bool keyboardFocus: FocusHelper.keyboardFocus

    topPadding: Utils.getSizeWithScreenRatio(5)
    bottomPadding: Utils.getSizeWithScreenRatio(5)
    leftPadding: Utils.getSizeWithScreenRatio(5)
    rightPadding: Utils.getSizeWithScreenRatio(5)
    activeFocusOnTab: true
    KeyNavigation.priority: KeyNavigation.BeforeItem
    Accessible.role: Accessible.EditableText

    // Tab and Backtab leave the area (no tab characters): a navigation its user binds comes first.
    Keys.onTabPressed: event => mainItem.leaveByKey(event, true)
    Keys.onBacktabPressed: event => mainItem.leaveByKey(event, false)

    function leaveByKey(event, forward) {
        const bound = forward ? KeyNavigation.tab : KeyNavigation.backtab
        const next = bound ? null : nextItemInFocusChain(forward)
        if (next && next !== mainItem) {
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
            event.accepted = true
        } else {
            event.accepted = !bound
        }
    }

    Component.onCompleted: {
        textAreaColor = color
        if (displayAsRichText)
            color = "transparent"
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        enabled: mainItem.hoverEnabled
        hoverEnabled: mainItem.hoverEnabled
        acceptedButtons: Qt.NoButton
        cursorShape: mainItem.hovered ? Qt.IBeamCursor : Qt.ArrowCursor
    }

    Item {
        id: backgroundItem
        objectName: "background"
        anchors.fill: parent
        z: -1
    }

    Text {
        objectName: "placeholder"
        x: mainItem.leftPadding
        anchors.verticalCenter: parent.verticalCenter
        text: mainItem.placeholderText
        color: mainItem.placeholderTextColor
        font.pixelSize: mainItem.placeholderPixelSize
        font.weight: mainItem.placeholderWeight
        visible: mainItem.text.length === 0 && !mainItem.activeFocus
    }

    // Drawn over the transparent glyphs with the edit's paddings, so the cursor stays on the letters it sits by.
    Text {
        id: formattedText
        objectName: "formattedText"
        anchors.fill: parent
        topPadding: mainItem.topPadding
        bottomPadding: mainItem.bottomPadding
        leftPadding: mainItem.leftPadding
        rightPadding: mainItem.rightPadding
        text: mainItem.richFormatText
        textFormat: Quick.Text.RichText
        wrapMode: mainItem.wrapMode
        elide: Quick.Text.ElideRight
        font: mainItem.font
        color: mainItem.textAreaColor
        focus: false
        activeFocusOnTab: false
        visible: mainItem.displayAsRichText && mainItem.richFormatText !== ""
        onLinkActivated: link => UtilsCpp.activateLink(link)
        onHoveredLinkChanged: mainItem.hovered = mainItem.displayAsRichText && hoveredLink !== ""
    }
}
