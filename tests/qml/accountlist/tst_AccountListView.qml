import QtQuick
import QtTest
import Vorlane 1.0
import SettingsCpp
import SettingsTest 1.0

// The account list over two accounts of the application's core.
FrameTestCase {
    id: testCase
    name: "AccountListView"
    visible: true
    when: windowShown
    width: 700
    height: 500

    readonly property string anna: "sip:anna@accounts.test"
    readonly property string bert: "sip:bert@accounts.test"
    readonly property url picture: Qt.resolvedUrl("../../data/business/social/media/picture.png")

    property var focusRequests: []

    Component {
        id: listComponent
        AccountListView {
            getPreviousItem: position => { testCase.focusRequests.push("previous " + position); return null }
            getNextItem: position => { testCase.focusRequests.push("next " + position); return null }
        }
    }

    SignalSpy {
        id: editSpy
        signalName: "editAccount"
    }
    SignalSpy {
        id: pictureSpy
        signalName: "lSetPictureUri"
    }
    SignalSpy {
        id: addSpy
        signalName: "addAccountRequest"
    }

    // The list's functions, which its QML type description leaves out.
    function untyped(object) {
        return object
    }

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 15000)
        AccountsTestPeer.addAccount("anna")
        AccountsTestPeer.addAccount("bert")
        AccountsTestPeer.setDefaultAccount("anna")
        tryVerify(() => JSON.stringify(AccountsTestPeer.identities()) === JSON.stringify([anna, bert]), 15000)
        tryVerify(() => AccountsTestPeer.currentIdentity() === anna, 15000)
        // Each added account reloads the list: the second reload can come after the first shows both, and would
        // make the cards of a test again under its hands.
        verify(AccountsTestPeer.settle())
    }

    function cleanup() {
        SettingsCpp.maxAccount = 0
    }

    function shownList() {
        const list = createTemporaryObject(listComponent, testCase)
        tryVerify(() => cards(list).length === 2, 15000)
        return list
    }

    function cards(list) {
        const column = findChild(list, "accountCards")
        const found = []
        for (let i = 0; i < column.children.length; ++i)
            if (column.children[i].account !== undefined)
                found.push(column.children[i])
        return found
    }

    function cardOf(list, identity) {
        return cards(list).find(card => card.account && card.account.core.identityAddress === identity)
    }

    function test_1_clickingACardMakesItTheDefault() {
        const list = shownList()
        const annaCard = cardOf(list, anna)
        const bertCard = cardOf(list, bert)
        compare(annaCard.width, list.childrenWidth)
        tryCompare(annaCard, "isSelected", true, 15000)
        compare(bertCard.isSelected, false)

        // The name and address take no click of their own: the card's background does.
        mouseClick(findChild(annaCard, "accountDescription"))
        compare(annaCard.isSelected, true)
        compare(AccountsTestPeer.currentIdentity(), anna)

        mouseClick(findChild(bertCard, "accountDescription"))
        tryVerify(() => AccountsTestPeer.currentIdentity() === bert, 15000)
        tryCompare(bertCard, "isSelected", true, 15000)
        compare(annaCard.isSelected, false)

        editSpy.target = list
        editSpy.clear()
        mouseClick(findChild(bertCard, "settingsButton"))
        compare(editSpy.count, 1)
        compare(editSpy.signalArguments[0][0].core, bertCard.account.core)
        compare(AccountsTestPeer.currentIdentity(), bert)
    }

    function test_addButtonFollowsTheAccountLimit_data() {
        return [
            { tag: "no limit", max: 0, shown: true },
            { tag: "limit reached", max: 2, shown: false },
            { tag: "room for one more", max: 3, shown: true }
        ]
    }

    function test_addButtonFollowsTheAccountLimit(data) {
        SettingsCpp.maxAccount = data.max
        tryCompare(SettingsCpp, "maxAccount", data.max, 15000)
        const list = shownList()
        const button = findChild(list, "addAccountButton")
        tryCompare(button, "visible", data.shown, 15000)
        compare(findChild(list, "addAccountSeparator").visible, data.shown)
        if (!data.shown)
            return
        // The separator runs as wide as the cards, not across the page.
        compare(findChild(list, "addAccountSeparator").width, list.childrenWidth)
        addSpy.target = list
        addSpy.clear()
        mouseClick(button)
        compare(addSpy.count, 1)
    }

    function test_arrowKeysAskForTheNeighbours() {
        const list = shownList()
        focusRequests = []
        const first = cards(list)[0]
        first.forceActiveFocus()
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Up)
        const button = findChild(list, "addAccountButton")
        button.forceActiveFocus()
        keyClick(Qt.Key_Up)
        compare(focusRequests, ["next 0", "previous 0", "previous " + untyped(AppCpp.accounts).getCount()])
    }

    // The user accepts the open dialog with that file.
    function choose(dialog, file) {
        dialog.file = file
        dialog.accepted()
        dialog.close()
    }

    function test_pictureChangesOnlyWithAStoredCopy() {
        const list = shownList()
        const card = cardOf(list, bert)
        const core = card.account.core
        const before = core.pictureUri
        const dialog = findChild(list, "pictureDialog")
        pictureSpy.target = core
        pictureSpy.clear()

        // Cancelled.
        mouseClick(findChild(card, "avatarButton"))
        tryCompare(dialog, "visible", true, 15000)
        dialog.reject()
        compare(pictureSpy.count, 0)

        // A file that is no picture cannot be copied.
        mouseClick(findChild(card, "avatarButton"))
        tryCompare(dialog, "visible", true, 15000)
        ignoreWarning(new RegExp("Avatar extension not supported"))
        choose(dialog, Qt.resolvedUrl("tst_AccountListView.qml"))
        compare(pictureSpy.count, 0)
        compare(core.pictureUri, before)

        mouseClick(findChild(card, "avatarButton"))
        tryCompare(dialog, "visible", true, 15000)
        choose(dialog, picture)
        compare(pictureSpy.count, 1)
        tryVerify(() => core.pictureUri.startsWith("image://avatar/"), 15000)
        verify(core.pictureUri.endsWith(".png"))
    }
}
