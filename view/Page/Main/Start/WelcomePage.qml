pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// The first greeting: three slides about the application, with Skip, Next and Start leading on to sign-in.
LoginLayout {
    id: mainItem

    readonly property alias carousel: carousel
    readonly property bool lastSlide: carousel.currentIndex === slides.count - 1
    readonly property var slideData: [
        { title: mainItem.productName,
            //: "A <b>secured</b>,<br> <b>open source</b> and <b>French</b> communication application."
            text: qsTr("welcome_page_1_message"), picture: AppIcons.welcomeVorlaneLogo },
        //: "Secured", "Your communications are secure thanks to <br><b>End-to-end encryption</b>."
        { title: qsTr("welcome_page_2_title"), text: qsTr("welcome_page_2_message"), picture: AppIcons.welcomeLock },
        //: "Open Source", "An open source application and a <b>free service</b> <br>since <b>2001</b>"
        { title: qsTr("welcome_page_3_title"), text: qsTr("welcome_page_3_message"),
            picture: AppIcons.welcomeOpenSource }
    ]

    signal startButtonPressed()

    titleContent: [
        Text {
            objectName: "welcomeTitle"
            Layout.leftMargin: Utils.getSizeWithScreenRatio(132)
            Layout.alignment: Qt.AlignVCenter
            //: "Welcome"
            text: qsTr("welcome_page_title")
            color: DefaultStyle.main2_800
            font.pixelSize: Utils.getSizeWithScreenRatio(96)
            font.weight: Typography.h4.weight
            transform: Scale {
                yScale: 1.1
            }
        },
        Text {
            objectName: "welcomeSubtitle"
            Layout.alignment: Qt.AlignBottom
            Layout.leftMargin: Utils.getSizeWithScreenRatio(29)
            Layout.bottomMargin: Utils.getSizeWithScreenRatio(19)
            //: "on %1"
            text: qsTr("welcome_page_subtitle").arg(mainItem.productName)
            color: DefaultStyle.main2_800
            font.pixelSize: Typography.h1.pixelSize
            font.weight: Typography.h1.weight
            transform: Scale {
                yScale: 1.1
            }
        },
        Item {
            Layout.fillWidth: true
        },
        SmallButton {
            objectName: "skipButton"
            Layout.rightMargin: Utils.getSizeWithScreenRatio(50)
            Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
            visible: !mainItem.lastSlide
            flat: true
            style: ButtonStyle.noBackground
            underline: true
            //: "Skip"
            text: qsTr("welcome_carousel_skip")
            onClicked: {
                console.debug("[WelcomePage] User: Click skip")
                mainItem.startButtonPressed()
            }
        }
    ]

    centerContent: ColumnLayout {
        anchors.top: parent ? parent.top : undefined
        anchors.left: parent ? parent.left : undefined
        anchors.leftMargin: Utils.getSizeWithScreenRatio(308)
        anchors.topMargin: Utils.getSizeWithScreenRatio(166)
        spacing: Utils.getSizeWithScreenRatio(76)

        RowLayout {
            spacing: Utils.getSizeWithScreenRatio(76)
            Image {
                objectName: "slidePicture"
                Layout.preferredWidth: Utils.getSizeWithScreenRatio(153)
                Layout.preferredHeight: Utils.getSizeWithScreenRatio(156)
                fillMode: Image.PreserveAspectFit
                source: mainItem.slideData[carousel.currentIndex].picture
            }
            Carousel {
                id: carousel
                objectName: "welcomeCarousel"
                Layout.leftMargin: Utils.getSizeWithScreenRatio(76)
                itemsCount: slides.count
                itemsList: Repeater {
                    id: slides
                    model: mainItem.slideData
                    ColumnLayout {
                        id: slide
                        required property var modelData
                        spacing: Utils.getSizeWithScreenRatio(10)
                        Text {
                            text: slide.modelData.title
                            textFormat: Text.RichText
                            font.pixelSize: Typography.h2.pixelSize
                            font.weight: Typography.h2.weight
                        }
                        Text {
                            Layout.maximumWidth: Utils.getSizeWithScreenRatio(361)
                            text: slide.modelData.text
                            textFormat: Text.RichText
                            wrapMode: Text.WordWrap
                            font.pixelSize: Typography.p1.pixelSize
                            font.weight: Typography.p1.weight
                        }
                    }
                }
            }
        }
        BigButton {
            objectName: "nextButton"
            Layout.leftMargin: Utils.getSizeWithScreenRatio(509)
            style: ButtonStyle.main
            //: "Next", "Start"
            text: mainItem.lastSlide ? qsTr("start") : qsTr("next")
            onClicked: {
                if (mainItem.lastSlide)
                    mainItem.startButtonPressed()
                else
                    carousel.goToSlide(carousel.currentIndex + 1)
            }
        }
    }
}
