import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp 1.0
import SettingsTest 1.0

TestCase {
    name: "UtilsQueries"

    readonly property string domain: "@quickcalls.test"

    SignalSpy { id: createSpy; signalName: "createContactPageRequested" }
    SignalSpy { id: showSpy; signalName: "contactPageRequested" }
    SignalSpy { id: otherSpy; signalName: "valueChanged" }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        verify(UtilsTest.signIn())
    }

    function test_displayNameDefaults_data() {
        return [
            { tag: "sip address shows its user part", address: "sip:dave@x.test", value: "dave" },
            { tag: "empty text", address: "", value: "" },
            { tag: "only sip is dropped", address: "sips:dave@x.test", value: "sips" },
            { tag: "no scheme", address: "dave@x.test", value: "dave" }
        ]
    }

    function test_displayNameDefaults(data) {
        const name = UtilsCpp.getDisplayName(data.address)
        verify(name !== null)
        compare(name.value, data.value)
    }

    function test_displayNameOfSipAloneIsNull() {
        compare(UtilsCpp.getDisplayName("sip"), null)
    }

    function test_displayNameThenTheContactsName() {
        const address = "sip:gina" + domain
        UtilsTest.addContact(address, "Gina Grey")
        const name = UtilsCpp.getDisplayName(address)
        compare(name.value, "gina")
        tryCompare(name, "value", "Gina Grey", 5000)
    }

    function test_contactLookupsFollowTheirAddressOnly() {
        const address = "sip:hugo" + domain
        const contact = UtilsCpp.findFriendByAddress(address)
        const avatar = UtilsCpp.findAvatarByAddress(address)
        compare(avatar.value, "")
        const other = UtilsCpp.findAvatarByAddress("sip:dave" + domain)
        otherSpy.target = other

        UtilsTest.addContact(address, "Hugo Hale", "image://avatar/hugo.png")
        tryVerify(() => contact.value !== undefined && contact.value !== null, 5000)
        compare(contact.value.core.fullName, "Hugo Hale")
        tryCompare(avatar, "value", "image://avatar/hugo.png", 5000)

        // A silent change is seen only when the contact of that address is announced, not another one.
        UtilsTest.setContactPhoto(address, "image://avatar/hugo-2.png", false)
        UtilsTest.addContact("sip:ivan" + domain, "Ivan Ito", "image://avatar/ivan.png")
        const ivan = UtilsCpp.findAvatarByAddress("sip:ivan" + domain)
        tryCompare(ivan, "value", "image://avatar/ivan.png", 5000)
        compare(avatar.value, "image://avatar/hugo.png")
        UtilsTest.setContactPhoto(address, "image://avatar/hugo-2.png", true)
        tryCompare(avatar, "value", "image://avatar/hugo-2.png", 5000)

        UtilsTest.removeContact(address)
        tryCompare(avatar, "value", "", 5000)
        tryVerify(() => contact.value === undefined, 5000)
        compare(otherSpy.count, 0)
    }

    function test_interpretUrl() {
        const withDomain = UtilsCpp.interpretUrl("dave" + domain)
        compare(withDomain.value, "sip:dave" + domain)
        const withScheme = UtilsCpp.interpretUrl("sip:dave" + domain)
        compare(withScheme.value, "sip:dave" + domain)
        // A secure address keeps its scheme.
        compare(UtilsCpp.interpretUrl("sips:dave" + domain).value, "sips:dave" + domain)
        const bare = UtilsCpp.interpretUrl("dave")
        compare(bare.value, "dave")
        tryCompare(bare, "value", "sip:dave" + domain, 5000)
    }

    function test_ownAddressAndAccount() {
        const me = UtilsCpp.isMe("sip:bob" + domain)
        compare(me.value, false)
        tryCompare(me, "value", true, 5000)
        const account = UtilsCpp.findLocalAccountByAddress("sip:bob" + domain)
        tryVerify(() => account.value !== undefined && account.value !== null, 5000)
        const none = UtilsCpp.findLocalAccountByAddress("sip:nobody" + domain)
        const later = UtilsCpp.isMe("sip:nobody" + domain)
        tryCompare(later, "value", false, 5000)
        compare(none.value, undefined)
    }

    function test_richTextIsEscaped() {
        const rich = UtilsCpp.encodeTextToQmlRichFormat("<b>hi</b> https://example.org")
        tryVerify(() => rich.value !== undefined, 5000)
        verify(rich.value.indexOf("<b>") < 0, rich.value)
        verify(rich.value.indexOf("&lt;b") >= 0, rich.value)
        verify(rich.value.indexOf("href=\"https://example.org\"") >= 0, rich.value)
    }

    function test_openContactAtAddress() {
        const main = UtilsTest.mainWindow()
        createSpy.target = main
        showSpy.target = main
        const unknown = "sip:nobody" + domain
        UtilsCpp.openContactAtAddress(unknown)
        tryCompare(createSpy, "count", 1, 5000)
        compare(createSpy.signalArguments[0][0], "")
        compare(createSpy.signalArguments[0][1], unknown)

        const known = "sip:gina" + domain
        UtilsCpp.openContactAtAddress(known)
        tryCompare(showSpy, "count", 1, 5000)
        compare(showSpy.signalArguments[0][0], known)
        compare(createSpy.count, 1)
    }
}
