import QtQuick
import QtTest
import SettingsTest

// A frame test case whose tryCompare and tryVerify check again after each round of events, and at least every few
// milliseconds, instead of every 50 ms: a condition met is seen at once. Their time-out is the time that really
// passed. A condition that needs time to pass between two checks (one comparing a value with its last check) has no
// place in it.
FrameTestCase {
    id: promptTestCase

    TestUtil {
        id: promptUtil
    }

    function promptWait(met, timeout) {
        const deadline = Date.now() + timeout
        let passed = met()
        while (!passed && Date.now() < deadline) {
            QuickTestWait.next(deadline - Date.now())
            passed = met()
        }
        return passed
    }

    function tryVerify(expressionFunction, timeout, msg) {
        if (!expressionFunction || !(expressionFunction instanceof Function)) {
            qtest_results.fail("First argument must be a function", promptUtil.callerFile(), promptUtil.callerLine())
            throw new Error("QtQuickTest::fail")
        }
        if (timeout && typeof (timeout) !== "number") {
            qtest_results.fail("timeout argument must be a number", promptUtil.callerFile(), promptUtil.callerLine())
            throw new Error("QtQuickTest::fail")
        }
        const passed = promptWait(() => !!expressionFunction(), timeout || 5000)
        if (!qtest_results.verify(passed, msg === undefined ? "function returned false" : msg,
                                  promptUtil.callerFile(), promptUtil.callerLine()))
            throw new Error("QtQuickTest::fail")
    }

    function tryCompare(obj, prop, value, timeout, msg) {
        if (typeof (prop) !== "string" && typeof (prop) !== "number") {
            qtest_results.fail("A property name as string or index is required for tryCompare",
                               promptUtil.callerFile(), promptUtil.callerLine())
            throw new Error("QtQuickTest::fail")
        }
        if (arguments.length < 3) {
            qtest_results.fail("A value is required for tryCompare", promptUtil.callerFile(), promptUtil.callerLine())
            throw new Error("QtQuickTest::fail")
        }
        if (timeout !== undefined && typeof (timeout) !== "number") {
            qtest_results.fail("timeout should be a number", promptUtil.callerFile(), promptUtil.callerLine())
            throw new Error("QtQuickTest::fail")
        }
        const passed = promptWait(() => qtest_compareInternal(obj[prop], value), timeout || 5000)
        const actual = obj[prop]
        if (!qtest_results.compare(passed, msg === undefined ? "property " + prop : msg,
                                   qtest_results.stringify(actual), qtest_results.stringify(value),
                                   promptUtil.callerFile(), promptUtil.callerLine()))
            throw new Error("QtQuickTest::fail")
    }
}
