import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import CustomControls
import Vorlane
import VorlaneScripts

// The drop-down selector: a pill-shaped field with the current entry's image, flag and text, and a list under
// it filled only while open. Entries are strings, objects (`text`, `img`, the flag role) or a list model's items.
Control.ComboBox {
    id: mainItem

    property alias listView: listView
    property string constantImageSource
    property real pixelSize: Typography.p1.pixelSize
    property real weight: Typography.p1.weight
    property real leftMargin: Utils.getSizeWithScreenRatio(10)
    property bool oneLine: false
    property bool showSelectedCheck: false
    // The height of the window that shows the field.
    property real maximumPopupHeight: Window.height
    property var textFormatter: value => value
    property string selectedValueText
    property bool shadowEnabled: activeFocus || hovered
    property string flagRole
    property var indicatorColor: DefaultStyle.main2_600
    property int indicatorRightMargin: Utils.getSizeWithScreenRatio(20)
    property bool keyboardFocus: FocusHelper.keyboardFocus
    property color textColor: DefaultStyle.main2_600
    property color disabledTextColor: DefaultStyle.grey_400
    property color borderColor: DefaultStyle.grey_200
    property color disabledBorderColor: DefaultStyle.grey_400
    property color activeFocusedBorderColor: DefaultStyle.main1_500_main
    property color keyboardFocusedBorderColor: DefaultStyle.main2_900
    property real borderWidth: Utils.getSizeWithScreenRatio(1)
    property real keyboardFocusedBorderWidth: Utils.getSizeWithScreenRatio(3)
    property color color: DefaultStyle.grey_100
    property color disabledColor: DefaultStyle.grey_200
    property string accessibleLabel

    // The colour of the shown texts and image tint.
    readonly property color shownTextColor: enabled ? textColor : disabledTextColor
    // The model as the popup list reads it, made once per model. The platform keeps a script array as a list
    // of variants and hands out a new script array at every read of `model`: over a long list each read costs
    // a conversion of every entry. (The platform moves the index of a new model before announcing the model,
    // so the selection rules read `model` itself.)
    readonly property var modelEntries: model
    // Script arrays and counts give their delegates `modelData`; the program's list models give `$modelData`.
    readonly property bool plainModel: Array.isArray(modelEntries) || typeof modelEntries === "number"
    // The room the down-arrow takes at the trailing edge.
    readonly property real indicatorRoom: (indicator ? indicator.width : 0) + indicatorRightMargin

    // The shown form of a raw text.
    function formatText(value) {
        return textFormatter.call(mainItem, value)
    }

    function generateAccessibleName() {
        if (currentText.length === 0)
            return accessibleLabel
        //: %1 is the field's label, %2 the chosen entry
        return qsTr("combobox_with_value_accessible_name").arg(accessibleLabel).arg(formatText(currentText))
    }

    // The text of an entry: the text role's member, else a non-empty `text` member, else the entry itself.
    function entryText(entry) {
        if (entry === undefined || entry === null)
            return ""
        if (textRole.length > 0)
            return entry[textRole] ?? ""
        if (typeof entry === "object" && entry.text)
            return entry.text
        return entry
    }

    function chooseRow(index) {
        currentIndex = index
        activated(index)
        popup.close()
    }

    // Runs on every change of the current index, and only then.
    function applySelection() {
        const entries = model
        if (!entries || currentIndex < 0) {
            selectedValueText = ""
            return
        }
        let entry = entries[currentIndex]
        if ((entry === undefined || entry === null) && typeof entries.getAt === "function")
            entry = entries.getAt(currentIndex)
        if (entry === undefined || entry === null)
            return
        selectedValueText = entryText(entry)
        if (flagRole.length > 0)
            selectedItemFlag.text = entry[flagRole] || ""
        selectedItemImg.imageSource = constantImageSource.length > 0 ? constantImageSource
                                    : entry.img ? entry.img : ""
    }

    // Mirrored, the down-arrow's room is on the left.
    leftPadding: mirrored ? indicatorRoom : Utils.getSizeWithScreenRatio(10)
    rightPadding: mirrored ? Utils.getSizeWithScreenRatio(10) : indicatorRoom
    Accessible.name: generateAccessibleName()

    onCurrentIndexChanged: applySelection()
    // An index given with the model at creation may change before the model arrives: the field shows its
    // entry once both are set.
    Component.onCompleted: applySelection()
    onCurrentTextChanged: {
        Accessible.name = generateAccessibleName()
        Announcement.announce(formatText(currentText), mainItem)
    }
    onConstantImageSourceChanged: {
        if (constantImageSource.length > 0)
            selectedItemImg.imageSource = constantImageSource
    }
    Keys.priority: Keys.BeforeItem
    Keys.onPressed: event => {
        if ((event.key === Qt.Key_Space || event.key === Qt.Key_Enter || event.key === Qt.Key_Return)
                && !mainItem.contentItem.activeFocus) {
            mainItem.popup.open()
            event.accepted = true
        }
    }
    // The press opened the popup; the release must not toggle it again.
    Keys.onReleased: event => {
        if ((event.key === Qt.Key_Space || event.key === Qt.Key_Enter || event.key === Qt.Key_Return)
                && !mainItem.contentItem.activeFocus)
            event.accepted = true
    }

    background: FieldBackground {
        fill: mainItem.enabled ? mainItem.color : mainItem.disabledColor
        borderColor: !mainItem.enabled ? mainItem.disabledBorderColor
                   : mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderColor
                   : mainItem.activeFocus || mainItem.popup.opened ? mainItem.activeFocusedBorderColor
                   : mainItem.borderColor
        borderWidth: mainItem.keyboardFocus ? mainItem.keyboardFocusedBorderWidth : mainItem.borderWidth
        shadowEnabled: mainItem.shadowEnabled
    }

    // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
    // assignment immediate.
    contentItem: fieldContent
    readonly property RowLayout fieldContent: RowLayout {
        spacing: Utils.getSizeWithScreenRatio(5)

        EffectImage {
            id: selectedItemImg
            objectName: "selectedItemImg"
            Layout.preferredWidth: visible ? Utils.getSizeWithScreenRatio(24) : 0
            Layout.preferredHeight: visible ? Utils.getSizeWithScreenRatio(24) : 0
            Layout.leftMargin: mainItem.leftMargin
            Layout.alignment: Qt.AlignVCenter
            visible: String(imageSource).length > 0
            imageSource: mainItem.constantImageSource
            fillMode: Image.PreserveAspectFit
            colorizationColor: mainItem.shownTextColor
        }
        Text {
            id: selectedItemFlag
            objectName: "selectedItemFlag"
            Layout.preferredWidth: implicitWidth
            Layout.leftMargin: selectedItemImg.visible ? 0 : Utils.getSizeWithScreenRatio(5)
            Layout.alignment: Qt.AlignCenter
            color: mainItem.shownTextColor
            font.family: DefaultStyle.flagFont
            font.pixelSize: mainItem.pixelSize
            font.weight: mainItem.weight
        }
        Text {
            objectName: "selectedItemText"
            Layout.fillWidth: true
            Layout.leftMargin: selectedItemImg.visible ? 0 : Utils.getSizeWithScreenRatio(5)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(20)
            Layout.alignment: Qt.AlignVCenter
            text: mainItem.formatText(mainItem.selectedValueText)
            color: mainItem.shownTextColor
            elide: Quick.Text.ElideRight
            // On two lines a name breaks between its words; only a word longer than the line is cut.
            wrapMode: Quick.Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: mainItem.oneLine ? 1 : 2
            font.family: DefaultStyle.defaultFont
            font.pixelSize: mainItem.pixelSize
            font.weight: mainItem.weight
        }
    }

    indicator: EffectImage {
        objectName: "indicImage"
        z: 1
        x: mainItem.mirrored ? mainItem.indicatorRightMargin
                             : mainItem.width - width - mainItem.indicatorRightMargin
        anchors.verticalCenter: parent.verticalCenter
        width: Utils.getSizeWithScreenRatio(15)
        height: Utils.getSizeWithScreenRatio(15)
        imageSource: AppIcons.downArrow
        fillMode: Image.PreserveAspectFit
        colorizationColor: mainItem.indicatorColor
        rotation: mainItem.popup.visible ? 180 : 0
        Behavior on rotation {
            NumberAnimation {
                duration: 200
                easing.type: Easing.InOutQuad
            }
        }
    }

    // Qt 6.4's qmllint does not see the file's ids from inside the popup's components and delegates.
    // qmllint disable unqualified
    popup: Control.Popup {
        y: mainItem.height - 1
        width: mainItem.width
        implicitHeight: Math.min(listView.implicitHeight, mainItem.maximumPopupHeight)
        padding: Utils.getSizeWithScreenRatio(1)

        onOpened: {
            listView.positionViewAtIndex(listView.currentIndex, ListView.Center)
            listView.forceActiveFocus()
        }
        // The list gives the focus back to the field it came from.
        onAboutToHide: {
            if (listView.activeFocus)
                mainItem.forceActiveFocus()
        }

        // The popup's parts are held by the box: an id inside the popup would make its deferred assignment immediate.
        background: mainItem.popupBackground

        contentItem: mainItem.popupList
    }

    readonly property Item popupBackground: Item {
        implicitWidth: mainItem.width
        implicitHeight: Utils.getSizeWithScreenRatio(30)
        Rectangle {
            id: cboxBg
            anchors.fill: parent
            radius: Utils.getSizeWithScreenRatio(15)
        }
        DropShadowEffect {
            anchors.fill: cboxBg
            source: cboxBg
            shadowColor: DefaultStyle.grey_1000
            blur: 0.1
            shadowOpacity: 0.1
        }
    }

    readonly property ListView popupList: ListView {
        id: listView
        objectName: "popupList"
        // The popup lives in the window's overlay, outside the field's mirroring.
        LayoutMirroring.enabled: mainItem.mirrored
        LayoutMirroring.childrenInherit: true
        clip: true
        implicitHeight: contentHeight
        model: mainItem.popup.visible ? mainItem.modelEntries : []
        currentIndex: mainItem.highlightedIndex >= 0 ? mainItem.highlightedIndex : Math.max(mainItem.currentIndex, 0)
        highlightFollowsCurrentItem: true
        highlightMoveDuration: -1
        highlightMoveVelocity: -1
        Control.ScrollIndicator.vertical: Control.ScrollIndicator {}

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Enter || event.key === Qt.Key_Return) {
                event.accepted = true
                mainItem.chooseRow(listView.currentIndex)
            }
        }

        highlight: Rectangle {
            width: listView.width
            color: DefaultStyle.main2_200
            radius: Utils.getSizeWithScreenRatio(15)
            y: listView.currentItem ? listView.currentItem.y : 0
        }

        delegate: Item {
            id: row

            required property int index
            // The delegate's model object: `modelData` for arrays and counts, the roles for list models.
            required property var model
            // Script arrays give the entry itself; list models their one role.
            readonly property var entry: mainItem.plainModel ? model.modelData : model["$modelData"]
            readonly property string valueText: {
                if (mainItem.plainModel)
                    return mainItem.entryText(entry)
                if (entry === undefined || entry === null || entry === "")
                    return ""
                return mainItem.textRole.length > 0 ? entry[mainItem.textRole] ?? "" : entry
            }
            readonly property string displayValueText: mainItem.formatText(valueText)
            readonly property bool isCurrent: index === mainItem.currentIndex

            width: mainItem.width
            height: mainItem.height
            Accessible.role: Accessible.MenuItem
            Accessible.name: isCurrent && mainItem.showSelectedCheck
                             ? displayValueText + qsTr(", selected") : displayValueText

            // Rows are made as the list scrolls: their images exist only where they are shown.
            RowLayout {
                anchors.fill: parent

                Loader {
                    id: delegateImg
                    objectName: "delegateImg"
                    readonly property string imageSource: mainItem.plainModel && row.entry && row.entry.img
                                                          ? row.entry.img : ""
                    Layout.preferredWidth: visible ? Utils.getSizeWithScreenRatio(20) : 0
                    Layout.fillHeight: true
                    Layout.leftMargin: Utils.getSizeWithScreenRatio(10)
                    active: imageSource.length > 0
                    visible: active
                    sourceComponent: EffectImage {
                        imageWidth: Utils.getSizeWithScreenRatio(20)
                        fillMode: Image.PreserveAspectFit
                        imageSource: delegateImg.imageSource
                    }
                }
                Text {
                    id: flagItem
                    objectName: "flagItem"
                    Layout.preferredWidth: implicitWidth
                    Layout.leftMargin: delegateImg.visible ? 0 : Utils.getSizeWithScreenRatio(5)
                    Layout.alignment: Qt.AlignCenter
                    visible: mainItem.flagRole.length > 0
                    text: visible && row.entry ? row.entry[mainItem.flagRole] || "" : ""
                    font.family: DefaultStyle.flagFont
                    font.pixelSize: mainItem.pixelSize
                    font.weight: mainItem.weight
                }
                Text {
                    objectName: "rowText"
                    Layout.fillWidth: true
                    Layout.leftMargin: delegateImg.visible ? 0
                                     : flagItem.visible ? Utils.getSizeWithScreenRatio(5)
                                     : Utils.getSizeWithScreenRatio(25)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(20)
                    Layout.alignment: Qt.AlignVCenter
                    text: row.displayValueText
                    color: mainItem.textColor
                    maximumLineCount: 1
                    elide: Quick.Text.ElideRight
                    wrapMode: Quick.Text.WrapAnywhere
                    font.family: DefaultStyle.defaultFont
                    font.pixelSize: Utils.getSizeWithScreenRatio(15)
                    font.weight: Font.Normal
                }
                Loader {
                    objectName: "checkImage"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(20)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(20)
                    Layout.rightMargin: Utils.getSizeWithScreenRatio(16)
                    active: mainItem.showSelectedCheck
                    visible: active
                    opacity: row.isCurrent ? 1 : 0
                    sourceComponent: EffectImage {
                        imageSource: AppIcons.check
                        colorizationColor: mainItem.textColor
                    }
                }
            }

            MouseArea {
                id: mouseArea
                objectName: "rowMouseArea"
                anchors.fill: parent
                hoverEnabled: true
                onClicked: mainItem.chooseRow(row.index)
                Rectangle {
                    anchors.fill: parent
                    color: DefaultStyle.main2_500_main
                    opacity: 0.1
                    radius: Utils.getSizeWithScreenRatio(15)
                    visible: mouseArea.containsMouse
                }
            }
        }
    }
    // qmllint enable unqualified

    // The pill behind the field, and its shadow.
    component FieldBackground: Item {
        id: fieldBackground

        property color fill
        property color borderColor
        property real borderWidth
        property bool shadowEnabled

        objectName: "fieldBackground"

        Rectangle {
            id: buttonBackground
            objectName: "buttonBackground"
            anchors.fill: parent
            radius: Math.round(height / 2)
            color: fieldBackground.fill
            border.color: fieldBackground.borderColor
            border.width: fieldBackground.borderWidth
        }
        DropShadowEffect {
            anchors.fill: buttonBackground
            source: buttonBackground
            enabled: fieldBackground.shadowEnabled
            visible: fieldBackground.shadowEnabled
            shadowColor: DefaultStyle.grey_1000
            blur: 0.5
            shadowOpacity: fieldBackground.shadowEnabled ? 0.1 : 0.0
        }
    }
}
