import QtQuick
import QtQuick as Quick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Vorlane

// The account's message templates: search, page-wise list, create, edit and delete as the permissions allow, and
// "Use" to hand a template's text to the opener. Everything shown is the business service's; the dialog only acts
// on answers to the one request it made itself while it is open.
Basic.Dialog {
    id: dialog

    // The service whose template members are used.
    property var service: Tolvar
    // "list" or "edit".
    property string mode: "list"
    // "use" or "edit" while a template is fetched for that purpose, with its id.
    property string pendingAction: ""
    property string pendingId: ""
    // "save" or "delete" while that change runs.
    property string pendingMutation: ""
    // The opener's conversation; any change closes the dialog.
    property string contextKey: ""
    // False while the opener's page is hidden: the dialog neither opens nor stays open.
    property bool contextActive: true
    readonly property string accountKey: dialog.asText(service ? service.lineIdentity : "") + ":"
                                         + dialog.asText(service ? service.currentUserId : "")
    property string editId: ""
    property string editRevision: ""
    // Delays the search until 250 ms after the last keystroke.
    readonly property alias searchDelay: searchTimer

    readonly property bool busy: service ? service.templateBusy === true : false
    readonly property bool loading: service ? service.templatesLoading === true : false
    readonly property var templates: service && service.messageTemplates ? service.messageTemplates : []
    readonly property string errorText: service ? dialog.asText(service.templateError) : ""

    signal chosen(string content)

    function asText(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    function openLibrary() {
        if (!contextActive)
            return
        cancelPending()
        mode = "list"
        editId = ""
        editRevision = ""
        searchField.clear()
        open()
        service.refreshTemplates("")
    }

    function beginCreate() {
        if (busy)
            return
        cancelPending()
        editId = ""
        editRevision = ""
        titleField.clear()
        messageArea.clear()
        mode = "edit"
        titleField.forceActiveFocus()
    }

    function requestUse(id) {
        requestDetail(id, "use")
    }

    function requestEdit(id) {
        requestDetail(id, "edit")
    }

    function requestDetail(id, action) {
        if (!visible || !contextActive || busy)
            return
        pendingId = asText(id)
        pendingAction = action
        service.loadTemplate(pendingId)
    }

    function saveTemplate() {
        if (!visible || !contextActive || busy)
            return
        pendingMutation = "save"
        service.saveTemplate(editId, editRevision, titleField.text, messageArea.text)
    }

    function confirmDelete() {
        if (!visible || !contextActive || editId === "" || busy)
            return
        pendingMutation = "delete"
        service.deleteTemplate(editId, editRevision)
    }

    function cancelPending() {
        pendingAction = ""
        pendingId = ""
        pendingMutation = ""
        searchTimer.stop()
    }

    function invalidateContext() {
        cancelPending()
        deleteConfirm.close()
        if (visible)
            close()
        editId = ""
        editRevision = ""
    }

    function leaveForm() {
        cancelPending()
        mode = "list"
    }

    function search() {
        searchTimer.stop()
        service.refreshTemplates(searchField.text)
    }

    objectName: "tolvarTemplatesDialog"
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: parent ? Math.min(720, parent.width - 48) : 720
    height: parent ? Math.min(680, parent.height - 48) : 680
    modal: true
    closePolicy: T.Popup.CloseOnEscape
    padding: 0

    onContextKeyChanged: invalidateContext()
    onAccountKeyChanged: invalidateContext()
    onContextActiveChanged: {
        if (!contextActive)
            invalidateContext()
    }
    onAboutToHide: {
        cancelPending()
        deleteConfirm.close()
    }

    Connections {
        target: dialog.service

        function onTemplateLoaded(value) {
            if (!dialog.visible || !dialog.contextActive || dialog.pendingId === "")
                return
            const template = value || {}
            const id = dialog.asText(template.id)
            if (id !== dialog.pendingId)
                return
            const action = dialog.pendingAction
            dialog.pendingId = ""
            dialog.pendingAction = ""
            if (action === "use") {
                dialog.chosen(dialog.asText(template.content))
                dialog.close()
            } else if (action === "edit") {
                dialog.editId = id
                dialog.editRevision = dialog.asText(template.revision)
                titleField.text = dialog.asText(template.title)
                messageArea.text = dialog.asText(template.content)
                dialog.mode = "edit"
                titleField.forceActiveFocus()
            }
        }

        function onTemplateSaved() {
            if (!dialog.visible || dialog.pendingMutation !== "save")
                return
            dialog.pendingMutation = ""
            dialog.editId = ""
            dialog.editRevision = ""
            dialog.mode = "list"
        }

        function onTemplateDeleted(id) {
            if (!dialog.visible || dialog.pendingMutation !== "delete" || dialog.asText(id) !== dialog.editId)
                return
            dialog.pendingMutation = ""
            dialog.editId = ""
            dialog.editRevision = ""
            dialog.mode = "list"
            deleteConfirm.close()
        }
    }

    Timer {
        id: searchTimer

        interval: 250
        onTriggered: dialog.search()
    }

    component FieldFrame: Rectangle {
        property Item field

        color: "white"
        radius: 9
        border.width: field && field.activeFocus ? 2 : 1
        border.color: field && field.activeFocus ? BusinessPalette.indigo_482 : BusinessPalette.slate_157

        Item {
            objectName: "keyboardFocusFrame"
            anchors.fill: parent
            visible: !!parent.field && parent.field.activeFocus
        }
    }

    component HeaderButton: Basic.ToolButton {
        id: headerButton

        property int glyphSize: 24

        implicitWidth: 40
        implicitHeight: 40
        contentItem: Basic.Label {
            text: headerButton.text
            textFormat: Quick.Text.PlainText
            color: "white"
            font.pixelSize: headerButton.glyphSize
            horizontalAlignment: Quick.Text.AlignHCenter
            verticalAlignment: Quick.Text.AlignVCenter
        }
        background: Rectangle {
            radius: 8
            color: headerButton.hovered ? BusinessPalette.indigo_425 : "transparent"
            border.width: headerButton.activeFocus ? 2 : 0
            border.color: "white"

            Item {
                objectName: "keyboardFocusFrame"
                anchors.fill: parent
                visible: headerButton.activeFocus
            }
        }
    }

    component ErrorLine: Basic.Label {
        Layout.fillWidth: true
        visible: text !== ""
        textFormat: Quick.Text.PlainText
        color: BusinessPalette.red_567
        wrapMode: Quick.Text.Wrap
    }

    background: Rectangle {
        color: BusinessPalette.slate_20
        radius: 14
        border.width: 1
        border.color: BusinessPalette.slate_157
    }

    header: Rectangle {
        implicitHeight: 68
        color: BusinessPalette.indigo_482
        radius: 14

        // Square lower corners: only the top ones are rounded.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 12
            spacing: 8

            HeaderButton {
                objectName: "tolvarTemplateBack"
                visible: dialog.mode === "edit"
                text: "\u2039"
                glyphSize: 30
                Accessible.name: "Back to templates"
                onClicked: dialog.leaveForm()
            }
            Basic.Label {
                objectName: "tolvarTemplateHeading"
                Layout.fillWidth: true
                text: dialog.mode !== "edit" ? "Templates" : dialog.editId !== "" ? "Edit template" : "Create template"
                textFormat: Quick.Text.PlainText
                color: "white"
                font.pixelSize: 20
                font.weight: Font.DemiBold
                elide: Quick.Text.ElideRight
            }
            HeaderButton {
                objectName: "tolvarTemplateClose"
                text: "\u00D7"
                Accessible.name: "Close templates"
                onClicked: dialog.close()
            }
        }
    }

    StackLayout {
        anchors.fill: parent
        anchors.margins: 20
        currentIndex: dialog.mode === "edit" ? 1 : 0

        ColumnLayout {
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Basic.TextField {
                    id: searchField

                    objectName: "tolvarTemplateSearch"
                    Layout.fillWidth: true
                    placeholderText: "Search templates"
                    Accessible.name: "Search templates"
                    selectByMouse: true
                    background: FieldFrame {
                        field: searchField
                    }
                    onTextEdited: searchTimer.restart()
                    onAccepted: dialog.search()
                }
                TolvarActionButton {
                    objectName: "tolvarTemplateCreate"
                    text: "Create template"
                    enabled: dialog.service && dialog.service.templatesCanCreate === true && !dialog.busy
                    onClicked: dialog.beginCreate()
                }
            }
            ErrorLine {
                objectName: "tolvarTemplateListError"
                text: dialog.errorText
            }
            Basic.BusyIndicator {
                objectName: "tolvarTemplateBusy"
                Layout.alignment: Qt.AlignHCenter
                visible: dialog.loading && dialog.templates.length === 0
                running: visible
            }
            Basic.Label {
                objectName: "tolvarTemplateEmpty"
                Layout.fillWidth: true
                Layout.topMargin: 36
                visible: !dialog.loading && dialog.errorText === "" && dialog.templates.length === 0
                text: searchField.text.trim() !== "" ? "No templates match your search."
                                                     : "No templates yet. Create one to reuse in any conversation."
                textFormat: Quick.Text.PlainText
                color: BusinessPalette.slate_527b
                wrapMode: Quick.Text.Wrap
                horizontalAlignment: Quick.Text.AlignHCenter
            }
            ListView {
                id: templateList

                objectName: "tolvarTemplateList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 8
                model: dialog.templates
                boundsBehavior: Flickable.StopAtBounds

                // The rows read the dialog's state and hand their requests over through the list: delegates do not
                // see this file's ids, and the file stays unbound because the confirmation's button box makes its
                // buttons in a context of its own.
                readonly property bool busy: dialog.busy
                readonly property bool loadingUse: dialog.busy && dialog.pendingAction === "use"
                readonly property bool canEdit: !!dialog.service && dialog.service.templatesCanUpdate === true
                signal useRequested(var id)
                signal editRequested(var id)
                onUseRequested: id => dialog.requestUse(id)
                onEditRequested: id => dialog.requestEdit(id)

                delegate: TolvarTemplateRow {
                    id: templateRow
                    readonly property var list: ListView.view
                    busy: !!list && list.busy
                    loadingUse: !!list && list.loadingUse
                    canEdit: !!list && list.canEdit
                    onUseRequested: id => templateRow.list.useRequested(id)
                    onEditRequested: id => templateRow.list.editRequested(id)
                }
            }

            TolvarActionButton {
                primary: false
                objectName: "tolvarTemplateMore"
                Layout.alignment: Qt.AlignHCenter
                visible: dialog.service && dialog.service.templateHasMore === true
                text: dialog.loading ? "Loading\u2026" : "Load more"
                enabled: !dialog.loading
                onClicked: dialog.service.moreTemplates()
            }
        }

        ColumnLayout {
            spacing: 12

            Basic.Label {
                text: "Title"
                textFormat: Quick.Text.PlainText
                color: BusinessPalette.navy_804
                font.weight: Font.DemiBold
            }
            Basic.TextField {
                id: titleField

                objectName: "tolvarTemplateTitle"
                Layout.fillWidth: true
                placeholderText: "Template name"
                Accessible.name: "Title"
                maximumLength: 255
                selectByMouse: true
                enabled: !dialog.busy
                background: FieldFrame {
                    field: titleField
                }
            }
            Basic.Label {
                text: "Message"
                textFormat: Quick.Text.PlainText
                color: BusinessPalette.navy_804
                font.weight: Font.DemiBold
            }
            Basic.ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Basic.TextArea {
                    id: messageArea

                    objectName: "tolvarTemplateContent"
                    placeholderText: "Type your template\u2026"
                    Accessible.name: "Message"
                    // Tab leaves the message for the next control, as in the rest of the form.
                    Keys.onTabPressed: messageArea.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onBacktabPressed: messageArea.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    textFormat: Quick.TextEdit.PlainText
                    wrapMode: Quick.TextEdit.Wrap
                    selectByMouse: true
                    enabled: !dialog.busy
                    background: FieldFrame {
                        field: messageArea
                    }
                }
            }
            Basic.Label {
                objectName: "tolvarTemplateCount"
                Layout.fillWidth: true
                // Characters, not UTF-16 units: a surrogate pair counts once.
                text: messageArea.text.replace(/[\uD800-\uDBFF][\uDC00-\uDFFF]/g, "_").length + " characters"
                textFormat: Quick.Text.PlainText
                color: BusinessPalette.slate_527b
                font.pixelSize: 11
                horizontalAlignment: Quick.Text.AlignRight
            }
            ErrorLine {
                objectName: "tolvarTemplateFormError"
                text: dialog.errorText
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                TolvarActionButton {
                    primary: false
                    objectName: "tolvarTemplateDelete"
                    text: "Delete"
                    visible: dialog.editId !== "" && dialog.service && dialog.service.templatesCanDelete === true
                    enabled: !dialog.busy
                    onClicked: deleteConfirm.open()
                }
                Item {
                    Layout.fillWidth: true
                }
                TolvarActionButton {
                    primary: false
                    objectName: "tolvarTemplateCancel"
                    text: "Cancel"
                    enabled: !dialog.busy
                    onClicked: dialog.leaveForm()
                }
                TolvarActionButton {
                    objectName: "tolvarTemplateSave"
                    text: dialog.busy ? "Saving\u2026" : "Save"
                    enabled: !dialog.busy && titleField.text.trim() !== "" && messageArea.text.trim() !== ""
                    onClicked: dialog.saveTemplate()
                }
            }
        }
    }

    Basic.Dialog {
        id: deleteConfirm

        objectName: "tolvarTemplateDeleteConfirm"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        // The wanted width; the popup may narrow its own geometry to fit the window.
        readonly property real wantedWidth: Math.max(0, Math.min(440, dialog.width - 40))

        width: wantedWidth
        modal: true
        title: "Delete template?"
        standardButtons: Basic.Dialog.Cancel | Basic.Dialog.Ok
        onAccepted: dialog.confirmDelete()
        footer: Basic.DialogButtonBox {
            padding: 18
            delegate: TolvarActionButton {
                // The accept role (0), which this module's type description does not name.
                primary: Basic.DialogButtonBox.buttonRole === 0
            }
        }

        padding: 18
        // The text wraps at the wanted width, not at the geometry it decides: only its height flows back.
        contentHeight: confirmText.implicitHeight

        Basic.Label {
            id: confirmText

            width: Math.max(0, deleteConfirm.wantedWidth - 36)
            text: "This removes the template from your account on every device."
            textFormat: Quick.Text.PlainText
            color: BusinessPalette.navy_804
            wrapMode: Quick.Text.Wrap
        }
    }
}
