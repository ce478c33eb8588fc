pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import ConstantsCpp
import UtilsCpp
import Vorlane
import VorlaneScripts

// The frame of the welcome and account-assistant pages: the About button and dialog at the top, a title row and a
// centre area that the pages fill, and the picture along the bottom. Its margins follow the window's size.
Rectangle {
    id: mainItem

    property alias titleContent: titleLayout.data
    property alias centerContent: centerItem.data
    readonly property alias aboutPopup: aboutPopup
    readonly property string productName: ConstantsCpp.ApplicationName

    // The window's size against its minimum and the default size: 0 at the minimum, 1 at the default.
    property var frameWindow: Window.window
    readonly property real heightFactor: factor(frameWindow ? frameWindow.height : DefaultStyle.defaultHeight,
                                                frameWindow ? frameWindow.minimumHeight : 0, DefaultStyle.defaultHeight)
    readonly property real widthFactor: factor(frameWindow ? frameWindow.width : DefaultStyle.defaultWidth,
                                               frameWindow ? frameWindow.minimumWidth : 0, DefaultStyle.defaultWidth)
    readonly property real aboutTopMargin: margin(25, 5, heightFactor)
    readonly property real aboutRightMargin: margin(42, 5, widthFactor)
    readonly property real titleTopMargin: margin(40, 10, heightFactor)
    readonly property real centerTopMargin: margin(70, 15, heightFactor)

    // 1 - (default - size) / (default - minimum): linear, without an upper bound.
    function factor(size, minimum, nominal) {
        return nominal > minimum ? 1 - (nominal - size) / (nominal - minimum) : 1
    }

    function margin(nominal, floor, scale) {
        return Math.max(Utils.getSizeWithScreenRatio(floor), Utils.getSizeWithScreenRatio(nominal * scale))
    }

    // A line of the About dialog: an icon, a title and a text that may be an action.
    component AboutLine: RowLayout {
        id: line
        property var imageSource
        property string title
        property string text
        property bool enableMouseArea: false
        signal contentClicked()
        spacing: Utils.getSizeWithScreenRatio(20)

        EffectImage {
            Layout.preferredWidth: Utils.getSizeWithScreenRatio(32)
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(32)
            imageSource: line.imageSource
            colorizationColor: DefaultStyle.main1_500_main
        }
        ColumnLayout {
            spacing: 0
            Text {
                objectName: "aboutLineTitle"
                Layout.fillWidth: true
                text: line.title
                color: DefaultStyle.main2_600
                font.pixelSize: Typography.b2.pixelSize
                font.weight: Typography.b2.weight
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                id: lineText
                objectName: "aboutLineText"
                Layout.fillWidth: true
                text: line.text
                color: DefaultStyle.main2_500_main
                font.pixelSize: Utils.getSizeWithScreenRatio(14)
                horizontalAlignment: Text.AlignLeft
                activeFocusOnTab: line.enableMouseArea
                Keys.onPressed: event => {
                    if (line.enableMouseArea && (event.key === Qt.Key_Space || event.key === Qt.Key_Enter
                                                 || event.key === Qt.Key_Return)) {
                        line.contentClicked()
                        event.accepted = true
                    }
                }
                MouseArea {
                    objectName: "aboutLineArea"
                    anchors.fill: parent
                    enabled: line.enableMouseArea
                    cursorShape: line.enableMouseArea ? Qt.PointingHandCursor : Qt.ArrowCursor
                    onClicked: line.contentClicked()
                }
            }
        }
    }

    color: DefaultStyle.grey_0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "aboutRow"
            Layout.fillWidth: true
            Layout.topMargin: mainItem.aboutTopMargin
            Layout.rightMargin: mainItem.aboutRightMargin
            Item {
                Layout.fillWidth: true
            }
            BigButton {
                objectName: "aboutButton"
                Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
                style: ButtonStyle.noBackground
                icon.source: AppIcons.info
                //: "About %1"
                text: qsTr("help_about_title").arg(mainItem.productName)
                textSize: Typography.p1.pixelSize
                textWeight: Typography.p1.weight
                textColor: DefaultStyle.main2_500_main
                onClicked: aboutPopup.open()
            }
        }
        RowLayout {
            id: titleLayout
            objectName: "titleRow"
            Layout.fillWidth: true
            Layout.topMargin: mainItem.titleTopMargin
            spacing: 0
        }
        Item {
            id: centerItem
            objectName: "centerArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignBottom
            Layout.topMargin: mainItem.centerTopMargin
        }
        Image {
            objectName: "bottomPicture"
            Layout.fillWidth: true
            Layout.preferredHeight: Utils.getSizeWithScreenRatio(108)
            source: AppIcons.crestavel
            fillMode: Image.Stretch
        }
    }

    Dialog {
        id: aboutPopup
        objectName: "aboutPopup"
        parent: mainItem
        width: Utils.getSizeWithScreenRatio(637)
        bottomPadding: Utils.getSizeWithScreenRatio(10)
        title: qsTr("help_about_title").arg(mainItem.productName)
        content: RowLayout {
            ColumnLayout {
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                spacing: Utils.getSizeWithScreenRatio(17)
                AboutLine {
                    objectName: "privacyLine"
                    imageSource: AppIcons.detective
                    //: "Privacy Policy"
                    title: qsTr("help_about_privacy_policy_title")
                    //: "Visit our privacy policy"
                    text: qsTr("help_about_privacy_policy_link")
                    enableMouseArea: true
                    onContentClicked: {
                        if (ConstantsCpp.PrivatePolicyUrl.length > 0)
                            UtilsCpp.activateLink(ConstantsCpp.PrivatePolicyUrl)
                    }
                }
                AboutLine {
                    objectName: "versionLine"
                    imageSource: AppIcons.info
                    //: "Version"
                    title: qsTr("help_about_version_title")
                    text: Qt.application.version
                }
                AboutLine {
                    objectName: "licenceLine"
                    imageSource: AppIcons.checkSquareOffset
                    //: "Licence"
                    title: qsTr("help_about_licence_title")
                    text: ConstantsCpp.ApplicationLicence
                }
                AboutLine {
                    objectName: "copyrightLine"
                    imageSource: AppIcons.copyright
                    //: "Copyright"
                    title: qsTr("help_about_copyright_title")
                    text: ConstantsCpp.ApplicationVendor
                }
                Item {
                    Layout.preferredHeight: Utils.getSizeWithScreenRatio(10)
                }
            }
            MediumButton {
                objectName: "aboutCloseButton"
                Layout.alignment: Qt.AlignBottom | Qt.AlignRight
                style: ButtonStyle.main
                //: "Close"
                text: qsTr("close")
                onClicked: aboutPopup.close()
            }
        }
        buttons: [
            Item {}
        ]
    }
}
