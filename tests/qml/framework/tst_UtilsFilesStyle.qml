import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp 1.0

// The enum VorlaneEnums.Presence shares its name with the presence choice Presence, which the linter takes it
// for.
// qmllint disable type

TestCase {
    name: "UtilsFilesStyle"

    function test_presenceFromQml() {
        compare(String(UtilsCpp.getPresenceIcon(VorlaneEnums.Presence.Online)), "image://internal/presence_online.svg")
        verify(Qt.colorEqual(UtilsCpp.getPresenceColor(VorlaneEnums.Presence.DoNotDisturb), "#B03A3A"))
        verify(Qt.colorEqual(UtilsCpp.getPresenceBackgroundColor(VorlaneEnums.Presence.Away), "#F8F1D4"))
        compare(UtilsCpp.getPresenceStatus(VorlaneEnums.Presence.Undefined), "")
    }

    function test_fileTestsFromQml() {
        verify(UtilsCpp.isVideo("clip.webm"))
        verify(!UtilsCpp.isPdf(""))
        compare(UtilsCpp.getFilename("https://example.org/a/r%C3%A9sum%C3%A9.pdf"), "résumé.pdf")
    }
}
