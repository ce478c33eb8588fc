import QtQuick

// The long group conversation scrolled to its oldest message and back, with the menu of its newest message open.
ChatMessagesPage {
    subject: "Betriebsausflug Oktober"
    decorate: false
    scrollTopAndBack: true
    openNewestMenu: true
}
