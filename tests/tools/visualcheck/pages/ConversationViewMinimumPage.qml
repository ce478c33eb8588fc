import QtQuick

// The conversation view as wide as it is in the smallest main window (1020 px), its details panel open.
ConversationViewPage {
    viewWidth: 628
}
