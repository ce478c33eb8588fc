pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts
import CustomControls

// A two-pane settings menu: families on the left (a title and the name of a layout), the selected family's layout
// on the right, pushed by URL with its title, its model and the stack view that shows it.
AbstractMainPage {
    id: mainItem

    property var layoutsPath
    property var titleText
    property var families
    property var defaultIndex: -1
    readonly property alias familiesList: familiesList

    signal goBack
    signal goBackRequested

    function layoutUrl(name) {
        return layoutsPath + "/" + name + ".qml"
    }

    // The family's layout, alone on the right.
    function open(index, clear) {
        const entry = families[index]
        if (!entry)
            return
        if (clear)
            rightPanelStackView.clear()
        rightPanelStackView.push(layoutUrl(entry.layout), {
                                     "titleText": entry.title,
                                     "model": entry.model,
                                     "container": rightPanelStackView
                                 }, Control.StackView.Immediate)
    }

    showDefaultItem: false

    Control.StackView.onActivated: familiesList.forceActiveFocus(FocusNavigator.doesLastFocusWasKeyboard()
                                                                 ? Qt.TabFocusReason : Qt.MouseFocusReason)

    leftPanelContent: ColumnLayout {
        id: leftPanel
        readonly property real sideMargin: Utils.getSizeWithScreenRatio(45)
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: Utils.getSizeWithScreenRatio(5)

        Component.onCompleted: {
            mainItem.open(familiesList.selectedIndex, false)
            familiesList.currentIndex = familiesList.selectedIndex
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: leftPanel.sideMargin
            Layout.rightMargin: leftPanel.sideMargin
            Layout.topMargin: Utils.getSizeWithScreenRatio(20)
            Layout.fillHeight: false
            spacing: Utils.getSizeWithScreenRatio(5)

            Button {
                id: backButton
                objectName: "settingsBackButton"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                focus: true
                style: ButtonStyle.noBackground
                icon.source: AppIcons.leftArrow
                icon.width: Utils.getSizeWithScreenRatio(24)
                icon.height: Utils.getSizeWithScreenRatio(24)
                //: "Back to previous menu"
                Accessible.name: qsTr("back_previous_menu_accessible_name")
                onClicked: mainItem.goBackRequested()
                // Back points to the start of the line in both directions.
                transform: Scale {
                    origin.x: backButton.width / 2
                    xScale: backButton.LayoutMirroring.enabled ? -1 : 1
                }
            }
            Text {
                objectName: "settingsPageTitle"
                text: mainItem.titleText
                color: DefaultStyle.main2_700
                font: Typography.h3
            }
            Item {
                Layout.fillWidth: true
            }
        }

        ListView {
            id: familiesList
            objectName: "familiesList"
            property int selectedIndex: mainItem.defaultIndex !== -1 ? mainItem.defaultIndex : 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(41)
            Layout.leftMargin: leftPanel.sideMargin
            spacing: Utils.getSizeWithScreenRatio(5)
            clip: true
            model: mainItem.families
            activeFocusOnTab: true
            keyNavigationEnabled: false
            Accessible.role: Accessible.List
            //: "Settings page selection"
            Accessible.name: qsTr("settings_page_selection_accessible_name")

            delegate: SettingsMenuItem {
                required property var modelData
                required property int index
                objectName: "settingsFamily" + index
                titleText: modelData.title
                visible: modelData.visible !== undefined ? modelData.visible : true
                enabled: visible
                isSelected: index === familiesList.selectedIndex
                focus: index === 0
                focusPolicy: visible ? Qt.StrongFocus : Qt.NoFocus
                onSelected: {
                    familiesList.selectedIndex = index
                    mainItem.open(index, true)
                }
            }
        }
    }
}
