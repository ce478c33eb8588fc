import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp 1.0
import SettingsTest 1.0
import VorlaneScripts

PromptTestCase {
    id: testCase
    name: "ListAvatar"
    visible: true
    when: windowShown
    width: 600
    height: 400

    readonly property string domain: "@listavatar.test"

    Component {
        id: avatarComponent
        ListAvatar {
            width: 120
            height: 120
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(UtilsTest.signIn())
        compare(ContactTest.seed({
            "friends": [
                { "name": "Vilma Verified", "addresses": ["sip:vilma" + domain],
                  "devices": [{ "address": "sip:vilma" + domain, "level": "EndToEndEncryptedAndVerified" }] },
                { "name": "Udo Unsafe", "addresses": ["sip:udo" + domain],
                  "devices": [{ "address": "sip:udo" + domain, "level": "Unsafe" }] },
                { "name": "Nils Nodevice", "addresses": ["sip:nils" + domain] }
            ]
        }), "")
    }

    // The lookups stay referenced: a contact handle lives only as long as the lookup that carries it.
    property var lookups: []

    function stored(address) {
        const found = UtilsCpp.findFriendByAddress(address)
        lookups.push(found)
        tryVerify(() => found.value !== undefined && found.value !== null, 15000, "no contact at " + address)
        return found.value
    }

    function part(avatar, name) {
        const found = findChild(avatar, name)
        verify(found, name)
        return found
    }

    function test_discShowsInitialsOrIcon_data() {
        return [
            { tag: "a name", name: "Anna Maria", initials: "AM" },
            { tag: "words split at dots", name: "a.b", initials: "AB" },
            { tag: "a number shows the person icon", name: "+33 612345678", initials: "", icon: AppIcons.profile },
            { tag: "no name", name: "", initials: "", icon: AppIcons.profile },
            { tag: "a meeting shows the meeting icon", name: "Planning", conference: true, initials: "",
              icon: AppIcons.videoconference }
        ]
    }

    function test_discShowsInitialsOrIcon(data) {
        const avatar = createTemporaryObject(avatarComponent, testCase,
                                             { displayNameVal: data.name, isConference: !!data.conference })
        const text = part(avatar, "initialsText")
        compare(text.text, data.initials)
        compare(text.textFormat, Text.PlainText)
        const icon = String(part(avatar, "picture").source)
        if (data.icon)
            verify(icon.startsWith(data.icon + "?color="), icon)
        else
            compare(icon, "")
        verify(!part(avatar, "roundPicture").visible)
        // Nothing to show a presence or trust for.
        compare(String(part(avatar, "presenceBadge").source), "")
        compare(String(part(avatar, "securityShield").source), "")
        compare(avatar.border.width, 0)
    }

    // The contact's security level for its own address, and its changes.
    function test_securityRing_data() {
        return [
            { tag: "a contact without devices", address: "sip:nils" + domain, secured: false, breach: false },
            { tag: "a verified address", address: "sip:vilma" + domain, secured: true, breach: false },
            { tag: "an unsafe address", address: "sip:udo" + domain, secured: false, breach: true }
        ]
    }

    function test_securityRing(data) {
        const gui = stored(data.address)
        const avatar = createTemporaryObject(avatarComponent, testCase, { contact: gui, displayNameVal: "x" })
        tryCompare(avatar, "secured", data.secured, 15000)
        tryCompare(avatar, "securityBreach", data.breach, 15000)
        const shield = part(avatar, "securityShield")
        if (data.secured || data.breach) {
            verify(avatar.border.width > 0)
            verify(Qt.colorEqual(avatar.border.color, data.secured ? DefaultStyle.info_500_main
                                                                   : DefaultStyle.danger_500_main))
            compare(String(shield.source), data.secured ? AppIcons.trusted : AppIcons.notTrusted)
        } else {
            compare(avatar.border.width, 0)
            compare(String(shield.source), "")
        }
        // A contact shows its presence badge.
        const icon = String(gui.core.presenceIcon)
        tryCompare(part(avatar, "presenceBadge"), "source",
                   icon === "" ? "" : Utils.tintedIconSource(icon, gui.core.presenceColor), 15000)
        avatar.displayPresence = false
        compare(String(part(avatar, "presenceBadge").source), "")
    }

    function isWhite(color) {
        return color.r > 0.9 && color.g > 0.9 && color.b > 0.9
    }

    // The picture is drawn round: its blue inside the disc, the window's white in the corners (where the picture has
    // red and blue).
    function test_pictureIsDrawnRound() {
        const photo = imageTestHelper.writeExifJpeg(256, 256, 1) // qmllint disable unqualified
        UtilsTest.addContact("sip:paula" + domain, "Paula Photo", "file://" + photo)
        const gui = stored("sip:paula" + domain)
        const avatar = createTemporaryObject(avatarComponent, testCase, { contact: gui, displayNameVal: "Paula Photo" })
        tryVerify(() => avatar.pictureSource !== "", 15000)
        const picture = part(avatar, "picture")
        compare(String(picture.source), avatar.pictureSource)
        tryCompare(picture, "status", Image.Ready, 15000)
        verify(part(avatar, "roundPicture").visible)
        verify(!part(avatar, "initialsText").visible)
        let image = null
        tryVerify(() => {
            image = grabImage(avatar)
            const inside = image.pixel(25, 60)
            return inside.b > 0.7 && inside.r < 0.3
        }, 15000, "the picture is drawn")
        verify(isWhite(image.pixel(3, 3)), String(image.pixel(3, 3)))
        verify(isWhite(image.pixel(116, 116)), String(image.pixel(116, 116)))
    }
}
