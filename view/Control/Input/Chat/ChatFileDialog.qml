import QtQuick
import QtQuick.Dialogs

// The composer's file picker, loaded from its file on the first attach so that the dialogs module and its
// implementation are loaded only then.
FileDialog {
    objectName: "fileDialog"
    fileMode: FileDialog.OpenFiles
}
