import QtQuick
import Vorlane

// Gallery page of the templates library's form: an existing template whose save met a change on another device.
Item {
    id: page

    implicitWidth: 820
    implicitHeight: 760

    QtObject {
        id: standIn

        property var messageTemplates: []
        property bool templatesLoading: false
        property bool templateBusy: false
        property bool templateHasMore: false
        property bool templatesCanCreate: true
        property bool templatesCanUpdate: true
        property bool templatesCanDelete: true
        property string templateError: ""
        property string lineIdentity: "sip:ada@example.com"
        property string currentUserId: "7"

        signal templateLoaded(var value)
        signal templateSaved(var value)
        signal templateDeleted(string id)

        function refreshTemplates() {}
        function moreTemplates() {}
        function loadTemplate(id) {
            templateLoaded({id: id, revision: "4", title: "Rückruf nach verpasstem Anruf (Kundenservice, Werktage)",
                            content: "Guten Tag,\n\nwir haben Ihren Anruf leider verpasst. Wir rufen Sie am nächsten "
                                     + "Werktag zwischen 9 und 17 Uhr zurück.\n\nFreundliche Grüße\nIhr Kundenservice"})
        }
        function saveTemplate() {
            templateError = "This template changed on another device. Refresh it and try again."
        }
        function deleteTemplate() {}
    }

    TolvarTemplatesDialog {
        id: dialog
        service: standIn
    }

    Component.onCompleted: {
        dialog.openLibrary()
        dialog.requestEdit("12")
        dialog.saveTemplate()
        // The keyboard walk starts in the header, before its first button.
        dialog.header.forceActiveFocus()
    }
}
