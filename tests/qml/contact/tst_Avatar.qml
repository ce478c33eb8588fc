import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp 1.0
import SettingsTest 1.0
import VorlaneScripts

PromptTestCase {
    id: testCase
    name: "Avatar"
    visible: true
    when: windowShown
    width: 600
    height: 400

    readonly property string domain: "@quickcalls.test"

    Component {
        id: avatarComponent
        Avatar {
            width: 120
            height: 120
        }
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(UtilsTest.signIn())
        compare(ContactTest.seed({
            "users": [{ "user": "carl", "password": "secret" }],
            "accounts": [
                { "user": "ava.ok", "displayName": "Ava Okafor", "state": "Ok" },
                { "user": "ava.progress", "state": "Progress" },
                { "user": "ava.failed", "state": "Failed" },
                { "user": "ava.cleared", "state": "Cleared" }
            ],
            "friends": [
                { "name": "Vera Verified", "addresses": ["sip:vera" + domain],
                  "devices": [{ "address": "sip:vera" + domain, "level": "EndToEndEncryptedAndVerified" }] },
                { "name": "Ulf Unsafe", "addresses": ["sip:ulf" + domain],
                  "devices": [{ "address": "sip:ulf" + domain, "level": "Unsafe" }] },
                { "name": "Nina Nodevice", "addresses": ["sip:nina" + domain] },
                { "name": "Gregor Late", "addresses": ["sip:gregor.late" + domain] },
                { "name": "+33 612345678", "addresses": ["sip:number" + domain] },
                { "name": "Anna Maria", "addresses": ["sip:anna.maria" + domain] },
                { "name": "a.b", "addresses": ["sip:ab" + domain] },
                { "name": "🎸 Carla", "addresses": ["sip:carla.emoji" + domain] }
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

    function account(address) {
        const found = UtilsCpp.findLocalAccountByAddress(address)
        lookups.push(found)
        tryVerify(() => found.value !== undefined && found.value !== null, 15000, "no account at " + address)
        return found.value
    }

    function loaded(properties) {
        const avatar = createTemporaryObject(avatarComponent, testCase, properties)
        tryCompare(avatar, "status", Loader.Ready, 15000)
        return avatar
    }

    function part(avatar, name) {
        const found = findChild(avatar.item, name)
        verify(found, name)
        return found
    }

    function test_initials_data() {
        return [
            { tag: "no input", properties: {}, initials: "", icon: AppIcons.profile },
            { tag: "a number shows the person icon", user: "number", initials: "", icon: AppIcons.profile },
            { tag: "a conference never shows initials", user: "anna.maria", conference: true, initials: "",
              icon: AppIcons.videoconference },
            { tag: "two words", user: "anna.maria", initials: "AM" },
            { tag: "words split at dots", user: "ab", initials: "AB" },
            { tag: "a leading emoji alone", user: "carla.emoji", initials: "🎸" }
        ]
    }

    function test_initials(data) {
        const properties = data.properties || { contact: stored("sip:" + data.user + domain) }
        if (data.conference)
            properties.isConference = true
        const avatar = loaded(properties)
        const text = part(avatar, "initialsText")
        compare(text.text, data.initials)
        compare(text.textFormat, Text.PlainText)
        const icon = part(avatar, "initialsIcon")
        compare(icon.visible, data.icon !== undefined)
        if (data.icon)
            compare(String(icon.imageSource), data.icon)
        // Without the avatar's shadow the disc draws none either.
        avatar.shadowEnabled = false
        verify(!part(avatar, "avatarShadow").visible)
        // Nothing to show a presence or trust for.
        compare(String(part(avatar, "presenceBadge").source), "")
        verify(!part(avatar, "securityRing").visible)
    }

    // The pixels of the item's place drawn in about that colour.
    function pixelsOf(item, color) {
        const image = grabImage(item)
        const wanted = Qt.color(color)
        let count = 0
        for (let y = 0; y < image.height; ++y) {
            for (let x = 0; x < image.width; ++x) {
                const pixel = image.pixel(x, y)
                if (Math.abs(pixel.r - wanted.r) + Math.abs(pixel.g - wanted.g) + Math.abs(pixel.b - wanted.b) < 0.12)
                    ++count
            }
        }
        return count
    }

    function test_registrationBadge_data() {
        return [
            { tag: "in progress turns", address: "sip:ava.progress@silent.tolvar.test",
              icon: AppIcons.registrationProgress, turning: true },
            { tag: "failed", address: "sip:ava.failed" + domain, icon: AppIcons.registrationError, turning: false },
            { tag: "cleared", address: "sip:ava.cleared" + domain, icon: AppIcons.registrationDeactivated,
              turning: false },
            { tag: "refreshing stands still", address: "sip:ava.ok" + domain, shown: VorlaneEnums.RegistrationState.Refreshing,
              icon: AppIcons.registrationProgress, turning: false },
            { tag: "registered shows the presence", address: "sip:ava.ok" + domain, presence: true, turning: false }
        ]
    }

    function test_registrationBadge(data) {
        const gui = account(data.address)
        if (data.shown !== undefined)
            ContactTest.showRegistrationState(gui, data.shown)
        const avatar = loaded({ account: gui })
        const badge = part(avatar, "presenceBadge")
        const icon = data.presence ? gui.core.presenceIcon : data.icon
        const color = data.presence ? gui.core.presenceColor : gui.core.registrationColor
        if (data.presence)
            tryVerify(() => String(gui.core.presenceIcon) !== "", 15000)
        tryCompare(badge, "source", Utils.tintedIconSource(icon, color), 15000)
        // Drawn in the state's colour, not in the icon's own black.
        tryCompare(badge, "status", Image.Ready, 15000)
        const drawn = pixelsOf(badge, color)
        verify(drawn > badge.width, drawn + " pixels in " + color)
        const turn = findChild(avatar.item, "badgeTurn")
        compare(avatar.registrationInProgress, data.turning)
        if (!data.turning)
            compare(badge.rotation, 0)
        else
            tryVerify(() => badge.rotation > 0, 15000)
        if (data.address.indexOf("ava.ok") >= 0 && data.presence)
            compare(avatar.displayNameVal, "Ava Okafor")
    }

    function test_securityRing_data() {
        return [
            { tag: "a contact without devices", address: "sip:nina" + domain, secured: false, breach: false },
            { tag: "every device verified", address: "sip:vera" + domain, secured: true, breach: false },
            { tag: "an unsafe address", address: "sip:ulf" + domain, secured: false, breach: true }
        ]
    }

    function test_securityRing(data) {
        const gui = stored(data.address)
        const avatar = loaded({ contact: gui })
        tryCompare(gui.core.devices, "length", data.secured || data.breach ? 1 : 0, 15000)
        tryCompare(avatar, "secured", data.secured, 15000)
        tryCompare(avatar, "securityBreach", data.breach, 15000)
        const ring = part(avatar, "securityRing")
        compare(ring.visible, data.secured || data.breach)
        if (ring.visible) {
            verify(Qt.colorEqual(ring.border.color, data.secured ? DefaultStyle.info_500_main : DefaultStyle.danger_500_main))
            compare(String(part(avatar, "securityShield").source), data.secured ? AppIcons.trusted : AppIcons.notTrusted)
        }
        if (data.tag === "a contact without devices")
            compare(gui.core.verifiedDeviceCount, 0)
    }

    function test_bothFlagsShowTheVerifiedLook() {
        const avatar = loaded({ secured: true, securityBreach: true })
        const ring = part(avatar, "securityRing")
        verify(ring.visible)
        verify(Qt.colorEqual(ring.border.color, DefaultStyle.info_500_main))
        compare(String(part(avatar, "securityShield").source), AppIcons.trusted)
    }

    function test_verifiedZrtpCall() {
        verify(ContactTest.startAnsweringPeer("carl"))
        UtilsCpp.createCall("sip:carl" + domain, {}, VorlaneEnums.MediaEncryption.Zrtp)
        let call = null
        tryVerify(() => {
            call = ContactTest.currentCall()
            return call !== null && call !== undefined && call.core.encryption === VorlaneEnums.MediaEncryption.Zrtp
        }, 15000)
        const avatar = loaded({ call: call })
        compare(avatar._address, call.core.remoteAddress)
        compare(avatar.secured, call.core.tokenVerified)
        // The choice is taken once the application's side has the tokens to offer, as its dialog shows them.
        tryVerify(() => ContactTest.peerToken() !== "" && call.core.remoteTokens.length > 0, 15000)
        call.core.lCheckAuthenticationTokenSelected(ContactTest.peerToken())
        tryCompare(call.core, "tokenVerified", true, 15000)
        tryCompare(avatar, "secured", true, 15000)
        verify(part(avatar, "securityRing").visible)

        // The remote name replaces the initials, even for a conference.
        const meeting = loaded({ call: call, isConference: true })
        compare(part(meeting, "initialsText").text, "")
        call.core.remoteName = "Zoe Zeta"
        compare(part(meeting, "initialsText").text, "ZZ")
        UtilsTest.endAllCalls()
    }

    // Its shadows are drawn from the disc's outline and its icon tinted by its provider: a layer would draw the avatar
    // a second time, into a texture that stays with the window.
    function test_drawnWithoutLayers_data() {
        return [{tag: "initials", address: "sip:nina" + domain}, {tag: "icon", address: "sip:number" + domain}]
    }

    function test_drawnWithoutLayers(data) {
        const avatar = loaded({ _address: data.address })
        verify(part(avatar, "avatarShadow").item.visible)
        const layers = []
        const walk = item => {
            if (String(item).startsWith("QQuickShaderEffectSource") || item.layer.enabled)
                layers.push(item)
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(avatar)
        compare(layers.length, 0)
    }

    function test_pictureReplacesInitialsOnceAContactIsSaved() {
        const address = "sip:petra.photo" + domain
        const avatar = loaded({ _address: address })
        verify(findChild(avatar.item, "initialsDisc"))
        compare(avatar.haveAvatar, false)
        compare(ContactTest.seed({ "friends": [{ "name": "Petra Photo", "addresses": [address],
                                                "photo": { "colors": ["#4AA8FF", "#143C6E"] } }] }), "")
        tryCompare(avatar, "haveAvatar", true, 15000)
        tryVerify(() => findChild(avatar.item, "pictureDisc") !== null, 15000)
        const picture = findChild(avatar.item, "picture")
        compare(String(picture.source), avatar.computedAvatarUri)
        verify(avatar.computedAvatarUri.startsWith("image://avatar/"))

        // Without the contact the picture goes and the initials come back at once.
        UtilsTest.removeContact(address)
        tryCompare(avatar, "haveAvatar", false, 15000)
        verify(findChild(avatar.item, "initialsDisc"))
    }

    // Last: the core is reported as stopped for a moment.
    function test_zz_lookupsFollowTheCoreStart() {
        AppCpp.coreStarted = false
        const avatar = loaded({ _address: "sip:gregor.late" + domain })
        compare(avatar.displayNameObj, null)
        compare(avatar.displayNameVal, "")
        compare(part(avatar, "initialsText").text, "")
        AppCpp.coreStarted = true
        tryCompare(avatar, "displayNameVal", "Gregor Late", 15000)
        compare(part(avatar, "initialsText").text, "GL")
        verify(avatar.avatarObj !== null)
        verify(avatar.securityLevelObj !== null)
    }
}
