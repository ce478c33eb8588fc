import QtQuick

// A single-shot timer for a page's last pictures: it triggers once the window has begun no frame for `quietMs` while
// it runs (what the page loads has arrived and is laid out), at the latest after `interval` (an animation that keeps
// drawing). Like a Timer it triggers again only after it stopped running.
Item {
    id: timer

    property bool running: false
    property int interval: 2000
    property int quietMs: 250
    property bool fired: false
    readonly property bool armed: running && !fired

    signal triggered

    function start() {
        fired = false
        running = true
    }
    function restart() {
        fired = false
        running = true
        quiet.restart()
        longest.restart()
    }
    function fire() {
        if (!armed)
            return
        fired = true
        triggered()
    }

    visible: false
    onRunningChanged: if (!running) fired = false

    // Emitted on this thread before each frame's synchronisation, also for a frame an animation asks for.
    Connections {
        target: timer.armed ? timer.Window.window : null
        function onAfterAnimating() {
            quiet.restart()
        }
    }
    Timer {
        id: quiet
        interval: timer.quietMs
        running: timer.armed
        onTriggered: timer.fire()
    }
    Timer {
        id: longest
        interval: timer.interval
        running: timer.armed
        onTriggered: timer.fire()
    }
}
