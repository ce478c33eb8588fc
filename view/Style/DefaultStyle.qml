pragma Singleton
import QtQuick

// The palette. The application logic reads some colours by property name, so these names are fixed.
QtObject {
    property var main1_100: "#EEF1FF"
    property var main1_500_main: "#4053C8"
    property var main2_500_main: "#6C7A87"
    property var success_500_main: "#4FAE80"
    property var warning_600: "#DBB820"
    property var danger_500_main: "#DD5F5F"
    property var info_500_main: "#4AA8FF"

    property var account_status_green: "#2A7050"
    property var account_status_yellow: "#776208"
    property var account_status_red: "#B03A3A"
    property var account_status_grey: "#37475A"
    property var account_status_background_green: "#E4F4EC"
    property var account_status_background_yellow: "#F8F1D4"
    property var account_status_background_red: "#FBE9E9"
    property var account_status_background_grey: "#E9EDF1"
}
