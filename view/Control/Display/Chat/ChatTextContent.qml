import QtQuick
import Vorlane
import UtilsCpp
import VorlaneScripts

// One text body of a chat message: selectable rich text with call, mention and web links, the searched part in
// bold and a large font when the text is only emoji.
TextEdit {
    id: mainItem

    property ChatMessageContentGui contentGui
    property ChatGui chatGui
    property string searchedTextPart
    readonly property var contentCore: contentGui ? contentGui.core : null
    readonly property bool isOnlyEmojis: contentCore !== null && UtilsCpp.isOnlyEmojis(contentCore.utf8Text)
    // The link under the pointer, empty when none.
    property string pointedLink: ""

    // The override cursors this body pushed, so that it pops only its own.
    property bool textCursorPushed: false
    property bool linkCursorPushed: false

    function activate(link) {
        if (link.startsWith("mention:"))
            UtilsCpp.openContactAtAddress(link.substring(8))
        else
            UtilsCpp.activateLink(link)
    }

    function releaseCursors() {
        if (linkCursorPushed) {
            linkCursorPushed = false
            UtilsCpp.restoreGlobalCursor()
        }
        if (textCursorPushed) {
            textCursorPushed = false
            UtilsCpp.restoreGlobalCursor()
        }
        pointedLink = ""
    }

    text: contentCore ? contentCore.richFormatText : ""
    // The text refers to no local resource; a local base would make every body go through the engine's file
    // selectors when it is made.
    baseUrl: "about:blank"
    textFormat: Text.RichText
    wrapMode: TextEdit.Wrap
    readOnly: true
    selectByMouse: true
    textMargin: 0
    clip: false
    color: DefaultStyle.main2_700
    font.family: DefaultStyle.defaultFont
    font.pixelSize: isOnlyEmojis ? Typography.emoji.pixelSize : Typography.p1.pixelSize
    font.weight: Typography.p1.weight
    visible: contentCore !== null && contentCore.isText
    height: visible ? contentHeight : 0

    onSearchedTextPartChanged: {
        if (contentCore)
            contentCore.setSearchedTextPart(searchedTextPart)
    }
    onContentCoreChanged: {
        if (contentCore && searchedTextPart !== contentCore.searchTextPart)
            contentCore.setSearchedTextPart(searchedTextPart)
    }
    onLinkActivated: link => activate(link)
    onPointedLinkChanged: {
        if (pointedLink !== "" && !linkCursorPushed) {
            linkCursorPushed = true
            UtilsCpp.setGlobalCursor(Qt.PointingHandCursor)
        } else if (pointedLink === "" && linkCursorPushed) {
            linkCursorPushed = false
            UtilsCpp.restoreGlobalCursor()
        }
    }
    onVisibleChanged: {
        if (!visible)
            releaseCursors()
    }
    Component.onDestruction: releaseCursors()

    MouseArea {
        id: selectionArea
        objectName: "selectionArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        propagateComposedEvents: true
        scrollGestureEnabled: false
        hoverEnabled: true
        cursorShape: mainItem.pointedLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
        onPressed: mouse => mouse.accepted = false
        onEntered: {
            if (!mainItem.textCursorPushed) {
                mainItem.textCursorPushed = true
                UtilsCpp.setGlobalCursor(Qt.IBeamCursor)
            }
        }
        onExited: mainItem.releaseCursors()
        onPositionChanged: mouse => mainItem.pointedLink = mainItem.linkAt(mouse.x, mouse.y)
    }
}
