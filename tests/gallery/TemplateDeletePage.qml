import QtQuick
import Vorlane

// Gallery page of the templates library's delete confirmation over the form of an existing template.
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
        function saveTemplate() {}
        function deleteTemplate() {}
    }

    TolvarTemplatesDialog {
        id: dialog
        service: standIn
    }

    function named(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = named(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    Component.onCompleted: {
        dialog.openLibrary()
        dialog.requestEdit("12")
        named(dialog.contentItem, "tolvarTemplateDelete").clicked()
    }
}
