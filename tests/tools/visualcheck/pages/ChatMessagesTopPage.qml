import QtQuick

// The seeded group conversation's message list scrolled up to its oldest rows.
ChatMessagesPage {
    showTop: true
}
