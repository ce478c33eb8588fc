pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts
import CustomControls

// The dial pad in a card below a search field: relays the pad's keys, erase and call requests to its owner,
// takes keypad keys the field passes on and gives the pad the focus when it opens.
Control.Popup {
    id: mainItem

    property bool closeButtonVisible: true
    property bool roundedBottom: false
    property bool lastRowVisible: true
    property var currentCall
    readonly property alias numPad: numPad

    signal buttonPressed(string text)
    signal keyPadKeyPressed(var event)
    signal launchCall
    signal wipe

    closePolicy: Control.Popup.CloseOnEscape
    padding: Utils.getSizeWithScreenRatio(10)
    focus: true
    modal: false

    // Whether the user came by keyboard, read before the popup takes the focus itself on showing.
    property bool openedByKeyboard: false

    // The tracker is a root-context property of the engine.
    onAboutToShow: openedByKeyboard = FocusNavigator.doesLastFocusWasKeyboard()
    onOpened: numPad.focusPad(openedByKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)
    onKeyPadKeyPressed: event => numPad.handleKeyPadEvent(event)

    background: BackgroundShape {}

    // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
    // assignment immediate.
    contentItem: padContent
    readonly property ColumnLayout padContent: ColumnLayout {
        spacing: 0
        Accessible.role: Accessible.Dialog
        Accessible.name: qsTr("numeric_pad_accessible_name")

        BigButton {
            objectName: "closeNumericPadButton"
            Layout.alignment: Qt.AlignRight
            visible: mainItem.closeButtonVisible
            icon.source: AppIcons.closeX
            icon.width: Utils.getSizeWithScreenRatio(24)
            icon.height: Utils.getSizeWithScreenRatio(24)
            style: ButtonStyle.noBackground
            Accessible.name: qsTr("close_numeric_pad_accessible_name")
            onClicked: mainItem.close()
        }

        NumericPad {
            id: numPad
            objectName: "numPad"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: Utils.getSizeWithScreenRatio(5)
            lastRowVisible: mainItem.lastRowVisible
            currentCall: mainItem.currentCall
            onButtonPressed: text => mainItem.buttonPressed(text)
            onLaunchCall: mainItem.launchCall()
            onWipe: mainItem.wipe()
        }
    }

    component BackgroundShape: Item {
        anchors.fill: parent

        CornerRectangle {
            id: numPadBackground
            objectName: "numPadBackground"
            width: parent.width
            height: parent.height
            color: DefaultStyle.grey_100
            radius: Utils.getSizeWithScreenRatio(20)
            bottomLeftRadius: mainItem.roundedBottom ? radius : 0
            bottomRightRadius: mainItem.roundedBottom ? radius : 0
        }
        DropShadowEffect {
            anchors.fill: numPadBackground
            source: numPadBackground
            z: -1
            shadowColor: DefaultStyle.grey_1000
            shadowOpacity: 0.1
            blur: 0.1
        }
        MouseArea {
            anchors.fill: parent
            onClicked: numPad.focusPad(Qt.OtherFocusReason)
        }
    }
}
