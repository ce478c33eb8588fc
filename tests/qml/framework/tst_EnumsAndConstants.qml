import QtQuick
import QtTest
import Vorlane 1.0
import ConstantsCpp 1.0
import EnumsToStringCpp 1.0

// The enum VorlaneEnums.Presence shares its name with the presence choice Presence, which the linter takes it
// for.
// qmllint disable type

TestCase {
    name: "EnumsAndConstants"

    function test_constants() {
        compare(ConstantsCpp.DefaultFont, "Noto Sans")
        compare(ConstantsCpp.DefaultLocale, "en_EN")
        compare(ConstantsCpp.maxMosaicParticipants, 6)
        compare(ConstantsCpp.PasswordRecoveryUrl, "")
        verify(ConstantsCpp.ContactUrl.startsWith("https://"))
        compare(ConstantsCpp.reactionsList.length, 6)
        compare(ConstantsCpp.reactionsList[1], "\u{1F44D}")
    }

    function test_enums() {
        compare(VorlaneEnums.CallState.StreamsRunning, 8)
        compare(VorlaneEnums.Presence.Away, 5)
        compare(VorlaneEnums.MagicSearchSource.All, -1)
        compare(VorlaneEnums.SecurityLevel.None, 1)
        // Scoped only: keys are reached through their enum.
        compare(VorlaneEnums.StreamsRunning, undefined)
    }

    function test_enumTexts() {
        compare(EnumsToStringCpp.statusToString(VorlaneEnums.CallStatus.Missed), "Missed")
        compare(EnumsToStringCpp.statusToString(42), "")
        verify(EnumsToStringCpp.dirToString(VorlaneEnums.CallDir.Incoming) !== "")
    }
}
