pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Control
import SettingsCpp
import Vorlane
import VorlaneScripts

// The searchable contact picker: one contact search shown as three sections (favourites, contacts, suggestions)
// that load more rows at the end of the scroll, share one highlighted contact and, for pickers, a list of selected
// addresses. Embedders bind `searchBarText` to a search bar and set the options.
Flickable {
    id: mainItem

    property bool showInitials: true
    property bool showActions: false
    property bool showContactMenu: true
    property bool showFavorites: true
    property bool hideSuggestions: false
    property bool showMe: true
    property int sourceFlags: VorlaneEnums.MagicSearchSource.All
    property bool selectionEnabled: true
    property bool multiSelectionEnabled: false
    property var selectedContacts: []
    property FriendGui highlightedContact
    property string searchBarText
    property string searchText
    property string highlightText: searchText
    property bool searchOnEmpty: true
    property bool pauseSearch: false
    property bool loading: false
    property ConferenceInfoGui confInfoGui
    readonly property int count: favoritesList.count + contactsList.count + suggestionsList.count
    readonly property bool haveContacts: count > 0
    property real sectionsPixelSize: Typography.h4.pixelSize
    property real sectionsWeight: Typography.h4.weight
    property real busyIndicatorSize: Utils.getSizeWithScreenRatio(60)
    property real itemsRightMargin: Utils.getSizeWithScreenRatio(39)
    property MagicSearchProxy mainModel: magicSearchProxy

    readonly property alias favoritesList: favoritesList
    readonly property alias contactsList: contactsList
    readonly property alias suggestionsList: suggestionsList
    readonly property alias contactsProxy: contactsProxy
    readonly property alias suggestionsProxy: suggestionsProxy
    // Set only around the view's own scrolling, which animates.
    property bool _animateScroll: false
    // Off for a moment after the rows change: a new result set makes the rows of its first page before those
    // around them, which only serve scrolling.
    property bool _cacheRows: true
    // How long after the rows change the rows around the shown ones are made (and may ask for the next page).
    property int rowCacheDelay: 250

    signal contactSelected(FriendGui contact)
    signal contactDeletionRequested(FriendGui contact)
    signal contactAddedToSelection(string address)
    signal contactRemovedFromSelection(string address)

    function selectContact(address) {
        const index = contactsProxy.loadUntil(address)
        if (index !== -1)
            contactsList.selectIndex(index)
        return index
    }

    // Selects the contact at `index` of the contacts, showing rows down to it first.
    function selectContactAt(index) {
        if (index < 0)
            return
        if (contactsProxy.maxDisplayItems >= 0 && index >= contactsProxy.maxDisplayItems)
            contactsProxy.maxDisplayItems = index + contactsProxy.displayItemsStep
        contactsList.selectIndex(index)
    }

    function addContactToSelection(address) {
        if (!multiSelectionEnabled || selectedContacts.indexOf(address) !== -1)
            return
        // In place: a binding set on the list stays.
        selectedContacts.push(address)
        selectedContactsChanged()
        contactAddedToSelection(address)
    }

    function removeContactFromSelection(indexInSelection) {
        if (indexInSelection === -1 || indexInSelection >= selectedContacts.length)
            return
        const address = selectedContacts.splice(indexInSelection, 1)[0]
        selectedContactsChanged()
        contactRemovedFromSelection(address)
    }

    function removeSelectedContactByAddress(address) {
        const index = selectedContacts.indexOf(address)
        if (index !== -1)
            removeContactFromSelection(index)
    }

    function resetSelections() {
        highlightedContact = null
        favoritesList.currentIndex = -1
        contactsList.currentIndex = -1
        suggestionsList.currentIndex = -1
    }

    function updateSearchText() {
        if (pauseSearch || (!searchOnEmpty && searchBarText.length === 0))
            return
        searchText = searchBarText.length === 0 ? "*" : searchBarText
    }

    function scrollAnimated(action) {
        _animateScroll = true
        action()
        _animateScroll = false
    }

    function updatePosition(list) {
        scrollAnimated(() => Utils.updatePosition(mainItem, list))
    }

    // Moves the keyboard focus to the next section with rows, from the focused one (the suggestions when none
    // is); true when a section took it.
    function moveToNextSection(down) {
        const sections = [favoritesList, contactsList, suggestionsList]
        let current = sections.length - 1
        for (let index = 0; index < sections.length; ++index)
            if (sections[index].activeFocus)
                current = index
        for (let step = 1; step <= sections.length; ++step) {
            const next = sections[(current + (down ? step : -step) + 3 * sections.length) % sections.length]
            if (next.count > 0) {
                if (down)
                    next.selectIndex(-1, Qt.TabFocusReason)
                else
                    next.selectIndex(next.count - 1, Qt.BacktabFocusReason)
                return true
            }
        }
        return false
    }

    clip: true
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    contentWidth: width
    contentHeight: sectionsColumn.height

    onSearchBarTextChanged: updateSearchText()
    onPauseSearchChanged: {
        if (!pauseSearch)
            updateSearchText()
    }
    onSearchTextChanged: loading = true
    onHighlightedContactChanged: {
        favoritesList.highlightedContact = highlightedContact
        contactsList.highlightedContact = highlightedContact
        suggestionsList.highlightedContact = highlightedContact
    }
    onAtYEndChanged: {
        if (!atYEnd)
            return
        if (contactsProxy.haveMore && contactsList.expanded)
            contactsProxy.displayMore()
        else
            suggestionsProxy.displayMore()
    }
    Component.onCompleted: {
        if (!confInfoGui)
            return
        const participants = confInfoGui.core.participants
        for (let i = 0; i < participants.length; ++i)
            selectedContacts.push(confInfoGui.core.getParticipantAddressAt(i))
        if (participants.length > 0)
            selectedContactsChanged()
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Up || event.key === Qt.Key_Down)
            event.accepted = moveToNextSection(event.key === Qt.Key_Down)
    }

    Behavior on contentY {
        enabled: mainItem._animateScroll
        NumberAnimation {
            duration: 500
            easing.type: Easing.OutExpo
        }
    }

    // Starts below the first section's expand button. Inside an item of its own, so that the flickable does not
    // size it over its whole height.
    Item {
        id: scrollBarArea
        parent: mainItem
        anchors.fill: parent
        anchors.topMargin: Utils.getSizeWithScreenRatio(24)
        z: 1
    }
    Control.ScrollBar.vertical: ScrollBar {
        objectName: "scrollBar"
        parent: scrollBarArea
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        interactive: true
        policy: Control.ScrollBar.AsNeeded
        visible: mainItem.contentHeight > mainItem.height
    }

    MagicSearchProxy {
        id: magicSearchProxy
        searchText: mainItem.searchText
        aggregationFlag: VorlaneEnums.MagicSearchAggregation.Friend
        sourceFlags: mainItem.sourceFlags
        // The flag belongs to the search that the sections share.
        showMe: mainItem.showMe
        onInitialized: {
            if (mainItem.searchOnEmpty || mainItem.searchText.length > 0) {
                mainItem.loading = true
                forceUpdate()
            }
        }
        onModelReset: {
            mainItem.resetSelections()
            mainItem._cacheRows = false
            cacheRowsTimer.restart()
        }
        onResultsProcessed: {
            mainItem.loading = false
            mainItem.scrollAnimated(() => mainItem.contentY = 0)
        }
    }
    MagicSearchProxy {
        id: favoritesProxy
        parentProxy: magicSearchProxy
        filterType: MagicSearchProxy.FilteringTypes.Favorites
    }
    MagicSearchProxy {
        id: contactsProxy
        readonly property bool realSearch: mainItem.searchText.length > 0 && mainItem.searchText !== "*"
        readonly property int pageRows: Math.max(20, Math.round(2 * mainItem.height
                                                                / Utils.getSizeWithScreenRatio(63)))
        parentProxy: magicSearchProxy
        filterType: MagicSearchProxy.FilteringTypes.App
                    | (realSearch || SettingsCpp.syncLdapContacts
                       ? MagicSearchProxy.FilteringTypes.Ldap | MagicSearchProxy.FilteringTypes.CardDAV : 0)
        initialDisplayItems: pageRows
        displayItemsStep: Math.floor(3 * pageRows / 2)
        // A contact made in this application is selected, by its row among the contacts: the whole search's row
        // differs from it and may lie beyond the rows shown. It needs no address to be found.
        onLocalFriendCreated: index => mainItem.selectContactAt(index)
    }
    MagicSearchProxy {
        id: suggestionsProxy
        readonly property int pageRows: contactsProxy.haveMore && contactsList.expanded ? 0
                                                                                      : contactsProxy.initialDisplayItems
        parentProxy: magicSearchProxy
        filterType: mainItem.hideSuggestions ? MagicSearchProxy.FilteringTypes.None
                                             : MagicSearchProxy.FilteringTypes.Other
        initialDisplayItems: pageRows
        displayItemsStep: Math.floor(3 * pageRows / 2)
        onInitialDisplayItemsChanged: maxDisplayItems = initialDisplayItems
        onModelReset: maxDisplayItems = initialDisplayItems
    }

    // Directory changes and address-book synchronisations run the search of every section again.
    Connections {
        target: SettingsCpp
        function onLdapConfigChanged() {
            if (SettingsCpp.syncLdapContacts)
                magicSearchProxy.requestUpdate()
        }
        function onCardDAVAddressBookSynchronized() {
            console.log("card dav synchro update")
            magicSearchProxy.requestUpdate()
        }
    }

    // Runs only after the rows changed.
    Timer {
        id: cacheRowsTimer
        interval: mainItem.rowCacheDelay
        onTriggered: mainItem._cacheRows = true
    }

    // Sections stacked by bindings rather than a layout: a section's place and height follow its rows at once, so
    // that it makes the rows a scroll or a selection shows in the same turn.
    Item {
        id: sectionsColumn
        readonly property real sectionSpacing: Utils.getSizeWithScreenRatio(4)
        width: mainItem.width
        height: suggestionsList.y + (suggestionsList.visible ? suggestionsList.height : 0)

        BusyIndicator {
            id: busyIndicator
            objectName: "busyIndicator"
            anchors.horizontalCenter: parent.horizontalCenter
            width: mainItem.busyIndicatorSize
            height: mainItem.busyIndicatorSize
            indicatorWidth: mainItem.busyIndicatorSize
            indicatorHeight: mainItem.busyIndicatorSize
            visible: mainItem.loading
        }
        ContactSection {
            id: favoritesList
            objectName: "favoritesList"
            y: busyIndicator.visible ? busyIndicator.height : 0
            //: "Favorites"
            title: qsTr("car_favorites_contacts_title")
            model: mainItem.showFavorites && (mainItem.searchBarText.length === 0 || mainItem.searchBarText === "*")
                   ? favoritesProxy : []
            showInitials: mainItem.showInitials
            showDefaultAddress: false
            sectionsPixelSize: mainItem.sectionsPixelSize
            sectionsWeight: mainItem.sectionsWeight
        }
        ContactSection {
            id: contactsList
            objectName: "contactsList"
            y: favoritesList.y + (favoritesList.visible ? favoritesList.height + sectionsColumn.sectionSpacing : 0)
            //: "Contacts"
            title: qsTr("generic_address_picker_contacts_list_title")
            model: contactsProxy
            showInitials: mainItem.showInitials
            showDefaultAddress: false
        }
        ContactSection {
            id: suggestionsList
            objectName: "suggestionsList"
            y: contactsList.y + (contactsList.visible ? contactsList.height : 0)
               + (favoritesList.visible || contactsList.visible ? sectionsColumn.sectionSpacing : 0)
            //: "Suggestions"
            title: qsTr("generic_address_picker_suggestions_list_title")
            model: suggestionsProxy
            showInitials: false
            showDisplayName: false
            showDefaultAddress: true
        }
    }

    // A section as the view joins it: its options, selection and scrolling.
    component ContactSection: ContactListView {
        id: section
        width: sectionsColumn.width
        height: implicitHeight
        visible: count > 0
        shownTop: mainItem.contentY - y
        shownBottom: mainItem.contentY + mainItem.height - y
        cacheRows: mainItem._cacheRows
        highlightText: mainItem.highlightText
        showActions: mainItem.showActions
        showContactMenu: mainItem.showContactMenu
        selectionEnabled: mainItem.selectionEnabled
        multiSelectionEnabled: mainItem.multiSelectionEnabled
        // A copy: every edit of the view's list reaches the rows' check marks.
        selectedContacts: mainItem.selectedContacts.slice()
        itemsRightMargin: mainItem.itemsRightMargin
        onHighlightedContactChanged: mainItem.highlightedContact = highlightedContact
        onContactSelected: contact => mainItem.contactSelected(contact)
        onContactDeletionRequested: contact => mainItem.contactDeletionRequested(contact)
        onAddContactToSelection: address => mainItem.addContactToSelection(address)
        onRemoveContactFromSelection: indexInSelection => mainItem.removeContactFromSelection(indexInSelection)
        onUpdatePosition: mainItem.updatePosition(section)
        onRevealRequested: (top, bottom) => {
            if (y + top < mainItem.contentY)
                mainItem.contentY = y + top
            else if (y + bottom > mainItem.contentY + mainItem.height)
                mainItem.contentY = y + bottom - mainItem.height
        }
    }
}
