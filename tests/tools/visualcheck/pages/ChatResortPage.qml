import QtQuick

// The conversations page with one conversation open while another moves to the top of the list.
ChatOverviewPage {
    resortBy: "sip:theo@tolvar.test"
}
