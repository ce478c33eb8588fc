import QtQuick
import QtQuick as Quick
import Vorlane
import UtilsCpp
import VorlaneScripts

// The avatar of a row of a long list: a disc with the initials, the person or meeting icon or the contact's picture,
// the contact's presence badge and the verified or unsafe ring, as a few plain items made at once. It makes no
// lookup of its own: the row gives the contact it found and the name it shows.
Rectangle {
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
    readonly property bool ringed: secured || securityBreach

    radius: width / 2
    color: pictureSource === "" ? DefaultStyle.main2_200 : "transparent"
    border.width: ringed ? Math.max(1, Math.round(2 * DefaultStyle.dp)) : 0
    border.color: secured ? DefaultStyle.info_500_main : DefaultStyle.danger_500_main

    // The plain text item: the interface's own measures itself once more.
    Quick.Text {
        objectName: "initialsText"
        anchors.centerIn: parent
        visible: mainItem.pictureSource === ""
        // Names come from outside: the initials stay plain text.
        textFormat: Quick.Text.PlainText
        text: mainItem.initials
        color: DefaultStyle.main2_600
        font.family: DefaultStyle.defaultFont
        font.pixelSize: Math.trunc(mainItem.height * 36 / 120)
        font.weight: Typography.h4.weight
        font.capitalization: Font.AllUppercase
    }
    // The picture inside the ring, drawn round, or else the person or meeting icon where there are no initials.
    Image {
        id: picture
        objectName: "picture"
        readonly property bool isPicture: mainItem.pictureSource !== ""
        anchors.centerIn: parent
        width: isPicture ? mainItem.width - 2 * mainItem.border.width : Math.round(mainItem.width / 2)
        height: width
        sourceSize.width: width
        sourceSize.height: height
        fillMode: Image.PreserveAspectCrop
        mipmap: isPicture
        visible: !isPicture
        source: isPicture ? mainItem.pictureSource
              : mainItem.initials !== "" ? ""
              : Utils.tintedIconSource(mainItem.isConference ? AppIcons.videoconference : AppIcons.profile,
                                       DefaultStyle.main2_600)
    }
    RoundEffect {
        objectName: "roundPicture"
        anchors.fill: picture
        visible: picture.isPicture
        src: picture
        edgeSoftness: 0.9
        shadowSoftness: 0.5
        shadowOffset: 0.01
    }
    // A picture: the shield stays at the lower left and the badge at the lower right in both directions, placed
    // by x rather than by mirrored anchors.
    Image {
        objectName: "securityShield"
        width: mainItem.width / 4.5
        height: width
        x: mainItem.width / 7
        anchors.bottom: parent.bottom
        sourceSize.width: width
        sourceSize.height: height
        // Loaded only while the ring shows.
        source: !mainItem.ringed ? "" : mainItem.secured ? AppIcons.trusted : AppIcons.notTrusted
    }
    Image {
        objectName: "presenceBadge"
        width: mainItem.width / 4.5
        height: width
        x: mainItem.width - width - mainItem.width / 15
        anchors.bottom: parent.bottom
        sourceSize.width: width
        sourceSize.height: height
        smooth: false
        // One-colour icon, in the presence's colour.
        source: mainItem.displayPresence && mainItem.contactCore && String(mainItem.contactCore.presenceIcon) !== ""
                ? Utils.tintedIconSource(mainItem.contactCore.presenceIcon, mainItem.contactCore.presenceColor) : ""
    }
}
