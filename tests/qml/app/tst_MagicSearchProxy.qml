import QtQuick
import QtTest
import Vorlane 1.0

TestCase {
    name: "MagicSearchProxy"

    // A contacts view: the main proxy holds the text, the sections share its search.
    MagicSearchProxy {
        id: mainProxy
        onInitialized: forceUpdate()
    }
    MagicSearchProxy {
        id: favorites
        parentProxy: mainProxy
        filterType: MagicSearchProxy.FilteringTypes.Favorites
    }
    MagicSearchProxy {
        id: contacts
        parentProxy: mainProxy
        filterType: MagicSearchProxy.FilteringTypes.App | MagicSearchProxy.FilteringTypes.Ldap
                    | MagicSearchProxy.FilteringTypes.CardDAV
        hideListProxy: favorites
    }

    SignalSpy { id: processed; target: mainProxy; signalName: "resultsProcessed" }

    FriendGui { id: orla }
    FriendGui { id: orin }

    function saveContact(contact, given, family, address) {
        const core = contact.core
        core.givenName = given
        core.familyName = family
        core.appendAddress(address)
        tryVerify(() => core.addresses.length === 1, 5000)
        core.save()
        tryCompare(core, "isStored", true, 5000)
    }

    function namesOf(proxy) {
        const names = []
        for (let row = 0; row < proxy.count; ++row)
            names.push(proxy.getAt(row).core.fullName)
        return names
    }

    function test_1_sectionsFillFromOneSearch() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
        saveContact(orla, "Orla", "Quay", "sip:orla@search-qml.test")
        saveContact(orin, "Orin", "Quill", "sip:orin@search-qml.test")
        orla.core.starred = true
        tryCompare(orla.core, "starred", true, 5000)

        processed.clear()
        mainProxy.searchText = "search-qml"
        tryCompare(processed, "count", 1, 5000)
        compare(mainProxy.count, 0)
        // Contacts of other tests, announced with their list, may be appended meanwhile.
        tryVerify(() => namesOf(favorites).indexOf("Orla Quay") >= 0 && namesOf(favorites).indexOf("Orin Quill") < 0,
                  5000)
        tryVerify(() => namesOf(contacts).indexOf("Orin Quill") >= 0 && namesOf(contacts).indexOf("Orla Quay") < 0,
                  5000)
        verify(contacts.findFriendIndexByAddress("sip:orin@search-qml.test") >= 0)
        compare(contacts.findFriendIndexByAddress("sip:orla@search-qml.test"), -1)
        compare(favorites.findFriendByAddress("sip:orla@search-qml.test").core.fullName, "Orla Quay")
    }

    function test_2_emptyTextEmptiesAndForceUpdateSearchesAll() {
        mainProxy.searchText = ""
        compare(contacts.count, 0)
        compare(favorites.count, 0)

        processed.clear()
        mainProxy.forceUpdate()
        tryCompare(processed, "count", 1, 5000)
        tryVerify(() => namesOf(contacts).indexOf("Orin Quill") >= 0, 5000)
        verify(namesOf(favorites).indexOf("Orla Quay") >= 0)
    }
}
