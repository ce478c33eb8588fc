import QtQuick
import Vorlane 1.0
import SettingsTest 1.0
import VorlaneScripts

// The contact's name in the details' header, long names in a wide and a narrow tab: shown whole wherever the header
// has the room for it (the actions go to the second line for it), and elided where the room ends, not at the last
// word that fits.
ContactPageCase {
    id: testCase
    name: "ContactHeaderName"
    width: 1300
    height: 900
    visible: true
    when: windowShown

    readonly property var names: ({
        "wendy": "Wendy Wonderly-Whitcombe",
        "jonas": "Jonas Becker-Hohenstein",
        "haifa": "هيفاء بنت عبد الرحمن العبدالله",
        "noa": "נועה בן-דוד רוזנברג",
        "mia": "Mia Wolf"
    })

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(UtilsTest.signIn())
        const friends = []
        for (const user in names)
            friends.push({ "name": names[user], "addresses": ["sip:" + user + domain] })
        compare(ContactTest.seed({ "friends": friends }), "")
    }

    // The room the name has beside the avatar in a header of the column arrangement: the header's width less the
    // avatar, the banner's spacing and its end padding.
    function columnRoom(layout) {
        return findChild(layout, "contactHeader").width - Utils.getSizeWithScreenRatio(100 + 32 + 21)
    }

    // The tab at the default window's width and at the smallest window's, between them where the header changes
    // its arrangement, and narrower, as narrow as the smallest window's header is in the application's wider font.
    function test_nameShownWhole_data() {
        const rows = []
        for (const width of [1332, 1250, 1200, 1100, 840, 760])
            for (const user in names)
                rows.push({ tag: user + " in a tab " + width + " wide", user: user, width: width })
        return rows
    }

    function test_nameShownWhole(data) {
        const page = pageOf()
        page.width = data.width
        const detail = select(page, "sip:" + data.user + domain)
        const layout = detail.contactLayout
        const name = findChild(detail, "contactName")
        compare(name.text, names[data.user])
        rendered(page)
        const state = " (" + name.width + " of " + name.implicitWidth + ", header " +
                      findChild(layout, "contactHeader").width + ")"
        if (!layout.useVerticalLayout) {
            // Beside the actions only when it fits there.
            verify(findChild(detail, "bannerActions").visible)
            verify(!name.truncated, "the name beside the actions is whole" + state)
        } else if (name.implicitWidth <= columnRoom(layout)) {
            verify(!name.truncated, "the name is whole in a header with room for it" + state)
        } else {
            // Too long for the header: elided where the room ends, the line taking the room.
            verify(name.truncated, state)
            verify(name.contentWidth > name.width - Utils.getSizeWithScreenRatio(40),
                   "the elided line takes the room: " + name.contentWidth + state)
        }
    }

    // A short name keeps the row arrangement in the default tab: the actions beside it.
    function test_shortNameKeepsTheRow() {
        const page = pageOf()
        page.width = 1332
        const detail = select(page, "sip:mia" + domain)
        rendered(page)
        verify(!detail.contactLayout.useVerticalLayout)
        verify(!findChild(detail, "contactName").truncated)
    }
}
