import QtQuick

// The long group conversation scrolled to its oldest message and back, then narrowed to 380 px.
ChatMessagesPage {
    subject: "Betriebsausflug Oktober"
    decorate: false
    scrollTopAndBack: true
    listWidth: 380
}
