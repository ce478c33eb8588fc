pragma ComponentBehavior: Bound
import QtQuick
import QtQuick as Quick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The conference layout choice of the call window: grid, active speaker or audio only. A click only asks for a
// layout; the mark follows the layout the call reports, so a change the call does not take leaves it in place.
FocusScope {
    id: mainItem

    property var call
    property int conferenceLayout: call ? call.core.conferenceVideoLayout : VorlaneEnums.ConferenceLayout.Grid

    signal changeLayoutRequested(int index)

    implicitWidth: pane.implicitWidth + pane.anchors.leftMargin + pane.anchors.rightMargin
    implicitHeight: pane.implicitHeight

    RoundedPane {
        id: pane
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Utils.getSizeWithScreenRatio(16)
        anchors.rightMargin: Utils.getSizeWithScreenRatio(16)

        // Assigned by reference: an id inside the object bound to `contentItem` would make that deferred
        // assignment immediate.
        contentItem: layoutChoices
        readonly property ColumnLayout layoutChoices: ColumnLayout {
            spacing: 0

            Repeater {
                model: [
                    //: "Grid"
                    { text: qsTr("conference_layout_grid"), icon: AppIcons.layout,
                      layout: VorlaneEnums.ConferenceLayout.Grid },
                    //: "Active speaker"
                    { text: qsTr("conference_layout_active_speaker"), icon: AppIcons.pip,
                      layout: VorlaneEnums.ConferenceLayout.ActiveSpeaker },
                    //: "Audio only"
                    { text: qsTr("conference_layout_audio_only"), icon: AppIcons.waveform,
                      layout: VorlaneEnums.ConferenceLayout.AudioOnly }
                ]

                RadioButton {
                    id: radiobutton

                    required property var modelData
                    required property int index

                    objectName: "layoutRow" + index
                    Layout.fillWidth: true
                    enabled: !!mainItem.call && !mainItem.call.core.paused
                    checkable: false
                    checked: mainItem.conferenceLayout === modelData.layout
                    color: DefaultStyle.main1_500_main
                    indicatorSize: Utils.getSizeWithScreenRatio(20)
                    spacing: Utils.getSizeWithScreenRatio(8)
                    // The indicator sits at the start edge; the content keeps clear of it.
                    leftPadding: mirrored ? 0 : indicator.width + spacing
                    rightPadding: mirrored ? indicator.width + spacing : 0
                    text: modelData.text
                    onClicked: mainItem.changeLayoutRequested(index)

                    contentItem: RowLayout {
                        spacing: Utils.getSizeWithScreenRatio(5)

                        EffectImage {
                            Layout.preferredWidth: Utils.getSizeWithScreenRatio(32)
                            Layout.preferredHeight: Utils.getSizeWithScreenRatio(32)
                            imageSource: radiobutton.modelData.icon
                            colorizationColor: DefaultStyle.main2_500_main
                        }
                        Text {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignVCenter
                            text: radiobutton.modelData.text
                            color: DefaultStyle.main2_500_main
                            font.pixelSize: Utils.getSizeWithScreenRatio(14)
                            verticalAlignment: Quick.Text.AlignVCenter
                            maximumLineCount: 1
                        }
                    }
                }
            }
        }
    }
}
