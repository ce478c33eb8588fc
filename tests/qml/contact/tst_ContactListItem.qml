import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp 1.0
import SettingsCpp 1.0
import SettingsTest 1.0

PromptTestCase {
    id: testCase
    name: "ContactListItem"
    visible: true
    when: windowShown
    width: 700
    height: 500

    readonly property string domain: "@quickcalls.test"

    // What the row asks of the window that shows it, through the navigation object.
    QtObject {
        id: requests
        property var notices: []
        property var chats: []
    }
    Connections {
        target: Navigation
        function onInformationRequested(window, title, description, isSuccess) {
            if (window === testCase.Window.window)
                requests.notices = requests.notices.concat([{ title: title, description: description,
                                                              isSuccess: isSuccess }])
        }
        function onChatPageRequested(window, address) {
            requests.chats = requests.chats.concat([address])
        }
    }

    UrlCatcher {
        id: mail
        schemes: ["mailto"]
    }

    SignalSpy { id: clickedSpy; signalName: "clicked" }
    SignalSpy { id: deletionSpy; signalName: "contactDeletionRequested" }
    SignalSpy { id: hoverSpy; signalName: "containsMouseChanged" }

    Component {
        id: rowComponent
        ContactListItem {
            width: 600
        }
    }
    Component {
        id: friendComponent
        FriendGui {}
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(UtilsTest.signIn())
        compare(ContactTest.seed({
            "users": [{ "user": "carl", "password": "secret" }],
            "friends": [
                { "name": "Carla Work", "givenName": "Carla", "familyName": "Work",
                  "addresses": ["sip:carla.work" + domain, "sip:carl" + domain] },
                { "name": "Stella Star", "givenName": "Stella", "familyName": "Star",
                  "addresses": ["sip:stella" + domain] },
                { "name": "Xaver Traversal", "givenName": "../../x", "familyName": "",
                  "addresses": ["sip:xaver" + domain] },
                { "name": "Anna Lind", "addresses": ["sip:anna.lind" + domain] },
                { "name": "albert Kern", "addresses": ["sip:albert.kern" + domain] },
                { "name": "Bob Brand", "addresses": ["sip:bob.brand" + domain] },
                { "name": "<b>x</b>", "addresses": ["sip:markup" + domain] }
            ]
        }), "")
    }

    function init() {
        // The pointer left by an earlier test (a menu entry clicked) may lie over the next test's row: away from it.
        mouseMove(testCase, testCase.width - 1, testCase.height - 1)
        requests.notices = []
        requests.chats = []
        mail.clear()
        clickedSpy.clear()
        deletionSpy.clear()
        hoverSpy.clear()
    }

    function contact(given, family) {
        const gui = createTemporaryObject(friendComponent, testCase)
        gui.core.givenName = given
        gui.core.familyName = family || ""
        return gui
    }

    // The lookups stay referenced: a contact handle lives only as long as the lookup that carries it.
    property var lookups: []

    function stored(address) {
        const found = UtilsCpp.findFriendByAddress(address)
        lookups.push(found)
        tryVerify(() => found.value !== undefined && found.value !== null, 15000, "no contact at " + address)
        return found.value
    }

    function row(properties) {
        const item = createTemporaryObject(rowComponent, testCase, properties)
        verify(item)
        clickedSpy.target = item
        deletionSpy.target = item
        hoverSpy.target = item
        return item
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found, name)
        return found
    }

    // The menu of a hovered row, made over the next frames.
    // The loader's item, not the first object named so: built in the background, the menu is a child of the row a
    // moment before the loader hands it over (and shows it).
    function menuOf(item) {
        tryVerify(() => item.friendPopup !== null, 15000)
        compare(findChild(item, "friendPopup"), item.friendPopup)
        return item.friendPopup
    }

    function test_initialShowsOnTheFirstRowOfEachLetter() {
        const anna = row({ searchResultItem: stored("sip:anna.lind" + domain) })
        const albert = row({ searchResultItem: stored("sip:albert.kern" + domain), previousInitial: anna.initial,
                             y: 60 })
        const bob = row({ searchResultItem: stored("sip:bob.brand" + domain), previousInitial: albert.initial,
                          y: 120 })
        compare([anna.initial, albert.initial, bob.initial], ["a", "a", "b"])
        compare([part(anna, "initialText").opacity, part(albert, "initialText").opacity,
                 part(bob, "initialText").opacity], [1, 0, 1])
        compare(part(anna, "initialText").font.capitalization, Font.AllUppercase)

        const nameless = row({ searchResultItem: contact("") })
        compare(nameless.initial, "")
        compare(part(nameless, "displayNameText").text, "")
    }

    function test_searchTextChoosesAndCallsTheAddress() {
        verify(ContactTest.startAnsweringPeer("carl"))
        const gui = stored("sip:carla.work" + domain)
        const item = row({ searchResultItem: gui, showActions: true })
        compare(item.addressFromFilter, "sip:carla.work" + domain)
        item.highlightText = "nowhere"
        compare(item.addressFromFilter, "sip:carla.work" + domain)
        item.highlightText = "carl@"
        compare(item.addressFromFilter, "sip:carl" + domain)
        compare(part(item, "addressText").text, "sip:<b>carl@</b>quickcalls.test")

        mouseClick(part(item, "callButton"))
        let call = null
        tryVerify(() => {
            call = ContactTest.currentCall()
            return call !== null && call !== undefined
        }, 15000)
        compare(call.core.remoteAddress, "sip:carl" + domain)
        UtilsTest.endAllCalls()
    }

    function test_hiddenSipAddressesShowTheUserPartInBold() {
        const item = row({ searchResultItem: stored("sip:carla.work" + domain), highlightText: "car" })
        SettingsCpp.hideSipAddresses = true
        tryCompare(part(item, "addressText"), "text", "<b>car</b>la.work", 15000)
        SettingsCpp.hideSipAddresses = false
        tryCompare(part(item, "addressText"), "text", "sip:<b>car</b>la.work@quickcalls.test", 15000)
    }

    function test_markupInNamesShowsLiterally() {
        const item = row({ searchResultItem: stored("sip:markup" + domain), highlightText: "x" })
        // Capitalised as a name: "<B>X</B>" shown.
        const text = part(item, "displayNameText").text
        verify(text.indexOf("&lt;B&gt;") >= 0, text)
        verify(text.indexOf("<b>X</b>") >= 0, text)
        verify(text.indexOf("<b><b>") < 0, text)
        compare(part(item, "initialText").textFormat, Text.PlainText)
    }

    function test_checkMarkFollowsTheShownAddress() {
        const gui = stored("sip:carla.work" + domain)
        const item = row({ searchResultItem: gui, multiSelectionEnabled: true,
                           selectedContacts: ["sip:carla.work" + domain] })
        const check = part(item, "isSelectedCheck")
        verify(check.visible)
        item.highlightText = "carl@"
        verify(!check.visible)
        item.selectedContacts = ["sip:carl" + domain]
        verify(check.visible)
        item.multiSelectionEnabled = false
        tryVerify(() => findChild(item, "isSelectedCheck") === null, 5000)
    }

    function test_clicks_data() {
        return [
            { tag: "left click", button: Qt.LeftButton, menu: true, clicked: 1, opened: false },
            { tag: "right click opens the menu", button: Qt.RightButton, menu: true, clicked: 0, opened: true },
            { tag: "right click without menu is passed on", button: Qt.RightButton, menu: false, clicked: 1,
              opened: false }
        ]
    }

    function test_clicks(data) {
        const item = row({ searchResultItem: contact("Anna"), showContactMenu: data.menu })
        mouseClick(item, 100, item.height / 2, data.button)
        compare(clickedSpy.count, data.clicked)
        if (data.clicked)
            compare(clickedSpy.signalArguments[0][0].button, data.button)
        // A row without menu never makes one; a hovered row makes it over the next frames.
        if (data.menu)
            tryVerify(() => findChild(item, "friendPopup") !== null, 5000)
        const menu = findChild(item, "friendPopup")
        compare(menu !== null, data.menu)
        if (menu)
            compare(menu.popup.opened, data.opened)
        verify(item.activeFocus || part(item, "contactArea").activeFocus)
        verify(hoverSpy.count >= 1)
        compare(hoverSpy.signalArguments[0][0], true)
    }

    function test_keysClickWithoutEvent_data() {
        return [{ tag: "space", key: Qt.Key_Space }, { tag: "return", key: Qt.Key_Return },
                { tag: "enter", key: Qt.Key_Enter }]
    }

    function test_keysClickWithoutEvent(data) {
        const item = row({ searchResultItem: contact("Anna") })
        part(item, "contactArea").forceActiveFocus()
        keyClick(data.key)
        compare(clickedSpy.count, 1)
        compare(clickedSpy.signalArguments[0][0], undefined)
    }

    function test_menuOffersEditingOnlyForStoredContacts() {
        const unstored = row({ searchResultItem: contact("Anna"), isLastHovered: true })
        const menu = menuOf(unstored)
        verify(menu.visible)
        menu.open()
        tryCompare(menu.popup, "opened", true, 5000)
        verify(!part(menu.popup.contentItem, "favoriteButton").visible)
        verify(part(menu.popup.contentItem, "shareButton").visible)
        verify(!part(menu.popup.contentItem, "deleteButton").visible)
        menu.close()

        const gui = stored("sip:stella" + domain)
        const item = row({ searchResultItem: gui, isLastHovered: true, y: 60 })
        const storedMenu = menuOf(item)
        storedMenu.open()
        tryCompare(storedMenu.popup, "opened", true, 5000)
        verify(part(storedMenu.popup.contentItem, "favoriteButton").visible)
        mouseClick(part(storedMenu.popup.contentItem, "deleteButton"))
        compare(deletionSpy.count, 1)
        compare(deletionSpy.signalArguments[0][0], gui)
        tryCompare(storedMenu.popup, "opened", false, 5000)
    }

    function test_menuButtonShowsWhileHovered() {
        const item = row({ searchResultItem: contact("Anna") })
        // Made on demand: a row never hovered has no menu, nor call buttons it does not show.
        compare(findChild(item, "friendPopup"), null)
        compare(findChild(item, "callButton"), null)
        compare(findChild(item, "isSelectedCheck"), null)
        item.isLastHovered = true
        const menu = menuOf(item)
        verify(menu.visible)
        item.isLastHovered = false
        verify(!menu.visible)
        // Kept once made, shown again on the next hover.
        item.isLastHovered = true
        compare(part(item, "friendPopup"), menu)
        verify(menu.visible)
        item.isLastHovered = false
        item.showContactMenu = false
        mouseMove(item, 100, item.height / 2)
        tryVerify(() => findChild(item, "friendPopup") === null, 5000)
    }

    function test_rightClickMakesAndOpensTheMenu_data() {
        return [{ tag: "not hovered", hovered: false }, { tag: "while the hover makes it", hovered: true }]
    }

    // Made at once, also when a hover has begun making it.
    function test_rightClickMakesAndOpensTheMenu(data) {
        const item = row({ searchResultItem: contact("Anna"), isLastHovered: data.hovered })
        compare(findChild(item, "friendPopup"), null)
        item.contactArea.handleClick({ button: Qt.RightButton })
        const menu = part(item, "friendPopup")
        tryCompare(menu.popup, "opened", true, 5000)
        verify(menu.visible)
        menu.close()
        tryCompare(menu.popup, "opened", false, 5000)
    }

    function test_favouriteTogglesStarred() {
        const gui = stored("sip:stella" + domain)
        gc() // the handle outlives a collection while its lookup is kept
        const before = gui.core.starred
        const item = row({ searchResultItem: gui, isLastHovered: true })
        const menu = menuOf(item)
        menu.open()
        tryCompare(menu.popup, "opened", true, 5000)
        const favorite = part(menu.popup.contentItem, "favoriteButton")
        compare(favorite.text, before ? "Remove from favorites" : "Add to favorites")
        mouseClick(favorite)
        tryCompare(gui.core, "starred", !before, 15000)
        tryCompare(menu.popup, "opened", false, 5000)
        // Stored in the library: a new lookup sees it.
        tryCompare(stored("sip:stella" + domain).core, "starred", !before, 15000)
    }

    function test_shareFailureStillMailsTheVCard() {
        const gui = stored("sip:carla.work" + domain)
        const item = row({ searchResultItem: gui })
        const before = ContactTest.mainWindowNotices().length
        verify(ContactTest.blockVcardFile("CarlaWork.vcf", true))
        item.shareContact()
        verify(ContactTest.blockVcardFile("CarlaWork.vcf", false))
        compare(requests.notices.length, 0)
        tryVerify(() => ContactTest.mainWindowNotices().length === before + 1, 5000)
        const notice = ContactTest.mainWindowNotices()[before]
        compare(notice.title, "Error")
        compare(notice.description, "VCard creation failed")
        compare(notice.isSuccess, false)
        compare(mail.opened.length, 1)
        const link = mail.opened[0]
        compare(decodeURIComponent(link.slice(link.indexOf("&body=") + 6)), gui.core.getVCard())
    }

    function test_shareWritesTheVCardAndMailsIt_data() {
        return [
            { tag: "given and family name", address: "sip:carla.work" + domain, file: "CarlaWork.vcf" },
            { tag: "a path in the given name stays inside", address: "sip:xaver" + domain }
        ]
    }

    function test_shareWritesTheVCardAndMailsIt(data) {
        const gui = stored(data.address)
        const item = row({ searchResultItem: gui })
        item.shareContact()
        compare(requests.notices.length, 1)
        const notice = requests.notices[0]
        compare(notice.title, "VCard created")
        const folder = ContactTest.vcardsFolder()
        const path = notice.description.replace("VCard has been saved in ", "")
        verify(path.startsWith(folder + "/"), path)
        verify(path.slice(folder.length + 1).indexOf("/") < 0, path)
        if (data.file)
            compare(path, folder + "/" + data.file)
        const vcard = gui.core.getVCard()
        compare(ContactTest.readFile(path), vcard)

        compare(mail.opened.length, 1)
        const link = mail.opened[0]
        verify(link.startsWith("mailto:?to=&subject="), link)
        const subject = link.slice(link.indexOf("subject=") + 8, link.indexOf("&body="))
        compare(decodeURIComponent(subject), "Share contact")
        compare(decodeURIComponent(link.slice(link.indexOf("&body=") + 6)), vcard)
    }
}
