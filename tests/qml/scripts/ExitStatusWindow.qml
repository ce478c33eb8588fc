import QtQuick

// A window that reports an exit status, as openWindow's exit handler expects.
Window {
    signal exitStatus(int status)
    width: 120
    height: 80
}
