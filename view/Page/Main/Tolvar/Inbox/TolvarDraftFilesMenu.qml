pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic
import Vorlane

// The menu of the social and live-chat composers' Edit button: one "Remove <name>" per file of the draft.
Basic.Menu {
    id: draftFilesMenu

    required property var service
    // The draft's files, each {fileName, file}.
    property var files: []
    // Types a file's fields: its name and its address, each as text.
    readonly property TypedRowModel fileFields: TypedRowModel {
        fields: ({fileName: "", file: ""})
    }

    Instantiator {
        model: Array.from(draftFilesMenu.files)
        delegate: Basic.MenuItem {
            required property var modelData
            required property int index

            text: {
                const typed = draftFilesMenu.fileFields.typed(modelData)
                if (typed.fileName.length > 0)
                    return "Remove " + typed.fileName
                return "Remove " + typed.file.substring(typed.file.lastIndexOf("/") + 1)
            }
            onTriggered: draftFilesMenu.service.removeFileAt(index)
        }
        onObjectAdded: (index, object) => draftFilesMenu.insertItem(index, object)
        onObjectRemoved: (index, object) => draftFilesMenu.removeItem(object)
    }
}
