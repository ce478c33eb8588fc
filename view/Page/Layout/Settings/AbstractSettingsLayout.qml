pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import Vorlane
import VorlaneScripts
import CustomControls

// The frame of a settings layout: a header with return, title, an optional component of the layout and Save, and
// below it a scrolling column of sections, each a heading beside (or above, when narrow) its content.
Rectangle {
    id: mainItem

    property string titleText
    property var contentModel
    property Component topbarOptionalComponent: null
    property var model
    property var container
    property real minimumWidthForSwitchintToRowLayout: Utils.getSizeWithScreenRatio(981)
    property var useVerticalLayout
    property bool saveButtonVisible: true
    property alias saveButton: saveButton
    readonly property alias scrollView: scrollView

    signal save
    signal undo

    function setResponsivityFlags() {
        const vertical = Math.round(width - Utils.getSizeWithScreenRatio(90))
                       < Math.round(minimumWidthForSwitchintToRowLayout)
        if (useVerticalLayout !== vertical)
            useVerticalLayout = vertical
    }

    function inside(item) {
        for (let ancestor = item; ancestor; ancestor = ancestor.parent)
            if (ancestor === scrollView)
                return true
        return false
    }

    width: container ? container.width : 0
    height: container ? container.height : 0
    color: DefaultStyle.grey_0
    onWidthChanged: setResponsivityFlags()
    Component.onCompleted: setResponsivityFlags()

    Connections {
        target: FocusNavigator
        function onFocusChanged(item, keyboardFocus) {
            if (keyboardFocus && item && mainItem.inside(item))
                Utils.ensureVisibleY(item, mainItem.scrollView.contentItem)
        }
    }

    Control.Control {
        id: header
        objectName: "settingsLayoutHeader"
        z: 1
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        leftPadding: Utils.getSizeWithScreenRatio(45)
        rightPadding: Utils.getSizeWithScreenRatio(45)
        background: Rectangle {
            color: DefaultStyle.grey_0
        }
        // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
        // assignment immediate.
        contentItem: sectionColumn
        readonly property ColumnLayout sectionColumn: ColumnLayout {
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: Utils.getSizeWithScreenRatio(20)
                Layout.bottomMargin: Utils.getSizeWithScreenRatio(10)
                spacing: Utils.getSizeWithScreenRatio(5)
                Button {
                    id: returnButton
                    objectName: "returnButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(30)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(30)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(41)
                    focus: true
                    visible: !!mainItem.container && mainItem.container.depth > 1
                    style: ButtonStyle.noBackground
                    icon.source: AppIcons.leftArrow
                    //: "Return"
                    Accessible.name: qsTr("return_accessible_name")
                    onClicked: mainItem.container.pop()
                    transform: Scale {
                        origin.x: returnButton.width / 2
                        xScale: returnButton.LayoutMirroring.enabled ? -1 : 1
                    }
                }
                // A long title gives way to the buttons beside it.
                Text {
                    objectName: "settingsLayoutTitle"
                    Layout.fillWidth: true
                    text: mainItem.titleText
                    color: DefaultStyle.main2_600
                    font: Typography.h3
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                ComponentSlot {
                    objectName: "topbarOptional"
                    Layout.alignment: Qt.AlignRight
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(34)
                    sourceComponent: mainItem.topbarOptionalComponent
                }
                MediumButton {
                    id: saveButton
                    objectName: "saveButton"
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(6)
                    visible: mainItem.saveButtonVisible
                    style: ButtonStyle.main
                    //: "Save"
                    text: qsTr("save")
                    //: "Save %1 settings"
                    Accessible.name: qsTr("save_settings_accessible_name").arg(mainItem.titleText)
                    onClicked: mainItem.save()
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: DefaultStyle.main2_500_main
            }
        }
    }

    Control.ScrollView {
        id: scrollView
        objectName: "settingsScrollView"
        anchors.top: header.bottom
        anchors.topMargin: Utils.getSizeWithScreenRatio(16)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: availableWidth
        contentHeight: sections.implicitHeight + Utils.getSizeWithScreenRatio(32)
        Control.ScrollBar.horizontal.policy: Control.ScrollBar.AlwaysOff
        Control.ScrollBar.vertical: ScrollBar {
            objectName: "settingsScrollBar"
            parent: scrollView
            anchors.top: scrollView.top
            anchors.bottom: scrollView.bottom
            anchors.right: scrollView.right
            policy: Control.ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: sections
            objectName: "sections"
            width: scrollView.availableWidth
            spacing: Utils.getSizeWithScreenRatio(24)

            Repeater {
                model: mainItem.contentModel
                delegate: ColumnLayout {
                    id: section
                    required property var modelData
                    required property int index
                    readonly property bool hasHeading: modelData.title.length > 0 || modelData.subTitle.length > 0
                    objectName: "section" + index
                    Layout.fillWidth: true
                    Layout.leftMargin: Utils.getSizeWithScreenRatio(45)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(45)
                    spacing: Utils.getSizeWithScreenRatio(20)
                    visible: modelData.visible !== undefined ? modelData.visible : true

                    Rectangle {
                        objectName: "sectionSeparator"
                        visible: section.index > 0 && !section.modelData.hideTopSeparator
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: DefaultStyle.grey_200
                    }
                    GridLayout {
                        Layout.fillWidth: true
                        columns: mainItem.useVerticalLayout ? 1 : 2
                        rowSpacing: Utils.getSizeWithScreenRatio(20)
                        columnSpacing: Utils.getSizeWithScreenRatio(40)
                        // A positioner, not a layout: a wrapped heading inside the grid's own layout left the grid
                        // deaf to later size changes of the content beside it.
                        Column {
                            id: heading
                            objectName: "sectionHeading"
                            visible: section.hasHeading
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: mainItem.useVerticalLayout ? -1 : Utils.getSizeWithScreenRatio(300)
                            Layout.fillWidth: !!mainItem.useVerticalLayout
                            spacing: Utils.getSizeWithScreenRatio(6)
                            Text {
                                objectName: "sectionTitle"
                                width: heading.width
                                visible: text.length > 0
                                text: section.modelData.title
                                horizontalAlignment: Text.AlignLeft
                                font: Typography.h4
                                color: DefaultStyle.main2_600
                                wrapMode: Text.WordWrap
                            }
                            Text {
                                objectName: "sectionSubTitle"
                                width: heading.width
                                visible: text.length > 0
                                text: section.modelData.subTitle
                                horizontalAlignment: Text.AlignLeft
                                font: Typography.p1s
                                color: DefaultStyle.main2_600
                                wrapMode: Text.WordWrap
                            }
                        }
                        ComponentSlot {
                            objectName: "sectionContent"
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            // The slot takes its item's implicit size, and follows it.
                            Layout.preferredHeight: implicitHeight
                            sourceComponent: section.modelData.contentComponent
                        }
                    }
                }
            }
        }
    }
}
