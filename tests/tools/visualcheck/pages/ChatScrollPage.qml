import QtQuick

// The long group conversation scrolled by wheel steps, up to its oldest message and down again to the newest.
ChatMessagesPage {
    subject: "Betriebsausflug Oktober"
    decorate: false
    scrollTopAndBack: true
}
