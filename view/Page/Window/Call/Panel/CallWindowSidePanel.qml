import QtQuick
import Vorlane
import VorlaneScripts

// The call window's side panel: the frame and the panels it loads by name. Each panel is built anew when shown
// and destroyed when the frame hides; the panels tied to a call or a conference close when that goes.
CallSettingsPanel {
    id: rightPanel

    // The window's call, its conference and conversation, and the application's calls.
    property CallGui call: null
    property ConferenceGui conference: null
    property ChatGui chat: null
    property CallProxy callsModel: null
    // Declared for the panels; nothing reads it yet.
    property int currentIndex: 0
    readonly property string shownName: contentLoader.item ? contentLoader.item.objectName : ""
    readonly property alias numericPadContainer: numericPadContainer
    // The panels the control bar opens, by name.
    readonly property var panelComponents: ({
        "callTransferPanel": callTransferPanel,
        "newCallPanel": newCallPanel,
        "callListPanel": callListPanel,
        "dialerPanel": dialerPanel,
        "changeLayoutPanel": changeLayoutPanel,
        "settingsPanel": settingsPanel,
        "screencastPanel": screencastPanel,
        "participantListPanel": participantListPanel,
        "chatPanel": chatPanel
    })
    // The panels the header opens, by name.
    readonly property var headerPanels: ({
        "encryptionPanel": encryptionPanel,
        "statsPanel": statsPanel
    })

    signal changeLayoutRequested(int index)
    signal encryptionValidationRequested()
    // A key the window saw while the dial pad is shown.
    signal keyPressedOnDialer(var event)

    // Loads a new panel, then gives it the properties of the map.
    function replace(id, properties) {
        customHeaderButtons = null
        // The same panel is built anew; another one replaces the shown one without an empty step.
        if (contentLoader.sourceComponent === id)
            contentLoader.sourceComponent = null
        contentLoader.sourceComponent = id
        if (properties && contentLoader.item)
            for (const key in properties)
                contentLoader.item[key] = properties[key]
    }

    // Shows the frame with the named panel loaded anew.
    function show(name, properties) {
        visible = true
        replace(panelComponents[name] || headerPanels[name], properties)
    }

    // Hides the frame when it shows that panel, else shows it with the panel anew.
    function toggle(name) {
        if (visible && shownName === name)
            visible = false
        else
            show(name)
    }

    visible: false
    sidePaddings: shownName !== "chatPanel"

    // Hiding the frame destroys its panel.
    onVisibleChanged: {
        if (!visible)
            contentLoader.sourceComponent = null
    }
    Keys.onTabPressed: event => {
        const next = nextItemInFocusChain(true)
        if (next && Utils.isDescendant(next, rightPanel)) {
            next.forceActiveFocus(Qt.TabFocusReason)
            event.accepted = true
        } else {
            event.accepted = false
        }
    }

    Item {
        id: numericPadContainer
        objectName: "numericPadContainer"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: childrenRect.height
    }

    // Qt 6.4's qmllint does not see the file's ids from inside components, and a bound component cannot be loaded
    // by the frame's loader.
    // qmllint disable unqualified
    Component {
        id: encryptionPanel
        EncryptionSettings {
            objectName: "encryptionPanel"
            call: rightPanel.call
            onEncryptionValidationRequested: rightPanel.encryptionValidationRequested()
        }
    }
    Component {
        id: statsPanel
        CallStatistics {
            objectName: "statsPanel"
            call: rightPanel.call
        }
    }
    Component {
        id: settingsPanel
        MultimediaSettings {
            objectName: "settingsPanel"
            call: rightPanel.call
            Keys.onEscapePressed: rightPanel.visible = false
        }
    }
    Component {
        id: changeLayoutPanel
        ChangeLayoutForm {
            id: changeLayoutForm
            objectName: "changeLayoutPanel"
            call: rightPanel.call
            onChangeLayoutRequested: index => rightPanel.changeLayoutRequested(index)
            Keys.onEscapePressed: rightPanel.visible = false
            Connections {
                target: rightPanel
                function onConferenceChanged() {
                    if (rightPanel.conference && changeLayoutForm.visible)
                        rightPanel.visible = false
                }
            }
        }
    }
    Component {
        id: screencastPanel
        ScreencastSettings {
            id: screencastSettings
            objectName: "screencastPanel"
            call: rightPanel.call
            Keys.onEscapePressed: rightPanel.visible = false
            // Sharing started here closes the panel; opened while sharing, it stays to switch the source. The
            // initial bindings report a running share too, before the panel is complete.
            property bool completed: false
            Component.onCompleted: completed = true
            onIsLocalScreenSharingChanged: {
                if (completed && isLocalScreenSharing)
                    rightPanel.visible = false
            }
            Connections {
                target: rightPanel
                function onConferenceChanged() {
                    if (rightPanel.conference && screencastSettings.visible)
                        rightPanel.visible = false
                }
            }
        }
    }
    Component {
        id: callTransferPanel
        CallTransferPanel {
            id: callTransferPanelIn
            objectName: "callTransferPanel"
            call: rightPanel.call
            padContainer: numericPadContainer
            // The implicit height: the frame's loader sizes its item to the item's implicit height, and an
            // explicit height alone gave way to the height the previous panel had left on the loader.
            implicitHeight: rightPanel.contentItemHeight
            Keys.onEscapePressed: rightPanel.visible = false
            Connections {
                target: rightPanel
                function onConferenceChanged() {
                    if (rightPanel.conference && callTransferPanelIn.visible)
                        rightPanel.visible = false
                }
            }
        }
    }
    Component {
        id: newCallPanel
        NewCallPanel {
            objectName: "newCallPanel"
            padContainer: numericPadContainer
            frame: rightPanel
            implicitHeight: rightPanel.contentItemHeight
            // The call placed from here has become the window's.
            Connections {
                target: rightPanel
                function onCallChanged() {
                    rightPanel.visible = false
                }
            }
        }
    }
    Component {
        id: callListPanel
        CallListPanel {
            objectName: "callListPanel"
            callsModel: rightPanel.callsModel
            frame: rightPanel
            // The frame's height, not the list's: the pane inside keeps to it.
            implicitHeight: rightPanel.contentItemHeight
            Keys.onEscapePressed: rightPanel.visible = false
        }
    }
    Component {
        id: dialerPanel
        DialerPanel {
            id: dialerPanelIn
            objectName: "dialerPanel"
            width: rightPanel.contentLoader.width
            implicitHeight: rightPanel.contentItemHeight
            currentCall: rightPanel.callsModel ? rightPanel.callsModel.currentCall : null
            Keys.onEscapePressed: rightPanel.visible = false
            Connections {
                target: rightPanel
                function onKeyPressedOnDialer(event) {
                    dialerPanelIn.handleKey(event)
                }
            }
        }
    }
    // The call's conversation: its header goes into the panel's header, beside an empty title.
    Component {
        id: chatPanel
        SelectedChatView {
            id: chatView
            objectName: "chatPanel"
            call: rightPanel.call
            chat: rightPanel.chat
            implicitHeight: rightPanel.contentItemHeight
            Keys.onEscapePressed: rightPanel.visible = false
            Component.onCompleted: {
                rightPanel.customHeaderButtons = chatView.callHeaderContent
                forceActiveFocus()
            }
        }
    }
    Component {
        id: participantListPanel
        ParticipantListPanel {
            objectName: "participantListPanel"
            call: rightPanel.call
            frame: rightPanel
            implicitHeight: rightPanel.contentItemHeight
            Keys.onEscapePressed: rightPanel.visible = false
            Connections {
                target: rightPanel
                function onConferenceChanged() {
                    if (!rightPanel.conference)
                        rightPanel.visible = false
                }
            }
        }
    }
    // qmllint enable unqualified
}
