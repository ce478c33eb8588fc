import QtQuick
import QtQuick.Layouts
import Vorlane
import VorlaneScripts

// One titled, collapsible section of contact rows. It does not scroll itself: the enclosing view scrolls it and
// joins the keyboard moves of its sections. It keeps its current row, highlighted contact and hovered row, turns
// row clicks into selection signals and asks the enclosing view to bring the current row into view. It is as tall
// as all its rows, but makes only those in the part the enclosing view shows (`shownTop` to `shownBottom`).
ListView {
    id: mainItem

    property string title
    property bool showInitials: true
    property bool showDefaultAddress: true
    property bool showDisplayName: true
    property bool showActions: false
    property bool showContactMenu: true
    property string highlightText
    property bool displayNameCapitalization: true
    property bool selectionEnabled: true
    property bool multiSelectionEnabled: false
    property var selectedContacts: []
    property FriendGui highlightedContact
    property real sectionsPixelSize: Typography.h4.pixelSize
    property real sectionsWeight: Typography.h4.weight
    property real itemsRightMargin: Utils.getSizeWithScreenRatio(39)
    property bool expanded: true
    // Whether rows just outside the shown part are made ahead, for scrolling.
    property bool cacheRows: true
    // The part of the section the enclosing view shows, in the section's coordinates: rows are made there (and
    // in the cache around it) only.
    property real shownTop: 0
    property real shownBottom: height

    readonly property real headerHeight: headerItem ? headerItem.height : 0
    readonly property real rowHeight: Utils.getSizeWithScreenRatio(56)
    // Every row is as tall: the height is known without the rows.
    readonly property real rowsHeight: expanded && count > 0 ? count * rowHeight + (count - 1) * spacing : 0
    property int lastMouseContainsIndex: -1
    // The hovered row once the pointer rested on it a moment: only that row makes its menu, not every row
    // scrolled under a still pointer.
    property int _menuIndex: -1
    // A selection waits for its row to be created.
    property bool _moveToIndex: false

    signal contactSelected(FriendGui contact)
    signal contactDeletionRequested(FriendGui contact)
    signal addContactToSelection(var address)
    signal removeContactFromSelection(var indexInSelection)
    signal updatePosition
    // Asks the enclosing view to show this part of the section (in the section's coordinates).
    signal revealRequested(real top, real bottom)

    // The row at `index`, made by showing it when it is outside the shown part; null when there is no such row.
    function revealIndex(index) {
        if (index < 0 || index >= count)
            return null
        let row = itemAtIndex(index)
        if (!row && expanded) {
            const top = headerHeight + index * (rowHeight + spacing)
            revealRequested(top, top + rowHeight)
            forceLayout()
            row = itemAtIndex(index)
        }
        return row
    }

    function selectIndex(index, focusReason = Qt.OtherFocusReason) {
        if (expanded && index >= 0) {
            currentIndex = index
            const row = revealIndex(index)
            if (row) {
                highlightedContact = row.searchResultItem
                row.forceActiveFocus(focusReason)
                updatePosition()
                _moveToIndex = false
            } else {
                _moveToIndex = visible
            }
        } else {
            currentIndex = -1
            highlightedContact = null
            if (headerItem)
                headerItem.forceActiveFocus(focusReason)
            _moveToIndex = false
        }
    }

    clip: true
    interactive: false
    highlightFollowsCurrentItem: false
    keyNavigationEnabled: false
    // Zero-high rows of a collapsed section would all fit in any cache.
    cacheBuffer: expanded && cacheRows ? Utils.getSizeWithScreenRatio(400) : 0
    displayMarginBeginning: -Math.min(Math.max(shownTop, 0), height)
    displayMarginEnd: -Math.min(Math.max(height - shownBottom, 0), height)
    implicitHeight: headerHeight + rowsHeight
    spacing: expanded ? Utils.getSizeWithScreenRatio(4) : 0
    currentIndex: -1
    Accessible.role: Accessible.List
    Accessible.name: title

    onYChanged: updatePosition()
    onContactSelected: updatePosition()
    onVisibleChanged: {
        if (visible && !expanded)
            expanded = true
        if (!visible)
            _moveToIndex = false
    }
    onExpandedChanged: {
        if (!expanded)
            updatePosition()
    }

    Keys.onPressed: event => {
        const headerFocused = headerItem && headerItem.activeFocus
        if (event.key === Qt.Key_Up && !headerFocused && currentIndex >= 0) {
            selectIndex(currentIndex - 1, Qt.BacktabFocusReason)
            event.accepted = true
        } else if (event.key === Qt.Key_Down && expanded && currentIndex < count - 1) {
            selectIndex(currentIndex + 1, Qt.TabFocusReason)
            event.accepted = true
        }
    }

    onLastMouseContainsIndexChanged: {
        _menuIndex = -1
        if (lastMouseContainsIndex >= 0)
            menuTimer.restart()
        else
            menuTimer.stop()
    }

    // Runs only while a hovered row waits for its menu.
    Timer {
        id: menuTimer
        interval: 150
        onTriggered: mainItem._menuIndex = mainItem.lastMouseContainsIndex
    }

    // Runs only while a selection waits for its row.
    Timer {
        objectName: "moveToIndexTimer"
        interval: 100
        repeat: true
        running: mainItem._moveToIndex
        onTriggered: {
            mainItem._moveToIndex = false
            if (mainItem.count > mainItem.currentIndex)
                mainItem.selectIndex(mainItem.currentIndex)
            else
                mainItem._moveToIndex = true
        }
    }

    header: FocusScope {
        objectName: "sectionHeader"
        // Qt 6.4 makes loaded items, a list's header and its sections in a context of their own, which refuses
        // bound components: qmllint does not see the file's ids from inside this file's components.
        // qmllint disable unqualified
        width: mainItem.width
        height: titleRow.height + Utils.getSizeWithScreenRatio(4)

        RowLayout {
            id: titleRow
            width: parent.width
            height: mainItem.count > 0 ? implicitHeight : 0
            visible: mainItem.count > 0
            spacing: 0

            Text {
                objectName: "sectionTitle"
                Layout.fillWidth: true
                text: mainItem.title
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                font.pixelSize: mainItem.sectionsPixelSize
                font.weight: mainItem.sectionsWeight
            }
            RoundButton {
                id: headerExpandButton
                objectName: "headerExpandButton"
                focus: true
                Layout.rightMargin: mainItem.itemsRightMargin
                style: ButtonStyle.noBackground
                color: activeFocus ? DefaultStyle.main2_200 : "transparent"
                icon.source: mainItem.expanded ? AppIcons.upArrow : AppIcons.downArrow
                icon.width: Utils.getSizeWithScreenRatio(24)
                icon.height: Utils.getSizeWithScreenRatio(24)
                padding: Utils.getSizeWithScreenRatio(4)
                Accessible.name: mainItem.expanded
                                 //: "Shrink %1"
                                 ? qsTr("shrink_accessible_name").arg(mainItem.title)
                                 //: "Expand %1"
                                 : qsTr("expand_accessible_name").arg(mainItem.title)
                onClicked: mainItem.expanded = !mainItem.expanded
            }
        }
    }

    delegate: ContactListItem {
        id: row

        required property var model
        required property int index

        width: mainItem.width
        height: visible ? mainItem.rowHeight : 0
        visible: mainItem.expanded
        // A row released by a reset reads its model as undefined for a moment.
        searchResultItem: model["$modelData"] ?? null
        showInitials: mainItem.showInitials && !!model.isStored
        showContactMenu: mainItem.showContactMenu && !!searchResultItem && searchResultItem.core.isStored
        isSelected: !!mainItem.highlightedContact && !!searchResultItem
                    && mainItem.highlightedContact.core === searchResultItem.core
        // A row released by a reset has the index -1, the value of "no hovered row".
        isLastHovered: index >= 0 && mainItem.lastMouseContainsIndex === index
        hoverSettled: index >= 0 && mainItem._menuIndex === index
        // From the model: the row above may not be made.
        previousInitial: {
            mainItem.count
            return index > 0 && mainItem.model.getFullNameAt ? initialOf(mainItem.model.getFullNameAt(index - 1))
                                                           : undefined
        }
        showDefaultAddress: mainItem.showDefaultAddress
        showDisplayName: mainItem.showDisplayName
        showActions: mainItem.showActions
        highlightText: mainItem.highlightText
        displayNameCapitalization: mainItem.displayNameCapitalization
        selectionEnabled: mainItem.selectionEnabled
        multiSelectionEnabled: mainItem.multiSelectionEnabled
        selectedContacts: mainItem.selectedContacts
        itemsRightMargin: mainItem.itemsRightMargin

        onIsSelectedChanged: {
            if (isSelected)
                mainItem.currentIndex = index
        // qmllint enable unqualified
        }
        onContactDeletionRequested: contact => mainItem.contactDeletionRequested(contact)
        onClicked: mouse => {
            if (mouse && mouse.button === Qt.RightButton)
                return
            forceActiveFocus()
            mainItem.highlightedContact = searchResultItem
            if (mainItem.multiSelectionEnabled) {
                const address = searchResultItem.core.defaultAddress
                const indexInSelection = mainItem.selectedContacts.indexOf(address)
                if (indexInSelection === -1)
                    mainItem.addContactToSelection(address)
                else
                    mainItem.removeContactFromSelection(indexInSelection)
            }
            mainItem.contactSelected(searchResultItem)
        }
        onContainsMouseChanged: containsMouse => {
            if (containsMouse)
                mainItem.lastMouseContainsIndex = index
            else if (mainItem.lastMouseContainsIndex === index)
                mainItem.lastMouseContainsIndex = -1
        }
    }
}
