import QtQuick
import QtQuick as Quick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// How the media of the call are protected: the encryption in use and, for ZRTP, the negotiated algorithms, with a
// button that asks for the code validation of a ZRTP call outside conferences. Shows what the call reports.
ColumnLayout {
    id: mainItem

    property var call
    readonly property bool isZrtp: !!call && call.core.encryption === VorlaneEnums.MediaEncryption.Zrtp

    signal encryptionValidationRequested

    component Line: Text {
        Layout.fillWidth: true
        horizontalAlignment: Quick.Text.AlignHCenter
        font.pixelSize: Utils.getSizeWithScreenRatio(12)
        font.weight: Utils.getSizeWithScreenRatio(500)
    }

    RoundedPane {
        Layout.fillWidth: true
        leftPadding: Utils.getSizeWithScreenRatio(16)
        rightPadding: Utils.getSizeWithScreenRatio(16)
        topPadding: Utils.getSizeWithScreenRatio(13)
        bottomPadding: Utils.getSizeWithScreenRatio(13)

        contentItem: ColumnLayout {
            spacing: Utils.getSizeWithScreenRatio(12)

            Line {
                objectName: "encryptionTitle"
                //: "Encryption :"
                text: qsTr("call_stats_media_encryption_title")
                font.weight: Typography.p2.weight
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                spacing: Utils.getSizeWithScreenRatio(7)

                Line {
                    objectName: "encryptionLine"
                    //: "Media encryption : %1", the encryption's name
                    text: qsTr("call_stats_media_encryption").arg(mainItem.call ? mainItem.call.core.encryptionString
                                                                                 : "")
                }
                ColumnLayout {
                    objectName: "zrtpBlock"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.fillWidth: true
                    visible: mainItem.isZrtp

                    Line {
                        objectName: "zrtpCipher"
                        //: "Encryption algorithm : %1"
                        text: qsTr("call_stats_zrtp_cipher_algo").arg(mainItem.call ? mainItem.call.core.zrtpStats.cipherAlgo
                                                                                     : "")
                    }
                    Line {
                        objectName: "zrtpKeyAgreement"
                        //: "Key agreement algorithm: %1"
                        text: qsTr("call_stats_zrtp_key_agreement_algo").arg(
                                  mainItem.call ? mainItem.call.core.zrtpStats.keyAgreementAlgo : "")
                    }
                    Line {
                        objectName: "zrtpHash"
                        //: "Hash algorithm : %1"
                        text: qsTr("call_stats_zrtp_hash_algo").arg(mainItem.call ? mainItem.call.core.zrtpStats.hashAlgo
                                                                                   : "")
                    }
                    Line {
                        objectName: "zrtpAuthTag"
                        //: "Authentication algorithm : %1"
                        text: qsTr("call_stats_zrtp_auth_tag_algo").arg(
                                  mainItem.call ? mainItem.call.core.zrtpStats.authenticationAlgo : "")
                    }
                    Line {
                        objectName: "zrtpSas"
                        //: "SAS algorithm : %1"
                        text: qsTr("call_stats_zrtp_sas_algo").arg(mainItem.call ? mainItem.call.core.zrtpStats.sasAlgo
                                                                                  : "")
                    }
                }
            }
        }
    }
    Item {
        Layout.fillHeight: true
    }
    Button {
        objectName: "validationButton"
        Layout.fillWidth: true
        Layout.bottomMargin: Utils.getSizeWithScreenRatio(13)
        Layout.leftMargin: Utils.getSizeWithScreenRatio(16)
        Layout.rightMargin: Utils.getSizeWithScreenRatio(16)
        visible: mainItem.isZrtp && !mainItem.call.core.conference
        style: ButtonStyle.main
        //: "Encryption validation"
        text: qsTr("call_zrtp_validation_button_label")
        onClicked: mainItem.encryptionValidationRequested()
    }
}
