import QtQuick
import QtQuick as Quick
import Vorlane
import UtilsCpp
import VorlaneScripts

// The round picture of a person, an account, a call party or a meeting: the picture clipped to a disc or the
// initials on a coloured disc, with a presence badge and a verified or unsafe ring. Built asynchronously so that
// long lists fill without blocking (a build under way is dropped with the avatar); every user gives it a square size.
IncubatingLoader {
    id: mainItem

    property AccountGui account: null
    property FriendGui contact: null
    property CallGui call: null
    property bool isConference: false
    property bool shadowEnabled: true
    property bool displayPresence: true

    readonly property var accountCore: account ? account.core : null
    readonly property var contactCore: contact ? contact.core : null
    readonly property var callCore: call ? call.core : null

    property var _address: accountCore ? (accountCore.identityAddress || "") : callCore ? callCore.remoteAddress
                                                                                        : contactCore ? contactCore.defaultAddress : ""
    // The lookups are asked again once the core has started: an avatar made earlier would stay without them.
    // Asked only when the account or contact does not tell it: a list of contacts makes no lookup per row for it.
    property var displayNameObj: AppCpp.coreStarted && !(accountCore && accountCore.displayName)
                                 && !(contactCore && contactCore.fullName) ? UtilsCpp.getDisplayName(_address) : null
    property var displayNameVal: accountCore && accountCore.displayName ? accountCore.displayName
                                                                        : contactCore && contactCore.fullName ? contactCore.fullName
                                                                                                              : displayNameObj ? displayNameObj.value : ""
    property bool haveAvatar: accountCore ? accountCore.pictureUri !== "" : contactCore ? contactCore.pictureUri !== ""
                                                                                        : computedAvatarUri !== ""
    property var avatarObj: AppCpp.coreStarted && !accountCore && !contactCore ? UtilsCpp.findAvatarByAddress(_address)
                                                                            : null
    property string computedAvatarUri: avatarObj && avatarObj.value ? avatarObj.value : ""
    property var friendSecurityLevelObj: AppCpp.coreStarted ? UtilsCpp.getFriendSecurityLevel(_address) : null
    property var friendSecurityLevel: friendSecurityLevelObj ? friendSecurityLevelObj.value
                                                             : VorlaneEnums.SecurityLevel.None
    property var securityLevelObj: AppCpp.coreStarted ? UtilsCpp.getFriendAddressSecurityLevel(_address) : null
    property var securityLevel: securityLevelObj ? securityLevelObj.value : VorlaneEnums.SecurityLevel.None
    property bool secured: callCore && callCore.encryption === VorlaneEnums.MediaEncryption.Zrtp
                           ? callCore.tokenVerified
                           : contactCore ? contactCore.devices.length > 0
                                           && contactCore.verifiedDeviceCount === contactCore.devices.length
                                         : false
    property bool securityBreach: securityLevel === VorlaneEnums.SecurityLevel.Unsafe

    readonly property string pictureSource: accountCore ? accountCore.pictureUri : contactCore ? contactCore.pictureUri
                                                                                               : computedAvatarUri
    readonly property string initials: isConference || String(displayNameVal).startsWith("+")
                                       ? "" : UtilsCpp.getInitials(displayNameVal)
    readonly property bool registrationInProgress: accountCore !== null
                                                   && accountCore.registrationState === VorlaneEnums.RegistrationState.Progress
    readonly property bool accountRegistered: accountCore !== null
                                              && accountCore.registrationState === VorlaneEnums.RegistrationState.Ok
    readonly property url badgeIcon: accountCore ? (accountRegistered ? accountCore.presenceIcon
                                                                      : accountCore.registrationIcon)
                                                 : contactCore ? contactCore.presenceIcon : ""
    readonly property color badgeColor: accountCore ? (accountRegistered ? accountCore.presenceColor
                                                                         : accountCore.registrationColor)
                                                    : contactCore ? contactCore.presenceColor : "transparent"
    // The icons are drawn in one colour: the badge takes the colour of the presence or registration state.
    readonly property url badgeSource: String(badgeIcon) === "" ? "" : Utils.tintedIconSource(badgeIcon, badgeColor)

    sourceComponent: avatarStack

    // Qt 6.4's qmllint does not see the file's ids from inside components and loaded items.
    // qmllint disable unqualified
    Component {
        id: avatarStack

        Item {
            objectName: "avatarStack"
            // A picture: the badge stays at the lower right and the shield at the lower left in both directions.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true

            // Made only for an avatar that shows it: rows of lists have none.
            Loader {
                objectName: "avatarShadow"
                anchors.fill: content
                active: mainItem.shadowEnabled
                visible: mainItem.shadowEnabled
                enabled: mainItem.shadowEnabled
                sourceComponent: RoundedShadow {
                    radius: width / 2
                    shadowColor: DefaultStyle.grey_1000
                    shadowOpacity: 0.1
                    blur: 0.1
                }
            }

            Item {
                id: content
                anchors.fill: parent

                // The picture or the initials, replaced at once when a picture comes or goes.
                Loader {
                    objectName: "discLoader"
                    anchors.fill: parent
                    sourceComponent: mainItem.haveAvatar ? pictureDisc : initialsDisc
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
                    id: badge
                    objectName: "presenceBadge"
                    visible: mainItem.displayPresence
                    width: content.width / 4.5
                    height: width
                    anchors.right: content.right
                    anchors.bottom: content.bottom
                    anchors.rightMargin: content.width / 15
                    sourceSize.width: width
                    sourceSize.height: height
                    smooth: false
                    source: mainItem.displayPresence ? mainItem.badgeSource : ""

                    RotationAnimation on rotation {
                        objectName: "badgeTurn"
                        running: mainItem.registrationInProgress
                        from: 0
                        to: 360
                        duration: 10000
                        loops: Animation.Infinite
                        direction: RotationAnimation.Clockwise
                        onRunningChanged: if (!running) badge.rotation = 0
                    }
                }
            }
        }
    }

    Component {
        id: initialsDisc

        Item {
            id: initialsPage
            objectName: "initialsDisc"

            // The disc's own faint shadow, with the avatar's: rows of lists draw neither.
            Loader {
                anchors.fill: disc
                active: mainItem.shadowEnabled
                sourceComponent: RoundedShadow {
                    radius: width / 2
                    shadowColor: DefaultStyle.grey_1000
                    shadowOpacity: 0.1
                    blur: 0.1
                }
            }

            // A square of the stack's height at its left edge.
            Rectangle {
                id: disc
                width: height
                height: parent.height
                radius: width / 2
                color: DefaultStyle.main2_200

                Text {
                    id: initialsText
                    objectName: "initialsText"
                    anchors.centerIn: parent
                    // Names come from outside: the initials stay plain text.
                    textFormat: Quick.Text.PlainText
                    text: mainItem.initials
                    color: DefaultStyle.main2_600
                    font.pixelSize: Math.trunc(disc.height * 36 / 120)
                    font.weight: Typography.h4.weight
                    font.capitalization: Font.AllUppercase
                    wrapMode: Quick.Text.NoWrap
                }
                EffectImage {
                    objectName: "initialsIcon"
                    readonly property bool wanted: initialsText.text.length === 0 || initialsText.text.startsWith("+")
                    anchors.centerIn: parent
                    visible: wanted
                    width: mainItem.width / 2
                    height: width
                    // Loaded only where it shows: most discs have initials.
                    imageSource: !wanted ? "" : mainItem.isConference ? AppIcons.videoconference : AppIcons.profile
                    colorizationColor: DefaultStyle.main2_600
                }
            }

            // From the first change of the call's remote name on, the initials follow that name.
            Connections {
                target: mainItem.callCore
                // A call's core being destroyed is a plain object for a moment, without the signal.
                ignoreUnknownSignals: true
                function onRemoteNameChanged() {
                    initialsText.text = UtilsCpp.getInitials(mainItem.callCore.remoteName)
                }
            }
        }
    }

    Component {
        id: pictureDisc

        Item {
            objectName: "pictureDisc"

            Image {
                id: picture
                objectName: "picture"
                width: height
                height: parent.height
                source: mainItem.pictureSource
                sourceSize.width: width
                sourceSize.height: height
                fillMode: Image.PreserveAspectCrop
                mipmap: true
            }
            ShaderEffectSource {
                id: pictureLayer
                anchors.fill: picture
                sourceItem: picture
                hideSource: true
                visible: false
            }
            RoundEffect {
                objectName: "roundEffect"
                anchors.fill: picture
                src: pictureLayer
                edgeSoftness: 0.9
                radius: width / 2
                shadowSoftness: 0.5
                shadowOffset: 0.01
            }
        }
    }
}
