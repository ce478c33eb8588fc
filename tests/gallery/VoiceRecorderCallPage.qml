import QtQuick
import Vorlane

// Gallery page of the voice recorder during a phone call, over a stand-in service.
Item {
    id: page

    implicitWidth: 620
    implicitHeight: 520

    QtObject {
        id: standIn

        property QtObject supervisor: QtObject {
            property bool callActive: true
        }

        function voiceRecordingFile() { return "" }
        function attachmentInfo() { return ({}) }
        function discardVoiceRecording() {}
    }

    TolvarVoiceRecorder {
        id: recorder
        service: standIn
    }

    Component.onCompleted: recorder.open()
}
