import QtQuick
import QtTest
import Vorlane 1.0
import SettingsCpp 1.0
import SettingsTest 1.0
import VorlaneScripts
import "seed.js" as Seed

PromptTestCase {
    id: testCase
    name: "AllContactListView"
    visible: true
    when: windowShown
    width: 500
    height: 1100

    property string ownAddress

    Component {
        id: viewComponent
        AllContactListView {
            width: 400
            height: 300
        }
    }

    SignalSpy { id: addedSpy; signalName: "contactAddedToSelection" }
    SignalSpy { id: removedSpy; signalName: "contactRemovedFromSelection" }
    SignalSpy { id: selectedSpy; signalName: "contactSelected" }
    SignalSpy { id: updateSpy; signalName: "forceUpdate" }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        verify(UtilsTest.signIn())
        ownAddress = UtilsTest.defaultAccountIdentity()
        compare(ContactTest.seedOnce("contactlist", Seed.description(ownAddress)), "")
    }

    function init() {
        for (const spy of [addedSpy, removedSpy, selectedSpy, updateSpy])
            spy.clear()
    }

    // A view whose first search has ended.
    function makeView(properties) {
        activateWindow()
        const view = createTemporaryObject(viewComponent, testCase, properties || {})
        verify(view)
        let processed = false
        view.mainModel.resultsProcessed.connect(() => processed = true)
        tryVerify(() => processed && !view.loading, 30000)
        // Laid out, and back at the top.
        for (const section of [view.favoritesList, view.contactsList, view.suggestionsList])
            waitForItemPolished(section)
        rendered(view)
        tryCompare(view, "contentY", 0, 5000)
        return view
    }

    // Scrolls to the end once the content is longer than the view.
    function scrollToEnd(view) {
        tryVerify(() => view.contentHeight > view.height && !view.atYEnd, 15000)
        view.contentY = view.contentHeight - view.height
        tryVerify(() => view.atYEnd, 15000)
    }

    // Clicks a row once the view has scrolled it into view.
    function clickRow(view, row, button) {
        view.contentY = Math.min(row.mapToItem(view.contentItem, 0, 0).y, view.contentHeight - view.height)
        tryVerify(() => row.mapToItem(view, 0, 0).y >= 0 && row.mapToItem(view, 0, 0).y + row.height <= view.height,
                  5000)
        mouseClick(row, row.width / 2, row.height / 2, button === undefined ? Qt.LeftButton : button)
    }

    function addressesOf(section) {
        const addresses = []
        for (let row = 0; row < section.count; ++row) {
            const item = section.itemAtIndex(row)
            if (item)
                addresses.push(item.searchResultItem.core.defaultAddress)
        }
        return addresses
    }

    function rowOf(section, address) {
        for (let row = 0; row < section.count; ++row) {
            const item = section.itemAtIndex(row)
            if (item && item.searchResultItem.core.defaultAddress === address)
                return item
        }
        return null
    }

    // The row of an address, made by scrolling to it when it is outside the shown part (rows just outside it are
    // made a moment after the results).
    function revealRow(section, address) {
        const index = section.model.findFriendIndexByAddress(address)
        return index >= 0 && index < section.count ? section.revealIndex(index) : null
    }

    function test_rowsJustBelowTheViewFollowTheFirstPage() {
        const view = makeView()
        const section = view.contactsList
        let below = 0
        while (section.y + section.headerHeight + below * (section.rowHeight + section.spacing) < view.height)
            ++below
        verify(below + 1 < section.count)
        // Made once the first page is shown, ready for scrolling; none further down.
        tryVerify(() => section.itemAtIndex(below) !== null && section.itemAtIndex(below + 1) !== null, 5000)
        compare(section.itemAtIndex(section.count - 1), null)
    }

    function test_firstPageThenEndOfScroll() {
        // The rows around the page, made a moment later, may ask for the next page: not before the page is checked.
        const view = makeView({ rowCacheDelay: 3600000 })
        compare(view.favoritesList.count, Seed.starredRows.length)
        compare(view.contactsList.count, 20)
        compare(view.suggestionsList.count, 0)
        compare(view.count, 23)
        verify(view.haveContacts)
        verify(view.contactsProxy.haveMore)
        compare(view.contactsProxy.displayItemsStep, 30)

        // The end of the scroll shows the other contacts, then the suggestions begin.
        scrollToEnd(view)
        tryCompare(view.contactsList, "count", 25, 15000)
        verify(!view.contactsProxy.haveMore)
        tryCompare(view.suggestionsList, "count", 20, 15000)
        for (const address of addressesOf(view.suggestionsList))
            verify(address.indexOf("sip:caller") === 0, address)

        scrollToEnd(view)
        tryCompare(view.suggestionsList, "count", Seed.callers, 15000)
    }

    // Heights in scaled rows of 63.
    function test_pageSizes_data() {
        return [
            { tag: "a short view still takes 20", rows: 4, page: 20, step: 30 },
            { tag: "twice the rows that fit", rows: 16, page: 32, step: 48 },
            { tag: "an odd page rounds the step down", rows: 11.5, page: 23, step: 34 },
            { tag: "an even page of 22", rows: 11, page: 22, step: 33 }
        ]
    }

    function test_pageSizes(data) {
        const height = data.rows * Utils.getSizeWithScreenRatio(63)
        const view = createTemporaryObject(viewComponent, testCase, { height: height })
        compare(view.contactsProxy.initialDisplayItems, data.page)
        compare(view.contactsProxy.displayItemsStep, data.step)
        // No suggestion while contacts remain to be shown.
        tryVerify(() => !view.loading, 30000)
        compare(view.suggestionsProxy.initialDisplayItems, view.contactsProxy.haveMore ? 0 : data.page)
    }

    function test_searchTexts_data() {
        return [
            { tag: "empty bar searches everything", bar: "", search: "*", favorites: 3, ldap: false },
            { tag: "a star is an empty bar", bar: "*", search: "*", favorites: 3, ldap: false },
            { tag: "typed text empties the favourites", bar: "listed", search: "listed", favorites: 0, ldap: true }
        ]
    }

    function test_searchTexts(data) {
        const view = makeView({ searchBarText: "x-none" })
        view.searchBarText = data.bar
        compare(view.searchText, data.search)
        verify(view.loading)
        tryVerify(() => !view.loading, 30000)
        tryCompare(view.favoritesList, "count", data.favorites, 15000)
        const directories = MagicSearchProxy.FilteringTypes.Ldap | MagicSearchProxy.FilteringTypes.CardDAV
        compare((view.contactsProxy.filterType & directories) !== 0, data.ldap)
        // Matching favourites stand among the contacts.
        verify(addressesOf(view.contactsList).indexOf(Seed.contactAddress(0)) !== -1)
        compare(view.highlightText, data.search)
    }

    function test_pausedAndNoEmptySearch() {
        const view = makeView({ searchOnEmpty: false, searchBarText: "ada" })
        compare(view.searchText, "ada")
        view.searchBarText = ""
        compare(view.searchText, "ada")
        view.pauseSearch = true
        view.searchBarText = "bruno"
        compare(view.searchText, "ada")
        view.pauseSearch = false
        compare(view.searchText, "bruno")
    }

    function test_hiddenSuggestionsGrowTheContactsOnly() {
        const view = makeView({ hideSuggestions: true })
        compare(view.suggestionsProxy.filterType, MagicSearchProxy.FilteringTypes.None)
        scrollToEnd(view)
        tryCompare(view.contactsList, "count", 25, 15000)
        scrollToEnd(view)
        compare(view.suggestionsList.count, 0)
        verify(!view.suggestionsList.visible)
        compare(view.contactsList.count, 25)
    }

    // Starting row, key and the section and row that take the focus (-1: the header).
    function test_keyMoves_data() {
        return [
            { tag: "down from the last contact: suggestions header", options: {}, from: "contactsList", row: "last",
              key: Qt.Key_Down, to: "suggestionsList", toRow: -1 },
            { tag: "down from the last contact without suggestions: favourites header",
              options: { hideSuggestions: true }, from: "contactsList", row: "last", key: Qt.Key_Down,
              to: "favoritesList", toRow: -1 },
            { tag: "down from the last contact alone: its own header",
              options: { hideSuggestions: true, showFavorites: false }, from: "contactsList", row: "last",
              key: Qt.Key_Down, to: "contactsList", toRow: -1 },
            { tag: "down inside a section: next row", options: {}, from: "contactsList", row: 0,
              key: Qt.Key_Down, to: "contactsList", toRow: 1 },
            { tag: "up from the first row: own header", options: {}, from: "contactsList", row: 0,
              key: Qt.Key_Up, to: "contactsList", toRow: -1 },
            { tag: "up on a header: last row of the section above", options: {}, from: "contactsList", row: -1,
              key: Qt.Key_Up, to: "favoritesList", toRow: "last" },
            { tag: "up on the first header: last row of the suggestions", options: {}, from: "favoritesList",
              row: -1, key: Qt.Key_Up, to: "suggestionsList", toRow: "last" },
            { tag: "down from the last suggestion: favourites header", options: {}, from: "suggestionsList",
              row: "last", key: Qt.Key_Down, to: "favoritesList", toRow: -1 }
        ]
    }

    function test_keyMoves(data) {
        const view = makeView(data.options)
        if (!data.options.hideSuggestions) {
            // Every suggestion shown: selecting the last row of a limited section shows the next page.
            scrollToEnd(view)
            tryCompare(view.suggestionsList, "count", 20, 15000)
            scrollToEnd(view)
            tryCompare(view.suggestionsList, "count", Seed.callers, 15000)
        }
        const from = view[data.from]
        const fromRow = data.row === "last" ? from.count - 1 : data.row
        from.selectIndex(fromRow, Qt.TabFocusReason)
        if (fromRow === -1)
            verify(from.headerItem.activeFocus)
        else
            tryVerify(() => from.itemAtIndex(fromRow) && from.itemAtIndex(fromRow).activeFocus, 5000)
        keyClick(data.key)
        const to = view[data.to]
        const toRow = data.toRow === "last" ? to.count - 1 : data.toRow
        tryCompare(to, "currentIndex", toRow, 5000)
        // The row scrolled to is made at the section's next layout, and takes the focus then.
        if (toRow === -1) {
            tryVerify(() => to.headerItem.activeFocus, 5000)
        } else {
            tryVerify(() => to.itemAtIndex(toRow) !== null && to.itemAtIndex(toRow).activeFocus, 5000,
                      "focus on " + (testCase.Window.window ? testCase.Window.window.activeFocusItem : null))
            compare(view.highlightedContact.core, to.itemAtIndex(toRow).searchResultItem.core)
        }
    }

    function test_selectContact() {
        const view = makeView()
        // Beyond the first page: the limit grows and the row is selected.
        const last = Seed.contactAddress(Seed.givenNames.length - 1)
        verify(rowOf(view.contactsList, last) === null)
        const index = view.selectContact(last)
        verify(index >= 20, "index " + index)
        tryVerify(() => view.highlightedContact && view.highlightedContact.core.defaultAddress === last, 5000)
        compare(view.contactsList.currentIndex, index)

        compare(view.selectContact("sip:nobody@quickcalls.test"), -1)
        compare(view.highlightedContact.core.defaultAddress, last)

        view.resetSelections()
        compare(view.highlightedContact, null)
        compare(view.contactsList.currentIndex, -1)
    }

    function test_highlightSharedAndClearedByANewSearch() {
        const view = makeView()
        // A favourite is also a contact: both rows show it.
        const favourite = revealRow(view.favoritesList, Seed.contactAddress(0))
        selectedSpy.target = view
        clickRow(view, favourite)
        compare(selectedSpy.count, 1)
        verify(favourite.isSelected)
        tryVerify(() => revealRow(view.contactsList, Seed.contactAddress(0)).isSelected, 5000)
        // Clicking it again selects it again.
        clickRow(view, favourite)
        compare(selectedSpy.count, 2)

        view.searchBarText = "ada"
        tryVerify(() => !view.loading, 30000)
        compare(view.highlightedContact, null)
    }

    function test_multiSelection() {
        const view = makeView({ multiSelectionEnabled: true })
        addedSpy.target = view
        removedSpy.target = view
        const address = Seed.contactAddress(1)
        const row = revealRow(view.contactsList, address)
        clickRow(view, row)
        compare(addedSpy.count, 1)
        compare(addedSpy.signalArguments[0][0], address)
        compare(view.selectedContacts, [address])
        tryVerify(() => findChild(row, "isSelectedCheck").visible, 5000)
        clickRow(view, row)
        compare(removedSpy.count, 1)
        compare(removedSpy.signalArguments[0][0], address)
        compare(view.selectedContacts, [])
        tryVerify(() => !findChild(row, "isSelectedCheck").visible, 5000)

        // Already selected, or not a multi-selection: no change and no signal.
        view.addContactToSelection(address)
        view.addContactToSelection(address)
        compare(addedSpy.count, 2)
        view.removeSelectedContactByAddress("sip:other@quickcalls.test")
        compare(removedSpy.count, 1)
        compare(view.selectedContacts, [address])
        view.multiSelectionEnabled = false
        view.addContactToSelection(Seed.contactAddress(2))
        compare(view.selectedContacts, [address])
        // A right click selects nothing.
        view.multiSelectionEnabled = true
        selectedSpy.target = view
        clickRow(view, revealRow(view.contactsList, Seed.contactAddress(2)), Qt.RightButton)
        compare(selectedSpy.count, 0)
        compare(view.selectedContacts, [address])
    }

    // Rows passing under the pointer make no menu; the row it rests on does.
    function test_menuOfTheRowThePointerRestsOn() {
        const view = makeView()
        const first = view.favoritesList.itemAtIndex(0)
        const second = view.favoritesList.itemAtIndex(1)
        mouseMove(first, first.width / 2, first.height / 2)
        mouseMove(second, second.width / 2, second.height / 2)
        verify(first.isLastHovered || second.isLastHovered)
        tryVerify(() => findChild(second, "friendPopup") !== null, 5000)
        compare(findChild(first, "friendPopup"), null)
    }

    function test_ownAddressHidden_data() {
        return [
            { tag: "everything", bar: "" },
            { tag: "typed in full", bar: ownAddress }
        ]
    }

    function test_ownAddressHidden(data) {
        const shown = makeView({ searchBarText: data.bar })
        verify(shown.contactsProxy.findFriendIndexByAddress(ownAddress) !== -1)
        const view = makeView({ showMe: false, searchBarText: data.bar })
        // Rows beyond the displayed ones count too.
        for (const proxy of [view.contactsProxy, view.suggestionsProxy])
            compare(proxy.findFriendIndexByAddress(ownAddress), -1)
        for (const section of [view.favoritesList, view.contactsList, view.suggestionsList])
            compare(addressesOf(section).indexOf(ownAddress), -1)
    }

    function test_collapseAndHeader() {
        const view = makeView()
        const section = view.contactsList
        const button = findChild(section.headerItem, "headerExpandButton")
        verify(button)
        mouseClick(button)
        verify(!section.expanded)
        compare(section.itemAtIndex(0).height, 0)
        // Collapsed with contacts left: the suggestions start.
        tryCompare(view.suggestionsProxy, "initialDisplayItems", 20, 5000)
        tryCompare(view.suggestionsList, "count", 20, 15000)
        section.selectIndex(3)
        compare(section.currentIndex, -1)
        compare(view.highlightedContact, null)
        mouseClick(button)
        verify(section.expanded)
        tryCompare(view.suggestionsProxy, "initialDisplayItems", 0, 5000)
        section.selectIndex(3)
        compare(section.highlightedContact.core, section.itemAtIndex(3).searchResultItem.core)
        section.selectIndex(-1)
        compare(view.highlightedContact, null)
        verify(section.headerItem.activeFocus)
    }

    function test_emptySectionIsOnlyItsMargin() {
        const view = makeView({ searchBarText: "ada" })
        tryCompare(view.favoritesList, "count", 0, 15000)
        compare(view.favoritesList.headerItem.height, Utils.getSizeWithScreenRatio(4))
        verify(!findChild(view.favoritesList.headerItem, "headerExpandButton").visible)
    }

    function test_directoryChangesRunOneSearchPerTurn() {
        const view = makeView()
        updateSpy.target = view.mainModel
        const wasSynced = SettingsCpp.syncLdapContacts
        SettingsCpp.syncLdapContacts = true
        tryCompare(SettingsCpp, "syncLdapContacts", true, 5000)
        tryVerify(() => !view.loading, 30000)
        updateSpy.clear()
        // The view and its three sections hear it: one search.
        SettingsCpp.ldapConfigChanged()
        compare(updateSpy.count, 0)
        tryCompare(updateSpy, "count", 1, 5000)
        wait(0)
        compare(updateSpy.count, 1)
        SettingsCpp.cardDAVAddressBookSynchronized()
        tryCompare(updateSpy, "count", 2, 5000)
        wait(0)
        compare(updateSpy.count, 2)
        SettingsCpp.syncLdapContacts = wasSynced
        tryCompare(SettingsCpp, "syncLdapContacts", wasSynced, 5000)
    }

    function test_meetingParticipantsSelectedAtCreation() {
        const meeting = createTemporaryObject(meetingComponent, testCase)
        meeting.core.addParticipants(["sip:m1@quickcalls.test", "sip:m2@quickcalls.test", "sip:m3@quickcalls.test"])
        const view = createTemporaryObject(viewComponent, testCase, {
            confInfoGui: meeting, multiSelectionEnabled: true, selectedContacts: ["sip:m1@quickcalls.test"] })
        compare(view.selectedContacts, ["sip:m1@quickcalls.test", "sip:m1@quickcalls.test",
                                        "sip:m2@quickcalls.test", "sip:m3@quickcalls.test"])
    }

    Component {
        id: meetingComponent
        ConferenceInfoGui {}
    }
}
