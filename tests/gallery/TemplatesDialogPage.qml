import QtQuick
import Vorlane

// Gallery page of the templates library in list mode over a stand-in service: long and missing titles, a long
// preview, more pages to load.
Item {
    id: page

    implicitWidth: 820
    implicitHeight: 760

    QtObject {
        id: standIn

        property var messageTemplates: [
            {id: 1, title: "Welcome message", preview: "Hello and welcome! Thanks for reaching out, we will answer shortly."},
            {id: 2, title: "Terminvereinbarung für die Wartung Ihrer Telefonanlage im nächsten Quartal",
             preview: "Sehr geehrte Damen und Herren, gerne vereinbaren wir einen Termin für die Wartung Ihrer "
                      + "Telefonanlage. Bitte nennen Sie uns zwei oder drei mögliche Zeitfenster in der nächsten Woche."},
            {id: 3, title: "", preview: "A template without a title"},
            {id: 4, title: "<b>Not bold</b>", preview: ""},
        ]
        property bool templatesLoading: false
        property bool templateBusy: false
        property bool templateHasMore: true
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
        function loadTemplate() {}
        function saveTemplate() {}
        function deleteTemplate() {}
    }

    TolvarTemplatesDialog {
        id: dialog
        service: standIn
    }

    Component.onCompleted: dialog.openLibrary()
}
