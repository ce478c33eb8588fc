import QtQuick
import QtQuick as Quick
import QtQuick.Dialogs
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The ringtone of incoming calls: a catalogue ringtone or an own WAV / MKV file, imported by the settings object as
// a pending change, with a preview on the call output device.
ColumnLayout {
    id: root

    required property var settings
    property string errorText
    property bool fileAdded: false
    property bool playerReady: false
    property bool previewPending: false
    readonly property bool playing: player.core.playbackState === VorlaneEnums.PlaybackState.PlayingState
    readonly property string filename: settings && settings.ringtoneName ? settings.ringtoneName : ""
    readonly property var presets: settings ? settings.ringtonePresets : []
    readonly property bool hasRingtone: !!settings && !!settings.ringtonePath
    // Without any sound output no player can be built: that is no fault of the ringtone, and the devices say so.
    readonly property bool hasOutput: !!settings && (settings.playbackDevices ?? []).length > 0
    property bool previewAsked: false
    // The player reported that it cannot play the current ringtone.
    property bool playerFailed: false

    readonly property string previewErrorText:
        qsTr("Unable to preview this audio. Check your speakers or choose another WAV or MKV file.")

    function stopPreview() {
        // A start still on its way is not seen as playing yet: the forced stop reaches it anyway.
        const pending = previewPending
        previewPending = false
        player.core.lStop(pending)
    }

    function selectedPresetIndex() {
        const list = presets || []
        for (let i = 0; i < list.length; ++i)
            if (list[i].selected)
                return i
        return -1
    }

    // The import of a chosen file; the dialog hands its choice here.
    function importChosenFile(url) {
        errorText = settings.importRingtone(url)
        fileAdded = errorText.length === 0
    }

    function togglePreview() {
        if (playing || previewPending) {
            stopPreview()
            return
        }
        errorText = ""
        previewPending = true
        previewAsked = true
        player.core.lRestart()
    }

    function chooseFile() {
        stopPreview()
        errorText = ""
        chooser.open()
    }

    spacing: Utils.getSizeWithScreenRatio(10)

    onVisibleChanged: {
        if (!visible)
            stopPreview()
    }
    Component.onDestruction: stopPreview()

    SoundPlayerGui {
        id: player
        objectName: "ringtonePlayer"
        source: root.settings ? root.settings.ringtonePath : ""
        onSourceChanged: {
            root.playerReady = false
            root.playerFailed = false
            root.previewPending = false
            root.errorText = ""
        }
        onErrorChanged: {
            root.previewPending = false
            root.playerFailed = true
            if (root.hasOutput || root.previewAsked)
                root.errorText = root.previewErrorText
        }
        onEofReached: root.previewPending = false
    }
    Connections {
        target: player.core
        function onModelRebuilt() {
            root.playerReady = true
        }
        function onPlaybackStateChanged() {
            root.previewPending = false
        }
    }
    Connections {
        target: root.settings
        function onIsSavedChanged() {
            if (root.settings.isSaved)
                root.fileAdded = false
        }
    }
    FileDialog {
        id: chooser
        objectName: "ringtoneChooser"
        title: qsTr("Choose ringtone audio")
        currentFolder: root.settings ? root.settings.ringtoneFolder : ""
        fileMode: FileDialog.OpenFile
        nameFilters: [qsTr("Audio files (*.wav *.mkv)"), qsTr("WAV audio (*.wav)"), qsTr("MKV audio (*.mkv)")]
        // The module's type description lacks the options' type.
        options: FileDialog.ReadOnly // qmllint disable type property
        acceptLabel: qsTr("Choose audio")
        onAccepted: root.importChosenFile(selectedFile)
    }

    Text {
        Layout.fillWidth: true
        text: qsTr("Ringtone")
        font: Typography.p2l
        color: BusinessPalette.navy_804
    }
    Rectangle {
        objectName: "ringtoneCard"
        Layout.fillWidth: true
        implicitHeight: content.implicitHeight + Utils.getSizeWithScreenRatio(32)
        color: BusinessPalette.slate_27
        border.color: BusinessPalette.slate_96
        border.width: 1
        radius: Utils.getSizeWithScreenRatio(12)

        GridLayout {
            id: content
            objectName: "ringtoneContent"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Utils.getSizeWithScreenRatio(16)
            columns: width >= Utils.getSizeWithScreenRatio(580) ? 2 : 1
            columnSpacing: Utils.getSizeWithScreenRatio(20)
            rowSpacing: Utils.getSizeWithScreenRatio(16)

            RowLayout {
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(12)

                Rectangle {
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(44)
                    Layout.preferredHeight: Layout.preferredWidth
                    Layout.alignment: Qt.AlignTop
                    radius: Utils.getSizeWithScreenRatio(10)
                    color: BusinessPalette.slate_65

                    EffectImage {
                        anchors.centerIn: parent
                        width: Utils.getSizeWithScreenRatio(24)
                        height: Utils.getSizeWithScreenRatio(24)
                        imageSource: AppIcons.musicNotes
                        imageWidth: Utils.getSizeWithScreenRatio(24)
                        imageHeight: Utils.getSizeWithScreenRatio(24)
                        colorizationColor: BusinessPalette.indigo_482
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Utils.getSizeWithScreenRatio(6)

                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Current ringtone")
                        font: Typography.p1s
                        color: BusinessPalette.navy_804
                    }
                    ComboBox {
                        id: presetPicker
                        objectName: "presetPicker"
                        Layout.fillWidth: true
                        Layout.minimumWidth: Utils.getSizeWithScreenRatio(200)
                        Layout.preferredHeight: Utils.getSizeWithScreenRatio(44)
                        model: root.presets
                        textRole: "name"
                        valueRole: "source"
                        currentIndex: root.selectedPresetIndex()
                        accessibleLabel: qsTr("Current ringtone")
                        showSelectedCheck: true
                        maximumPopupHeight: Utils.getSizeWithScreenRatio(308)
                        color: "white"
                        textColor: BusinessPalette.navy_804
                        borderColor: BusinessPalette.slate_145
                        oneLine: true
                        shadowEnabled: false

                        // A rebuilt list may keep the index of another entry: the closed box names the one in use.
                        onModelChanged: {
                            const index = root.selectedPresetIndex()
                            selectedValueText = index >= 0 ? root.presets[index].name : ""
                        }
                        onActivated: {
                            root.stopPreview()
                            root.importChosenFile(currentValue)
                            currentIndex = Qt.binding(root.selectedPresetIndex)
                        }
                    }
                    Text {
                        objectName: "ringtoneStatus"
                        Layout.fillWidth: true
                        font: Typography.p1s
                        wrapMode: Quick.Text.WordWrap
                        color: root.playing ? BusinessPalette.indigo_543 : BusinessPalette.slate_527b
                        text: root.playing ? qsTr("Playing preview…")
                                           //: %n is the number of ringtones in the list
                                           : qsTr("%n available ringtones", "", root.presets ? root.presets.length : 0)
                    }
                }
            }
            RowLayout {
                Layout.alignment: (content.columns === 2 ? Qt.AlignRight : Qt.AlignLeft) | Qt.AlignVCenter
                spacing: Utils.getSizeWithScreenRatio(10)

                Button {
                    id: previewButton
                    objectName: "previewButton"
                    readonly property bool stopShown: root.playing || root.previewPending

                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(116)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(42)
                    radius: Utils.getSizeWithScreenRatio(8)
                    textSize: Typography.p1.pixelSize
                    style: ButtonStyle.secondary
                    icon.source: stopShown ? AppIcons.stopFill : AppIcons.playFill
                    text: stopShown ? qsTr("Stop") : qsTr("Preview")
                    Accessible.name: stopShown ? qsTr("Stop ringtone preview") : qsTr("Play ringtone preview")
                    enabled: root.playerReady && root.hasRingtone
                    onClicked: root.togglePreview()
                }
                Button {
                    objectName: "chooseButton"
                    Layout.preferredWidth: Utils.getSizeWithScreenRatio(144)
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(42)
                    radius: Utils.getSizeWithScreenRatio(8)
                    textSize: Typography.p1.pixelSize
                    style: ButtonStyle.main
                    icon.source: AppIcons.filePlus
                    text: qsTr("Choose audio")
                    Accessible.name: qsTr("Choose ringtone audio file")
                    onClicked: root.chooseFile()
                }
            }
        }
    }
    Text {
        objectName: "ringtoneNote"
        Layout.fillWidth: true
        textFormat: Quick.Text.PlainText
        font: Typography.p1s
        wrapMode: Quick.Text.WordWrap
        color: root.errorText.length > 0 ? BusinessPalette.red_600 : BusinessPalette.slate_527b
        text: root.errorText.length > 0 ? root.errorText
            : root.fileAdded ? qsTr("Ringtone selected. Select Save to use it for incoming calls.")
            : qsTr("Pick a ringtone or choose your own WAV / MKV file (up to 20 MB). Preview, then Save.")
    }
}
