import QtQuick

// A Loader that builds its item over several frames (asynchronous unless set otherwise) and drops a build still
// under way when it goes itself: Qt 6.4 leaves what a deleted Loader had built so far alive, unparented and in no
// window (a window closed, a row released, a page left while it incubated), the rows of its lists for good.
Loader {
    asynchronous: true
    Component.onDestruction: {
        if (status === Loader.Loading)
            active = false
    }
}
