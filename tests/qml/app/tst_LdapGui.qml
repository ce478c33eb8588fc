import QtQuick
import QtTest
import SettingsTest 1.0
import Vorlane 1.0

TestCase {
    name: "LdapGui"

    Component {
        id: directoryComponent
        LdapGui {}
    }

    LdapProxy { id: directories }

    // A contacts view over the directories: it searches again when a directory is saved or removed.
    MagicSearchProxy {
        id: search
        sourceFlags: 4
        filterType: MagicSearchProxy.FilteringTypes.Ldap
    }
    Connections {
        target: LdapTestServer
        function onLdapConfigChanged() { search.forceUpdate() }
    }
    SignalSpy { id: processed; target: search; signalName: "resultsProcessed" }

    function domains() {
        const found = []
        for (let row = 0; row < directories.count; ++row)
            found.push(directories.getAt(row).core.sipDomain)
        return found
    }

    function newDirectory(domain) {
        const core = createTemporaryObject(directoryComponent, this).core
        core.serverUrl = LdapTestServer.url
        core.baseObject = LdapTestServer.baseObject
        core.filter = "(|(cn=*%s*)(uid=*%s*))"
        core.nameAttribute = "cn"
        core.sipAttribute = "mobile"
        core.authMethod = 1
        core.bindDn = LdapTestServer.readerDn
        core.password = LdapTestServer.readerPassword
        core.sipDomain = domain
        tryCompare(core, "sipDomain", domain, 5000)
        return core
    }

    function initTestCase() {
        compare(LdapTestServer.error, "")
        tryCompare(AppCpp, "coreStarted", true, 5000)
        verify(LdapTestServer.trustServer())
        LdapTestServer.removeAllDirectories()
    }

    function test_1_savedDirectoryFeedsTheSearch() {
        const core = newDirectory("tolvar.test")
        compare(core.password, "")
        compare(core.saved, false)
        compare(LdapTestServer.directoryDomains(), [])

        // A written value waits for the library's answer.
        const urlSpy = createTemporaryObject(spyComponent, this, { target: core, signalName: "serverUrlChanged" })
        const url = LdapTestServer.url + "/"
        core.serverUrl = url
        compare(core.serverUrl, LdapTestServer.url)
        tryCompare(urlSpy, "count", 1, 5000)
        compare(core.serverUrl, url)
        verify(core.isValid())

        processed.clear()
        core.save()
        tryCompare(core, "saved", true, 5000)
        compare(LdapTestServer.directoryDomains(), ["tolvar.test"])
        tryVerify(() => processed.count > 0, 5000)
        search.searchText = "ali"
        tryCompare(search, "count", 1, 20000)
        const alice = search.getAt(0).core
        compare(alice.fullName, "Alice Liddell")
        verify(alice.isLdap)
        verify(alice.readOnly)
    }

    function test_2_proxyOrdersAndRemoves() {
        const zulu = newDirectory("Zulu.test")
        zulu.save()
        tryCompare(zulu, "saved", true, 5000)
        directories.updateView()
        tryVerify(() => domains().length === 2, 5000)
        // Code order: a capital first.
        compare(domains(), ["Zulu.test", "tolvar.test"])

        directories.removeEntriesWithFilter()
        compare(directories.count, 0)
        compare(LdapTestServer.directoryDomains().length, 2)
        directories.updateView()
        tryCompare(directories, "count", 2, 5000)

        directories.removeAllEntries()
        compare(directories.count, 0)
        tryVerify(() => LdapTestServer.directoryDomains().length === 0, 5000)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }
}
