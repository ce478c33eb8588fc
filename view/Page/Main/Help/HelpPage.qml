pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import QtQuick.Layouts
import ConstantsCpp
import SettingsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// Help: the privacy policy, the version with an update check, the licence, the translation, and the
// troubleshooting layout in the right pane.
AbstractMainPage {
    id: mainItem

    readonly property string licenceNotice: noticeOf(ConstantsCpp.CopyrightRangeDate, ConstantsCpp.ApplicationVendor)
    readonly property string productName: ConstantsCpp.ApplicationName

    signal goBack()

    // The licence notice: "© " when there is a date or a vendor, the dates, then " " and the vendor.
    function noticeOf(dates, vendor) {
        const range = dates || ""
        const maker = vendor || ""
        let notice = range.length > 0 || maker.length > 0 ? "\u00A9 " : ""
        notice += range
        if (maker.length > 0)
            notice += " " + maker
        return notice
    }

    function openAddress(address) {
        rightPanelStackView.clear()
        if (address && address.length > 0)
            UtilsCpp.activateLink(address)
    }

    function openTroubleshooting(title) {
        rightPanelStackView.clear()
        rightPanelStackView.push("qrc:/qt/qml/Vorlane/view/Page/Layout/Settings/DebugSettingsLayout.qml", {
                                     "titleText": title,
                                     "container": rightPanelStackView
                                 })
    }

    objectName: "helpPage"
    showDefaultItem: false

    // A heading of the left panel.
    component Heading: Text {
        Layout.fillWidth: true
        //: "About %1"
        text: qsTr("help_about_title").arg(mainItem.productName)
        font: Typography.h4
        color: DefaultStyle.main2_600
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.WordWrap
    }

    leftPanelContent: ColumnLayout {
        objectName: "helpLeftPanel"
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: Utils.getSizeWithScreenRatio(5)

        RowLayout {
            objectName: "helpHeader"
            Layout.fillWidth: true
            Layout.leftMargin: Utils.getSizeWithScreenRatio(45)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(29)
            spacing: Utils.getSizeWithScreenRatio(8)
            RoundButton {
                objectName: "helpBackButton"
                style: ButtonStyle.noBackground
                icon.source: AppIcons.leftArrow
                icon.width: Utils.getSizeWithScreenRatio(24)
                icon.height: Utils.getSizeWithScreenRatio(24)
                //: "Return"
                Accessible.name: qsTr("return_accessible_name")
                onClicked: mainItem.goBack()
            }
            Text {
                //: "Help"
                text: qsTr("help_title")
                font: Typography.h2
                color: DefaultStyle.main2_700
            }
            Item {
                Layout.fillWidth: true
            }
        }
        Image {
            id: aboutPicture
            objectName: "helpAboutPicture"
            Layout.fillWidth: true
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(100)
            Layout.topMargin: Utils.getSizeWithScreenRatio(41)
            Layout.leftMargin: Utils.getSizeWithScreenRatio(45)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(29)
            fillMode: Image.PreserveAspectFit
            source: SettingsCpp.themeAboutPictureUrl
            visible: String(source).length > 0 && status === Image.Ready
        }
        Heading {
            objectName: "helpAboutHeading"
            Layout.topMargin: Utils.getSizeWithScreenRatio(aboutPicture.visible ? 41 : 24)
            Layout.leftMargin: Utils.getSizeWithScreenRatio(45)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(29)
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(24)
            Layout.leftMargin: Utils.getSizeWithScreenRatio(45)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(29)
            spacing: Utils.getSizeWithScreenRatio(32)

            HelpIconLabelButton {
                objectName: "privacyPolicyEntry"
                Layout.fillWidth: true
                iconSource: AppIcons.detective
                //: "Privacy Policy"
                title: qsTr("help_about_privacy_policy_title")
                //: "What information does %1 collect and use"
                subTitle: qsTr("help_about_privacy_policy_subtitle").arg(mainItem.productName)
                onClicked: mainItem.openAddress(ConstantsCpp.PrivatePolicyUrl)
            }
            RowLayout {
                Layout.fillWidth: true
                HelpIconLabelButton {
                    objectName: "versionEntry"
                    iconSource: AppIcons.info
                    //: "Version"
                    title: qsTr("help_about_version_title")
                    subTitle: AppCpp.shortApplicationVersion
                }
                Item {
                    Layout.fillWidth: true
                }
                MediumButton {
                    objectName: "checkForUpdateButton"
                    Layout.fillWidth: true
                    style: ButtonStyle.tertiary
                    //: "Check for update"
                    text: qsTr("help_check_for_update_button_label")
                    onClicked: AppCpp.checkForUpdate(true)
                }
            }
            HelpIconLabelButton {
                objectName: "licenceEntry"
                Layout.fillWidth: true
                iconSource: AppIcons.license
                //: "GPLv3 licences"
                title: qsTr("help_about_gpl_licence_title")
                subTitle: mainItem.licenceNotice
                onClicked: mainItem.openAddress(ConstantsCpp.LicenceUrl)
            }
            HelpIconLabelButton {
                objectName: "translationEntry"
                Layout.fillWidth: true
                titleLineCount: 2
                iconSource: AppIcons.world
                //: "Contribute to the translation of %1"
                title: qsTr("help_about_contribute_translations_title").arg(mainItem.productName)
                onClicked: mainItem.openAddress(ConstantsCpp.TranslationUrl)
            }
        }
        Heading {
            objectName: "helpTroubleshootingHeading"
            Layout.topMargin: Utils.getSizeWithScreenRatio(32)
            Layout.leftMargin: Utils.getSizeWithScreenRatio(45)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(29)
        }
        HelpIconLabelButton {
            id: troubleshootingEntry
            objectName: "troubleshootingEntry"
            Layout.fillWidth: true
            Layout.topMargin: Utils.getSizeWithScreenRatio(24)
            Layout.leftMargin: Utils.getSizeWithScreenRatio(45)
            Layout.rightMargin: Utils.getSizeWithScreenRatio(29)
            iconSource: AppIcons.debug
            arrowImageVisible: true
            //: "Troubleshooting"
            title: qsTr("help_troubleshooting_title")
            onClicked: mainItem.openTroubleshooting(title)
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
