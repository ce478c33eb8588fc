import QtQuick

// The stack views in `stacks` let their pages enter and leave at once instead of over the frames of a transition:
// the page a stack ends on is drawn the same.
QtObject {
    property var stacks: []

    onStacksChanged: {
        for (const stack of stacks) {
            if (!stack)
                continue
            stack.pushEnter = null
            stack.pushExit = null
            stack.popEnter = null
            stack.popExit = null
            stack.replaceEnter = null
            stack.replaceExit = null
        }
    }
}
