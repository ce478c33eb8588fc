pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The choice of a security mode, end-to-end encryption or interoperable; Continue reports the chosen index. Nothing
// stores or applies the choice.
LoginLayout {
    id: mainItem

    signal modeSelected(int index)

    objectName: "securityModePage"

    titleContent: [
        RowLayout {
            Layout.leftMargin: Utils.getSizeWithScreenRatio(119)
            spacing: Utils.getSizeWithScreenRatio(21)
            EffectImage {
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(34)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(34)
                imageSource: AppIcons.profile
                colorizationColor: DefaultStyle.main2_600
            }
            ColumnLayout {
                spacing: Utils.getSizeWithScreenRatio(4)
                Text {
                    //: "Choose your mode"
                    text: qsTr("manage_account_choose_mode_title")
                    color: DefaultStyle.main2_800
                    font: Typography.h1
                }
                Text {
                    //: "You can change the mode later."
                    text: qsTr("manage_account_choose_mode_message")
                    color: DefaultStyle.main2_700
                    font: Typography.p1
                }
            }
        }
    ]

    centerContent: ColumnLayout {
        anchors.fill: parent
        spacing: Utils.getSizeWithScreenRatio(80)

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: Utils.getSizeWithScreenRatio(70)
            Repeater {
                model: [{
                    //: "End to end encryption"
                    title: qsTr("manage_account_e2e_encrypted_mode_default_title"),
                    //: "This mode guarantees the confidentiality of all your communications. Our end-to-end encryption technology ensures maximum security for all your communications."
                    text: qsTr("manage_account_e2e_encrypted_mode_default_summary"),
                    image: AppIcons.chiffrement,
                    color: DefaultStyle.info_500_main
                }, {
                    //: "Interoperable"
                    title: qsTr("manage_account_e2e_encrypted_mode_interoperable_title"),
                    //: "This mode allows you to benefit from all the features of Tolvar, while remaining interoperable with any other SIP service."
                    text: qsTr("manage_account_e2e_encrypted_mode_interoperable_summary"),
                    image: AppIcons.interoperable,
                    color: DefaultStyle.main1_500_main
                }]
                delegate: SecurityRadioButton {
                    required property var modelData
                    required property int index
                    objectName: "modeCard" + index
                    title: modelData.title
                    contentText: modelData.text
                    imgUrl: modelData.image
                    color: modelData.color
                    checked: index === 0
                    onCheckedChanged: {
                        if (checked)
                            continueButton.selectedIndex = index
                    }
                }
            }
        }
        BigButton {
            id: continueButton
            objectName: "continueButton"
            property int selectedIndex: 0
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(360)
            style: ButtonStyle.main
            //: "Continue"
            text: qsTr("dialog_continue")
            onClicked: mainItem.modeSelected(selectedIndex)
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
