pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls
import Vorlane
import VorlaneScripts

// The modal question box: an optional title over a separator, a message, an italic detail line, content of its
// user and a row of two default buttons (Confirm and Cancel). A default button emits `accepted` or `rejected`,
// then closes the dialog. Opening takes the keyboard focus; leaving by keyboard gives it back to the item that
// held it before.
Popup {
    id: mainItem

    property string title
    property color titleColor: DefaultStyle.main1_500_main
    property string text
    property string details
    property bool firstButtonAccept: true
    property bool secondButtonAccept: false
    property string firstButtonText: firstButtonAccept ? qsTr("dialog_confirm") : qsTr("dialog_cancel")
    property string secondButtonText: secondButtonAccept ? qsTr("dialog_confirm") : qsTr("dialog_cancel")
    property alias content: contentLayout.data
    // Objects added to the buttons row after the two default buttons (a declared list would replace the row's
    // own list, default buttons included).
    property list<QtObject> buttons
    property alias firstButton: firstButtonItem
    property alias secondButton: secondButtonItem
    property Item itemToFocusOnClose: null
    property bool quitWithKeyboard: false

    readonly property bool hasTitle: title.length > 0
    // The default buttons show only while the row holds nothing else.
    readonly property bool defaultButtonsShown: buttonsLayout.children.length === 2

    signal accepted()
    signal rejected()

    function updateQuitWithKeyboardPress(event) {
        if (!visible)
            return
        switch (event.key) {
        case Qt.Key_Escape:
        case Qt.Key_Enter:
        case Qt.Key_Return:
        case Qt.Key_Space:
            quitWithKeyboard = true
            break
        default:
            break
        }
    }

    // A default button's answer: the signal, then the closing.
    function closeWith(accepts) {
        if (accepts)
            accepted()
        else
            rejected()
        close()
    }

    modal: true
    closePolicy: Control.Popup.NoAutoClose
    anchors.centerIn: parent
    leftPadding: Utils.getSizeWithScreenRatio(hasTitle ? 33 : 10)
    rightPadding: Utils.getSizeWithScreenRatio(hasTitle ? 33 : 10)
    topPadding: Utils.getSizeWithScreenRatio(hasTitle ? 37 : 10)
    bottomPadding: Utils.getSizeWithScreenRatio(hasTitle ? 37 : 10)
    radius: hasTitle ? 0 : Utils.getSizeWithScreenRatio(16)
    underlineColor: DefaultStyle.main1_500_main

    function placeButtons() {
        for (let i = 0; i < buttons.length; ++i)
            if (buttons[i] instanceof Item)
                buttons[i].parent = buttonsLayout
    }

    // A width given by the dialog's user never squeezes the button row: a row wider than the card would run
    // over its edge (the left one when mirrored).
    function widenToButtons() {
        const least = leftPadding + buttonsLayout.implicitWidth + rightPadding
        if (width < least)
            width = least
    }

    onButtonsChanged: placeButtons()
    onWidthChanged: widenToButtons()
    onLeftPaddingChanged: widenToButtons()
    onRightPaddingChanged: widenToButtons()
    Component.onCompleted: {
        placeButtons()
        widenToButtons()
    }

    // Each opening starts afresh: only a keyboard exit of this opening gives the focus back.
    onAboutToShow: quitWithKeyboard = false
    onAboutToHide: {
        const item = itemToFocusOnClose
        if (item && item.visible && quitWithKeyboard)
            item.forceActiveFocus(Qt.TabFocusReason)
        else if (item && !item.visible)
            // The window would hand its focus back to the hidden item, which would then take keys unseen.
            item.focus = false
        itemToFocusOnClose = null
    }

    // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
    // assignment immediate.
    contentItem: dialogContent
    readonly property FocusScope dialogContent: FocusScope {
        id: contentScope
        objectName: "dialogContent"
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        Accessible.role: Accessible.Dialog
        Accessible.name: mainItem.title
        Accessible.description: mainItem.details
        LayoutMirroring.enabled: mainItem.layoutMirrored
        LayoutMirroring.childrenInherit: true

        // Children report their visibility before their parents: the whole opening sequence runs here, so the
        // item to give the focus back to is read before anything of the dialog takes it.
        onVisibleChanged: {
            if (!visible)
                return
            mainItem.itemToFocusOnClose = FocusNavigator.lastFocusItem
            contentScope.forceActiveFocus(FocusNavigator.doesLastFocusWasKeyboard() ? Qt.TabFocusReason
                                                                                   : Qt.OtherFocusReason)
            if (mainItem.defaultButtonsShown)
                (mainItem.firstButtonAccept ? firstButtonItem : secondButtonItem).forceActiveFocus(Qt.OtherFocusReason)
        }
        Keys.onPressed: event => {
            mainItem.updateQuitWithKeyboardPress(event)
            if (event.key === Qt.Key_Escape && mainItem.visible) {
                mainItem.close()
                event.accepted = true
            }
        }

        ColumnLayout {
            id: column
            anchors.fill: parent
            spacing: Utils.getSizeWithScreenRatio(15)

            Text {
                objectName: "dialogTitle"
                Layout.fillWidth: true
                visible: mainItem.hasTitle
                text: mainItem.title
                color: mainItem.titleColor
                font.pixelSize: Typography.h3.pixelSize
                font.weight: Typography.h3.weight
                horizontalAlignment: Text.AlignLeft
            }
            Rectangle {
                objectName: "dialogSeparator"
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                visible: mainItem.hasTitle
                color: DefaultStyle.main2_400
            }
            Text {
                objectName: "dialogText"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignCenter
                visible: mainItem.text.length > 0
                text: mainItem.text
                font.pixelSize: Typography.p1.pixelSize
                font.weight: Typography.p1.weight
                horizontalAlignment: mainItem.hasTitle ? Text.AlignLeft : Text.AlignHCenter
            }
            Text {
                objectName: "dialogDetails"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignCenter
                visible: mainItem.details.length > 0
                text: mainItem.details
                font.pixelSize: Typography.p1.pixelSize
                font.weight: Typography.p1.weight
                font.italic: true
                horizontalAlignment: Text.AlignHCenter
            }
            ColumnLayout {
                id: contentLayout
                objectName: "contentLayout"
                Layout.alignment: Qt.AlignHCenter
                Layout.fillHeight: false
            }
            RowLayout {
                id: buttonsLayout
                objectName: "buttonsLayout"
                onImplicitWidthChanged: mainItem.widenToButtons()
                Layout.alignment: Qt.AlignBottom | (mainItem.hasTitle ? Qt.AlignRight : Qt.AlignHCenter)
                spacing: Utils.getSizeWithScreenRatio(mainItem.hasTitle ? 20 : 10)

                MediumButton {
                    id: firstButtonItem
                    objectName: "firstButton"
                    visible: mainItem.defaultButtonsShown
                    text: mainItem.firstButtonText
                    style: mainItem.firstButtonAccept ? ButtonStyle.main : ButtonStyle.secondary
                    focusPolicy: Qt.StrongFocus
                    activeFocusOnTab: visible
                    keyboardFocus: FocusHelper.keyboardFocus || FocusHelper.otherFocus
                    KeyNavigation.left: secondButtonItem
                    KeyNavigation.right: secondButtonItem
                    Keys.onPressed: event => {
                        mainItem.updateQuitWithKeyboardPress(event)
                        event.accepted = false
                    }
                    onClicked: mainItem.closeWith(mainItem.firstButtonAccept)
                }
                MediumButton {
                    id: secondButtonItem
                    objectName: "secondButton"
                    visible: mainItem.defaultButtonsShown
                    text: mainItem.secondButtonText
                    style: mainItem.firstButtonAccept ? ButtonStyle.secondary : ButtonStyle.main
                    focusPolicy: Qt.StrongFocus
                    activeFocusOnTab: visible
                    keyboardFocus: FocusHelper.keyboardFocus || FocusHelper.otherFocus
                    KeyNavigation.left: firstButtonItem
                    KeyNavigation.right: firstButtonItem
                    Keys.onPressed: event => {
                        mainItem.updateQuitWithKeyboardPress(event)
                        event.accepted = false
                    }
                    onClicked: mainItem.closeWith(mainItem.secondButtonAccept)
                }
            }
        }
    }
}
