import QtQuick
import QtQuick as Quick
import Vorlane
import UtilsCpp
import VorlaneScripts

// The avatar of a row of a long list: the contact's picture or the initials on a disc, the contact's presence badge
// and the verified or unsafe ring, as plain items made at once. It makes no lookup of its own: the row gives the
// contact it found and the name it shows. A picture is drawn round only while there is one.
Item {
    id: mainItem

    property FriendGui contact: null
    property string displayNameVal
    property bool isConference: false
    property bool displayPresence: true

    readonly property var contactCore: contact ? contact.core : null
    // The address whose security level the ring shows, among the contact's devices.
    property string address: contactCore ? contactCore.defaultAddress : ""
    readonly property string pictureSource: contactCore ? contactCore.pictureUri : ""
    // Read through the devices so that it follows their changes.
    readonly property int securityLevel: contactCore && contactCore.devices.length > 0
                                         ? contactCore.getSecurityLevelForAddress(address)
                                         : VorlaneEnums.SecurityLevel.None
    property bool secured: securityLevel === VorlaneEnums.SecurityLevel.EndToEndEncryptedAndVerified
    property bool securityBreach: securityLevel === VorlaneEnums.SecurityLevel.Unsafe
    readonly property string initials: isConference || displayNameVal.startsWith("+")
                                       ? "" : UtilsCpp.getInitials(displayNameVal)

    // A picture: the badge stays at the lower right and the shield at the lower left in both directions.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Rectangle {
        id: disc
        objectName: "avatarDisc"
        anchors.fill: parent
        radius: width / 2
        color: DefaultStyle.main2_200
        visible: mainItem.pictureSource === ""

        // The plain text item: the interface's own measures itself once more.
        Quick.Text {
            objectName: "initialsText"
            anchors.centerIn: parent
            // Names come from outside: the initials stay plain text.
            textFormat: Quick.Text.PlainText
            text: mainItem.initials
            color: DefaultStyle.main2_600
            font.family: DefaultStyle.defaultFont
            font.pixelSize: Math.trunc(disc.height * 36 / 120)
            font.weight: Typography.h4.weight
            font.capitalization: Font.AllUppercase
        }
        Image {
            objectName: "initialsIcon"
            readonly property bool wanted: mainItem.initials === ""
            anchors.centerIn: parent
            width: Math.round(mainItem.width / 2)
            height: width
            sourceSize.width: width
            sourceSize.height: height
            // Loaded only where it shows: most discs have initials.
            source: !wanted ? "" : Utils.tintedIconSource(mainItem.isConference ? AppIcons.videoconference
                                                                                 : AppIcons.profile,
                                                          DefaultStyle.main2_600)
        }
    }
    Image {
        objectName: "picture"
        anchors.fill: parent
        visible: mainItem.pictureSource !== ""
        source: mainItem.pictureSource
        sourceSize.width: width
        sourceSize.height: height
        fillMode: Image.PreserveAspectCrop
        mipmap: true
        layer.enabled: visible
        layer.samplerName: "src"
        layer.effect: RoundEffect {
            edgeSoftness: 0.9
            shadowSoftness: 0.5
            shadowOffset: 0.01
        }
    }
    Rectangle {
        id: ring
        objectName: "securityRing"
        anchors.fill: parent
        visible: mainItem.secured || mainItem.securityBreach
        radius: width / 2
        color: "transparent"
        border.width: Utils.getSizeWithScreenRatio(2)
        border.color: mainItem.secured ? DefaultStyle.info_500_main : DefaultStyle.danger_500_main

        Image {
            objectName: "securityShield"
            width: ring.width / 4.5
            height: width
            x: ring.width / 7
            anchors.bottom: ring.bottom
            sourceSize.width: width
            sourceSize.height: height
            // Loaded only while the ring shows.
            source: !ring.visible ? "" : mainItem.secured ? AppIcons.trusted : AppIcons.notTrusted
        }
    }
    Image {
        objectName: "presenceBadge"
        visible: mainItem.displayPresence && mainItem.contactCore !== null
        width: mainItem.width / 4.5
        height: width
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: mainItem.width / 15
        sourceSize.width: width
        sourceSize.height: height
        smooth: false
        source: visible ? mainItem.contactCore.presenceIcon : ""
    }
}
