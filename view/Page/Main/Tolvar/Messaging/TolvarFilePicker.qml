import QtQuick
import QtQuick.Dialogs

// Chooses files for the draft it was opened for: `targetKey` is the draft key when the picker showed, and a
// choice accepted after the user moved to another conversation is dropped.
FileDialog {
    id: picker

    // The host's current draft key.
    property string draftKey: ""
    property string targetKey: ""

    signal chosen(var files)

    // The accepted choice, passed on only while the draft it was made for is still the open one.
    function take(files) {
        if (draftKey === targetKey)
            chosen(Array.from(files).map(file => String(file)))
    }

    objectName: "tolvarFilePicker"
    title: "Attach files · Up to 5 files, 20 MB each"
    fileMode: FileDialog.OpenFiles
    onVisibleChanged: {
        if (visible)
            targetKey = draftKey
    }
    onAccepted: take(selectedFiles)
}
