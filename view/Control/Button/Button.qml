import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls
import Vorlane
import VorlaneScripts

// The push button of the interface: a colour style of ButtonStyle turned into state colours, a thick border
// only for keyboard focus, a veil while disabled and content chosen from its text and icon.
Control.Button {
    id: mainItem

    // One of the objects of ButtonStyle; absent channels and entries fall back to the defaults below.
    property var style
    property bool asynchronous: false
    property color disabledFilterColor: color.hslLightness > 0.5 ? DefaultStyle.grey_0 : DefaultStyle.grey_400
    property bool hasNavigationFocus: enabled && (activeFocus || hovered)
    property bool keyboardFocus: FocusHelper.keyboardFocus
    property color color: entry("color", "normal") || DefaultStyle.main1_500_main
    property color hoveredColor: entry("color", "hovered") || Qt.darker(color, 1.05)
    property color pressedColor: entry("color", "pressed") || Qt.darker(color, 1.1)
    property color checkedColor: entry("color", "checked") || entry("color", "pressed") || Qt.darker(color, 1.1)
    property bool shadowEnabled: false
    property int capitalization: Font.MixedCase
    // `down` is `pressed` unless a caller holds the button down.
    property color backgroundColor: checkable && checked ? checkedColor
                                  : down ? pressedColor
                                  : hovered ? hoveredColor
                                  : color
    property bool underline: false
    property real textSize: Utils.getSizeWithScreenRatio(18)
    property real textWeight: Typography.b1.weight
    property color textColor: entry("text", "normal") || DefaultStyle.grey_0
    property color hoveredTextColor: entry("text", "hovered") || Qt.darker(textColor, 1.05)
    property color pressedTextColor: entry("text", "pressed") || Qt.darker(textColor, 1.1)
    property var textFormat: Quick.Text.AutoText
    property var textHAlignment: Quick.Text.AlignHCenter
    property color borderColor: entry("borderColor", "normal") || "transparent"
    property color keyboardFocusedBorderColor: entry("borderColor", "keybaordFocused") || DefaultStyle.main2_900
    property real borderWidth: Utils.getSizeWithScreenRatio(1)
    property real keyboardFocusedBorderWidth: Utils.getSizeWithScreenRatio(3)
    // A style with an image channel decides alone, even without a "normal" entry (the icon is then untinted).
    property var contentImageColor: style && style.image ? style.image.normal : DefaultStyle.main2_600
    property var hoveredImageColor: entry("image", "hovered") || darkerImageColor(1.05)
    property var checkedImageColor: entry("image", "checked") || darkerImageColor(1.1)
    property var pressedImageColor: entry("image", "pressed") || darkerImageColor(1.1)
    property var colorizationColor: checkable && checked ? checkedImageColor
                                  : down ? pressedImageColor
                                  : hovered ? hoveredImageColor
                                  : contentImageColor
    property real radius: Math.ceil(height / 2)
    // Whether the hover hint may show; a button whose own popup is open keeps it hidden (it would lie over it).
    property bool hintAllowed: true

    // The colour the text takes in the current state; there is no checked text colour of its own.
    readonly property color currentTextColor: (checkable && checked) || down ? pressedTextColor
                                            : hovered ? hoveredTextColor
                                            : textColor
    // Only the two flat text styles turn bold, and only while hovered or pressed.
    readonly property bool boldText: (hovered || down)
                                     && (style === ButtonStyle.noBackground || style === ButtonStyle.noBackgroundRed)
    // The content shown: "iconText", "text", "icon" or "empty".
    readonly property string contentKind: shownKind
    property string shownKind

    function entry(channel, state) {
        return style && style[channel] ? style[channel][state] : undefined
    }

    function darkerImageColor(factor) {
        return contentImageColor ? Qt.darker(contentImageColor, factor) : undefined
    }

    function chooseContent() {
        const hasText = text.length > 0
        const hasIcon = String(icon.source).length > 0
        const kind = hasText && hasIcon ? "iconText" : hasText ? "text" : hasIcon ? "icon" : "empty"
        const component = kind === "iconText" ? iconTextContent
                        : kind === "text" ? textContent
                        : kind === "icon" ? iconContent
                        : emptyContent
        // Derived buttons that replace the content keep theirs. The stack is recognised by its operations: a type
        // cast fails for a button made after the engine's component cache was cleared (the core's configuring
        // state), which then stayed empty.
        const stack = contentItem
        if (!stack || typeof stack.push !== "function" || typeof stack.replace !== "function") // qmllint disable type
            return
        if (stack.depth === 0)
            stack.push(component, {}, Control.StackView.Immediate)
        else if (kind !== shownKind)
            stack.replace(component, {}, Control.StackView.Immediate)
        else
            return
        shownKind = kind
    }

    hoverEnabled: enabled
    activeFocusOnTab: true
    // The text names the button unless its user names it (icon-only buttons are named by their users).
    Accessible.name: text
    spacing: Utils.getSizeWithScreenRatio(5)
    icon.source: style && style.iconSource ? style.iconSource : ""
    Control.ToolTip.visible: false
    Control.ToolTip.delay: 500

    onTextChanged: chooseContent()
    onIconChanged: chooseContent()
    Component.onCompleted: chooseContent()

    background: BackgroundLoader {
        asynchronous: mainItem.asynchronous
        anchors.fill: parent
        color: mainItem.backgroundColor
        radius: mainItem.radius
        borderColor: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderColor : mainItem.borderColor
        borderWidth: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth
        shadowEnabled: mainItem.shadowEnabled
        sourceComponent: ButtonBackground {}
    }

    // The background takes its look from its loader, which sizes it: components do not see this file's ids. Qt 6.4
    // neither casts to an inline component's type nor holds one in a property: the item keeps its loader untyped.
    component BackgroundLoader: Loader {
        property color color
        property real radius
        property color borderColor
        property real borderWidth
        property bool shadowEnabled
    }

    component ButtonBackground: Item {
        id: backgroundItem
        readonly property var look: parent

        Rectangle {
            id: buttonBackground
            anchors.fill: parent
            color: backgroundItem.look ? backgroundItem.look.color : "transparent"
            radius: backgroundItem.look ? backgroundItem.look.radius : 0
            border.color: backgroundItem.look ? backgroundItem.look.borderColor : "transparent"
            border.width: backgroundItem.look ? backgroundItem.look.borderWidth : 0
        }
        // The shadow exists only while it is wanted: most buttons have none.
        EffectLoader {
            anchors.fill: buttonBackground
            active: !!backgroundItem.look && backgroundItem.look.shadowEnabled
            effectSource: buttonBackground
            sourceComponent: DropShadowEffect {
                readonly property EffectLoader host: parent as EffectLoader
                source: host ? host.effectSource : null
                shadowColor: DefaultStyle.grey_1000
                blur: 0.1
                shadowOpacity: 0.5
            }
        }
    }

    // Each content kind reports its natural size (the text's is measured, see ButtonText).
    contentItem: Control.StackView {
        implicitWidth: currentItem ? currentItem.naturalWidth : 0 // qmllint disable type
        implicitHeight: currentItem ? currentItem.naturalHeight : 0 // qmllint disable type
        // qmllint enable
    }

    MouseArea {
        id: cursorArea
        objectName: "cursorArea"
        anchors.fill: parent
        z: 1
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
        cursorShape: containsMouse && mainItem.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    // Marks where the wide border is the keyboard frame, whichever background a derived button draws.
    Item {
        objectName: "keyboardFocusFrame"
        anchors.fill: parent
        visible: mainItem.keyboardFocus
    }

    Rectangle {
        objectName: "disabledVeil"
        x: 0
        y: 0
        z: 1
        width: mainItem.width
        height: mainItem.height
        color: mainItem.disabledFilterColor
        opacity: 0.5
        radius: mainItem.radius
        visible: !mainItem.enabled && mainItem.color.a !== 0
    }

    HintLoader {
        hintName: "hintToolTip"
        text: mainItem.Control.ToolTip.text
        delay: mainItem.Control.ToolTip.delay
        shown: mainItem.hovered && mainItem.hintAllowed && text.length > 0
    }

    // qmllint disable unqualified
    Component {
        id: iconTextContent
        RowLayout {
            readonly property real naturalWidth: implicitWidth
            readonly property real naturalHeight: implicitHeight
            // Centred at its natural width, narrowed down to the area when that is shorter: the text gives up
            // the room and elides. No size here depends on the area's width, so layouts settle in one pass.
            RowLayout {
                Layout.alignment: Qt.AlignCenter
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                spacing: mainItem.spacing
                ButtonIcon {
                    Layout.preferredWidth: mainItem.icon.width
                    Layout.minimumWidth: mainItem.icon.width
                    Layout.preferredHeight: mainItem.icon.height
                }
                ButtonText {
                    Layout.preferredWidth: naturalWidth
                    Layout.preferredHeight: naturalHeight
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
            }
        }
    }
    Component {
        id: textContent
        ButtonText {
            width: mainItem.contentItem.width
            height: mainItem.contentItem.height
        }
    }
    Component {
        id: iconContent
        Item {
            readonly property real naturalWidth: implicitWidth
            readonly property real naturalHeight: implicitHeight
            implicitWidth: mainItem.icon.width
            implicitHeight: mainItem.icon.height
            ButtonIcon {
                anchors.centerIn: parent
                width: mainItem.icon.width
                height: mainItem.icon.height
            }
            EffectImage {
                objectName: "disabledIcon"
                anchors.centerIn: parent
                width: mainItem.icon.width
                height: mainItem.icon.height
                visible: !mainItem.enabled
                opacity: 0.5
                imageSource: mainItem.icon.source
                colorizationColor: DefaultStyle.grey_0
            }
        }
    }
    Component {
        id: emptyContent
        Item {
            readonly property real naturalWidth: 0
            readonly property real naturalHeight: 0
        }
    }

    component ButtonIcon: EffectImage {
        objectName: "buttonIcon"
        imageSource: mainItem.icon.source
        imageWidth: mainItem.icon.width
        imageHeight: mainItem.icon.height
        colorizationColor: mainItem.colorizationColor
    }

    component ButtonText: Text {
        id: buttonText

        // The whole text on one line: the button's natural content size. An eliding text first laid out at
        // width 0 (a button that has no width yet) reports no implicit size, so the line is measured as well.
        readonly property real naturalWidth: Math.ceil(Math.max(lineMetrics.advanceWidth, implicitWidth))
        readonly property real naturalHeight: Math.ceil(Math.max(lineMetrics.height, implicitHeight))

        objectName: "buttonText"
        text: mainItem.text
        textFormat: mainItem.textFormat
        horizontalAlignment: mainItem.textHAlignment
        verticalAlignment: Quick.Text.AlignVCenter
        // One line, cut and elided where it does not fit. Unwrapped, its implicit width is the whole line's at
        // any width, so no layout pass changes it.
        wrapMode: Quick.Text.NoWrap
        maximumLineCount: 1
        color: mainItem.currentTextColor
        font.pixelSize: mainItem.textSize
        font.weight: mainItem.boldText ? Font.Bold : mainItem.textWeight
        font.family: DefaultStyle.defaultFont
        font.capitalization: mainItem.capitalization
        font.underline: mainItem.underline

        TextMetrics {
            id: lineMetrics
            text: buttonText.text
            font: buttonText.font
        }

        HintLoader {
            parent: mainItem
            hintName: "elisionToolTip"
            text: mainItem.text
            delay: 500
            shown: mainItem.hovered && buttonText.implicitWidth > buttonText.width
        }
    }
    // qmllint enable unqualified
}
