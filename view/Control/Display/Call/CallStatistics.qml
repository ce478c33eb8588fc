import QtQuick
import QtQuick as Quick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The media statistics of a call: the audio lines always, the video lines while video flows either way. Every
// line is a text the call rebuilds at each statistics report.
ColumnLayout {
    id: mainItem

    property var call
    readonly property var audioStats: call ? call.core.audioStats : null
    readonly property var videoStats: call ? call.core.videoStats : null

    objectName: "statsPanel"
    spacing: Utils.getSizeWithScreenRatio(20)

    component Line: Text {
        Layout.fillWidth: true
        horizontalAlignment: Quick.Text.AlignHCenter
        wrapMode: Quick.Text.Wrap
        font.pixelSize: Utils.getSizeWithScreenRatio(12)
        font.weight: 500
    }
    component Title: Text {
        Layout.alignment: Qt.AlignHCenter
        font.pixelSize: Utils.getSizeWithScreenRatio(12)
        font.weight: Typography.p2.weight
        font.bold: true
    }
    component Pane: RoundedPane {
        Layout.fillWidth: true
        Layout.leftMargin: Utils.getSizeWithScreenRatio(16)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(16)
        leftPadding: Utils.getSizeWithScreenRatio(16)
        rightPadding: Utils.getSizeWithScreenRatio(16)
        topPadding: Utils.getSizeWithScreenRatio(13)
        bottomPadding: Utils.getSizeWithScreenRatio(13)
    }

    Pane {
        objectName: "audioPane"
        Layout.topMargin: Utils.getSizeWithScreenRatio(13)
        contentItem: ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(12)
            Title {
                //: "Audio"
                text: qsTr("call_stats_audio_title")
            }
            ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(8)
                Line {
                    objectName: "audioCodec"
                    text: mainItem.audioStats ? mainItem.audioStats.codec : ""
                }
                Line {
                    objectName: "audioBandwidth"
                    text: mainItem.audioStats ? mainItem.audioStats.bandwidth : ""
                }
                Line {
                    objectName: "audioLossRate"
                    text: mainItem.audioStats ? mainItem.audioStats.lossRate : ""
                }
                Line {
                    objectName: "audioJitterBuffer"
                    text: mainItem.audioStats ? mainItem.audioStats.jitterBufferSize : ""
                }
            }
        }
    }
    Pane {
        objectName: "videoPane"
        visible: !!mainItem.call && (mainItem.call.core.localVideoEnabled || mainItem.call.core.remoteVideoEnabled)
        contentItem: ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(12)
            Title {
                //: "Video"
                text: qsTr("call_stats_video_title")
            }
            ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(8)
                Line {
                    objectName: "videoCodec"
                    text: mainItem.videoStats ? mainItem.videoStats.codec : ""
                }
                Line {
                    objectName: "videoBandwidth"
                    text: mainItem.videoStats ? mainItem.videoStats.bandwidth : ""
                }
                Line {
                    objectName: "videoLossRate"
                    text: mainItem.videoStats ? mainItem.videoStats.lossRate : ""
                }
                Line {
                    objectName: "videoResolution"
                    text: mainItem.videoStats ? mainItem.videoStats.resolution : ""
                }
                Line {
                    objectName: "videoFps"
                    text: mainItem.videoStats ? mainItem.videoStats.fps : ""
                }
            }
        }
    }
    Item {
        Layout.fillHeight: true
    }
}
