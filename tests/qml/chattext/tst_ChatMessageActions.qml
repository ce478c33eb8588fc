import QtQuick
import QtTest
import Vorlane 1.0
import ConstantsCpp
import SettingsTest

// The buttons beside a message on their own: which menu entries a message's state shows, that each entry asks once
// and closes the menu, and the quick reactions with the own one marked.
PromptTestCase {
    id: testCase
    name: "ChatMessageActions"
    width: 600
    height: 500
    visible: true
    when: windowShown

    Component {
        id: actionsComponent
        ChatMessageActions {
            x: 200
            y: 20
            shown: true
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }

    function actionsOf(properties) {
        const actions = createTemporaryObject(actionsComponent, testCase, properties || {})
        verify(actions)
        rendered(actions)
        return actions
    }

    function openMenu(actions) {
        mouseClick(actions.menu)
        tryCompare(actions.menu.popup, "opened", true, 5000)
        tryVerify(() => actions.menu.popup.contentItem.item !== null, 5000)
        return actions.menu.popup.contentItem.item
    }

    function test_entriesByState_data() {
        const names = ["resendEntry", "receptionInfoEntry", "editEntry", "replyEntry", "copyEntry", "forwardEntry",
                       "deleteEntry"]
        return [
            { tag: "sent", properties: {}, shown: ["receptionInfoEntry", "replyEntry", "copyEntry", "forwardEntry",
                                                   "deleteEntry"], names: names },
            { tag: "editable", properties: { editable: true },
              shown: ["receptionInfoEntry", "editEntry", "replyEntry", "copyEntry", "forwardEntry", "deleteEntry"],
              names: names },
            { tag: "not delivered", properties: { messageState: VorlaneEnums.ChatMessageState.StateNotDelivered },
              shown: ["resendEntry", "receptionInfoEntry", "replyEntry", "copyEntry", "forwardEntry", "deleteEntry"],
              names: names },
            { tag: "retracted", properties: { retracted: true }, shown: ["receptionInfoEntry", "deleteEntry"],
              names: names }
        ]
    }

    function test_entriesByState(data) {
        const actions = actionsOf(data.properties)
        const column = openMenu(actions)
        for (const name of data.names)
            compare(findChild(column, name).visible, data.shown.indexOf(name) >= 0, name)
        actions.menu.close()
    }

    function test_entryAsksOnceAndCloses_data() {
        return [
            { tag: "reception info", entry: "receptionInfoEntry", signal: "receptionInfoRequested", closes: true },
            { tag: "edit", entry: "editEntry", signal: "editRequested", closes: true },
            { tag: "reply", entry: "replyEntry", signal: "replyRequested", closes: true },
            { tag: "copy", entry: "copyEntry", signal: "copyRequested", closes: true },
            { tag: "forward", entry: "forwardEntry", signal: "forwardRequested", closes: true },
            { tag: "delete", entry: "deleteEntry", signal: "deletionRequested", closes: true },
            { tag: "send again", entry: "resendEntry", signal: "resendRequested", closes: false }
        ]
    }

    function test_entryAsksOnceAndCloses(data) {
        const actions = actionsOf({ editable: true, messageState: VorlaneEnums.ChatMessageState.StateNotDelivered })
        const spy = createTemporaryObject(spyComponent, testCase, { target: actions, signalName: data.signal })
        const column = openMenu(actions)
        mouseClick(findChild(column, data.entry))
        compare(spy.count, 1)
        if (data.closes)
            tryCompare(actions.menu.popup, "opened", false, 5000)
        else
            verify(actions.menu.popup.opened)
        actions.menu.close()
    }

    function quickReactions(actions) {
        mouseClick(actions.emoji)
        tryCompare(actions.emoji.popup, "opened", true, 5000)
        tryVerify(() => actions.emoji.popup.contentItem.item !== null, 5000)
        const row = actions.emoji.popup.contentItem.item
        const buttons = []
        for (let index = 0; index < row.children.length; ++index)
            if (row.children[index].objectName === "quickReaction")
                buttons.push(row.children[index])
        return buttons
    }

    function test_quickReactions() {
        const own = ConstantsCpp.reactionsList[1]
        const actions = actionsOf({ ownReaction: own })
        const spy = createTemporaryObject(spyComponent, testCase, { target: actions, signalName: "reactionChosen" })
        const buttons = quickReactions(actions)
        compare(buttons.length, ConstantsCpp.reactionsList.length)
        for (const button of buttons)
            compare(button.background.visible, button.modelData === own, button.modelData)
        mouseClick(buttons[0])
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], ConstantsCpp.reactionsList[0])
        tryCompare(actions.emoji.popup, "opened", false, 5000)
    }

    // Hidden, the buttons take no clicks.
    function test_hiddenIsDisabled() {
        const actions = actionsOf({ shown: false })
        compare(actions.opacity, 0)
        verify(!actions.enabled)
        actions.shown = true
        verify(actions.enabled)
    }
}
