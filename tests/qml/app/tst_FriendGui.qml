import QtQuick
import QtTest
import Vorlane 1.0

TestCase {
    name: "FriendGui"

    FriendGui { id: contact }

    SignalSpy { id: storedSpy; target: contact; signalName: "isStoredChanged" }
    SignalSpy { id: savedSpy; target: contact.core; signalName: "saved" }

    function test_newContactSavedIntoAppFriends() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        const core = contact.core
        compare(core.isSaved, false)
        compare(core.isStored, false)
        compare(contact.isStored, false)
        compare(core.addresses.length, 0)

        core.givenName = "Quinn"
        core.familyName = "Hart"
        core.appendAddress("sip:quinn@qml.test")
        tryVerify(() => core.addresses.length === 1, 5000)
        compare(core.defaultAddress, "sip:quinn@qml.test")
        core.appendPhoneNumber("Work", "+3301")
        core.appendPhoneNumber("Mobile", "+3302")
        core.save()
        tryCompare(core, "isSaved", true, 5000)
        compare(core.isStored, true)
        compare(contact.isStored, true)
        compare(storedSpy.count, 1)
        compare(savedSpy.count, 1)
        verify(core.getVCard().indexOf("IMPP:sip:quinn@qml.test") >= 0)

        // Saved again, the labels stay.
        core.job = "Pilot"
        core.save()
        tryCompare(savedSpy, "count", 2, 5000)
        tryCompare(core, "isSaved", true, 5000)
        compare(core.phoneNumbers.map(entry => entry.label), ["Work", "Mobile"])
        compare(core.fullName, "Quinn Hart")
        verify(core.getVCard().indexOf("TITLE:Pilot") >= 0)
    }
}
