pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic as Basic

// The menu of the social and live-chat composers' Edit button: one "Remove <name>" per file of the draft.
Basic.Menu {
    id: draftFilesMenu

    required property var service
    // The draft's files, each {fileName, file}.
    property var files: []

    Instantiator {
        model: Array.from(draftFilesMenu.files)
        delegate: Basic.MenuItem {
            required property var modelData
            required property int index

            text: {
                const name = String(modelData.fileName ?? "")
                if (name.length > 0)
                    return "Remove " + name
                const file = String(modelData.file ?? "")
                return "Remove " + file.substring(file.lastIndexOf("/") + 1)
            }
            onTriggered: draftFilesMenu.service.removeFileAt(index)
        }
        onObjectAdded: (index, object) => draftFilesMenu.insertItem(index, object)
        onObjectRemoved: (index, object) => draftFilesMenu.removeItem(object)
    }
}
