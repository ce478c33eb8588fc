pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import UtilsCpp
import Vorlane
import VorlaneScripts

// The entries of one kind of contact directory (LDAP servers, CardDAV address books) with an edit button each,
// an optional enable switch, and an Add button; editors are pushed onto the settings stack of `owner`.
RowLayout {
    id: mainItem

    property string addText
    property string editText
    property string accessibleEditButtonText
    property string accessibleUseButtonText
    property var newItemGui
    property string settingsLayout
    property var proxyModel
    property var owner
    property string titleProperty
    property bool supportsEnableDisable: false
    property bool showAddButton: false
    readonly property alias rows: rows

    signal save()

    Layout.fillWidth: true

    function openEditor(gui, isNew) {
        owner.container.push(settingsLayout, {
                                 "titleText": isNew ? addText : editText,
                                 "model": gui,
                                 "container": owner.container,
                                 "isNew": isNew
                             })
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: Utils.getSizeWithScreenRatio(16)

        Repeater {
            id: rows
            // Hidden once: shown again in the window, it is a return from an editor.
            property bool hiddenOnce: false
            model: mainItem.proxyModel
            Component.onCompleted: mainItem.proxyModel.updateView()
            // The entries may have changed in an editor: a return reloads them. A section dropped from the window
            // (the page left while an editor covered it) shows too, but is on its way out: a reload would reach
            // its rows once their context is gone, and making a row there crashed.
            onVisibleChanged: {
                if (!visible)
                    hiddenOnce = true
                else if (hiddenOnce && mainItem.Window.window)
                    mainItem.proxyModel.updateView()
            }

            delegate: RowLayout {
                id: row
                required property var modelData
                required property int index
                readonly property var entry: modelData.core
                readonly property string title: entry[mainItem.titleProperty] || ""
                objectName: "providerRow" + index
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignLeft | Qt.AlignHCenter
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(74)
                spacing: Utils.getSizeWithScreenRatio(20)

                Connections {
                    target: mainItem
                    function onSave() {
                        row.entry.save()
                    }
                }
                Connections {
                    target: row.entry
                    enabled: mainItem.visible
                    ignoreUnknownSignals: true
                    function onSavedChanged() {
                        if (row.entry.saved)
                            //: "Success", "Changes have been saved"
                            UtilsCpp.showInformationPopup(qsTr("information_popup_success_title"),
                                                          qsTr("information_popup_changes_saved"), true)
                    }
                }

                Text {
                    objectName: "providerTitle"
                    Layout.fillWidth: true
                    text: row.title
                    font: Typography.p2l
                    color: DefaultStyle.main2_600
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignLeft
                }
                Item {
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "providerEditButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.pencil
                    icon.width: Utils.getSizeWithScreenRatio(24)
                    icon.height: Utils.getSizeWithScreenRatio(24)
                    Accessible.name: mainItem.accessibleEditButtonText.arg(row.title)
                    onClicked: mainItem.openEditor(row.modelData, false)
                }
                Switch {
                    id: enableSwitch
                    objectName: "providerSwitch"
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    visible: mainItem.supportsEnableDisable
                    checked: mainItem.supportsEnableDisable && row.entry.enabled
                    Accessible.name: mainItem.accessibleUseButtonText.arg(row.title)
                    // The user's toggle changes the entry's copy; Save applies it.
                    onToggled: row.entry.enabled = enableSwitch.checked
                }
            }
        }
        MediumButton {
            objectName: "providerAddButton"
            Layout.alignment: Qt.AlignRight
            visible: mainItem.showAddButton
            style: ButtonStyle.main
            //: "Add"
            text: qsTr("add")
            Accessible.name: mainItem.addText
            onClicked: mainItem.openEditor(mainItem.newItemGui, true)
        }
    }
}
