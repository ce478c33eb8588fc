import QtQuick
import Vorlane

// Gallery page of the voice recorder with a finished recording under review, over a stand-in service.
Item {
    id: page

    implicitWidth: 620
    implicitHeight: 520

    QtObject {
        id: standIn

        property QtObject supervisor: QtObject {
            property bool callActive: false
        }

        function voiceRecordingFile() { return "" }
        function attachmentInfo() { return ({}) }
        function discardVoiceRecording() {}
    }

    TolvarVoiceRecorder {
        id: recorder
        service: standIn
        onOpened: {
            metadata = {formatText: "WAV \u00B7 48 kHz \u00B7 16-bit \u00B7 mono", sizeText: "1.2 MB", sampleRate: 48000,
                        durationMs: 12500}
            ready = true
        }
    }

    Component.onCompleted: recorder.open()
}
