import QtQuick
import QtTest
import Vorlane 1.0
import UtilsCpp 1.0
import SettingsTest 1.0

// Runs first, before bob signs in: the core has no account yet.
TestCase {
    name: "UtilsAccounts"

    function initTestCase() {
        tryCompare(AppCpp, "coreStarted", true, 5000)
    }

    function test_haveAccountFollowsAccounts() {
        compare(UtilsTest.accountCount(), 0)
        const have = UtilsCpp.haveAccount()
        verify(have !== null)
        tryCompare(have, "value", false, 5000)
        UtilsTest.addSpareAccount("hugo")
        tryCompare(have, "value", true, 5000)
        UtilsTest.removeSpareAccount("hugo")
        tryCompare(have, "value", false, 5000)
    }

    function test_objectsAreNullBeforeTheCoreStarted() {
        UtilsTest.setHelpersSeeCoreStarted(false)
        compare(UtilsCpp.getDisplayName("sip:bob@x"), null)
        compare(UtilsCpp.findAvatarByAddress("sip:bob@x"), null)
        compare(UtilsCpp.findFriendByAddress("sip:bob@x"), null)
        compare(UtilsCpp.isMe("sip:bob@x"), null)
        compare(UtilsCpp.interpretUrl("bob@x"), null)
        compare(UtilsCpp.haveAccount(), null)
        compare(UtilsCpp.getChatForAddress("sip:bob@x"), null)
        compare(UtilsCpp.createGroupChat("team", ["sip:bob@x"]), null)
        UtilsTest.setHelpersSeeCoreStarted(true)
        verify(UtilsCpp.getDisplayName("sip:bob@x") !== null)
    }
}
