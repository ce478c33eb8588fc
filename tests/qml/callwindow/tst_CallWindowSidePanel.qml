import QtQuick
import QtTest
import Vorlane 1.0

// The call window's side panel on its own: panels shown and toggled by name, each built anew, destroyed when the
// frame hides, and the layout chosen in its panel handed to the window.
TestCase {
    id: testCase
    name: "CallWindowSidePanel"
    visible: true
    when: windowShown
    width: 500
    height: 700

    Component {
        id: panelComponent
        CallWindowSidePanel {
            width: 393
            height: 680
        }
    }
    SignalSpy { id: layoutSpy; signalName: "changeLayoutRequested" }

    function panel() {
        const p = createTemporaryObject(panelComponent, testCase)
        layoutSpy.clear()
        layoutSpy.target = p
        return p
    }
    function shown(p) {
        return p.contentLoader.item
    }

    function test_namesOfItsPanels_data() {
        return [
            {tag: "bar", names: ["callTransferPanel", "newCallPanel", "callListPanel", "dialerPanel",
                                 "changeLayoutPanel", "settingsPanel", "screencastPanel", "participantListPanel",
                                 "chatPanel"], property: "panelComponents"},
            {tag: "header", names: ["encryptionPanel", "statsPanel"], property: "headerPanels"}
        ]
    }
    function test_namesOfItsPanels(data) {
        const p = panel()
        compare(Object.keys(p[data.property]).sort(), data.names.slice().sort())
        for (const name of data.names)
            verify(p[data.property][name] !== undefined, name)
    }

    function test_showLoadsTheNamedPanelAndHidingDestroysIt_data() {
        return [{tag: "settings", name: "settingsPanel"}, {tag: "layout", name: "changeLayoutPanel"},
                {tag: "statistics", name: "statsPanel"}]
    }
    function test_showLoadsTheNamedPanelAndHidingDestroysIt(data) {
        const p = panel()
        compare(p.visible, false)
        compare(p.shownName, "")
        p.show(data.name)
        compare(p.visible, true)
        compare(p.shownName, data.name)
        verify(shown(p) !== null)
        p.visible = false
        compare(shown(p), null)
        compare(p.shownName, "")
    }

    function test_toggleHidesTheShownPanelAndSwitchesAnother() {
        const p = panel()
        p.toggle("settingsPanel")
        compare(p.shownName, "settingsPanel")
        p.toggle("statsPanel")
        compare(p.visible, true)
        compare(p.shownName, "statsPanel")
        p.toggle("statsPanel")
        compare(p.visible, false)
        compare(shown(p), null)
    }

    function test_theSamePanelShownAgainIsBuiltAnew() {
        const p = panel()
        p.show("settingsPanel")
        const first = shown(p)
        p.show("settingsPanel")
        verify(shown(p) !== null)
        verify(shown(p) !== first)
    }

    function test_showGivesThePanelItsProperties() {
        const p = panel()
        p.show("settingsPanel", {"forceUpdatingDeviceWithoutSaving": true})
        compare(shown(p).forceUpdatingDeviceWithoutSaving, true)
    }

    function test_theLayoutPanelsChoiceReachesTheWindow() {
        const p = panel()
        p.show("changeLayoutPanel")
        shown(p).changeLayoutRequested(1)
        compare(layoutSpy.count, 1)
        compare(layoutSpy.signalArguments[0][0], 1)
    }
}
