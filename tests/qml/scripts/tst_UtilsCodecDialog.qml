import QtQuick
import QtTest
import Vorlane
import VorlaneScripts

Item {
    id: root

    // A window that records the popups the navigation object asks of it.
    Window {
        id: testWindow
        width: 200
        height: 100
        property var confirmations: []
        property var loadingPopups: []
        property int loadingCloses: 0
        property var notices: []
        property int noticeCount: 0
        function reset() {
            confirmations = []
            loadingPopups = []
            loadingCloses = 0
            notices = []
            noticeCount = 0
        }
        Connections {
            target: Navigation
            function onQuestionRequested(window, title, text, details, callback, firstButtonText, secondButtonText) {
                if (window === testWindow)
                    testWindow.confirmations.push({ title: title, text: text, details: details, callback: callback,
                                                    firstButtonText: firstButtonText,
                                                    secondButtonText: secondButtonText })
            }
            function onLoadingRequested(window, text, cancellable) {
                if (window === testWindow)
                    testWindow.loadingPopups.push({ text: text, cancelButtonVisible: cancellable })
            }
            function onLoadingCloseRequested(window) {
                if (window === testWindow)
                    ++testWindow.loadingCloses
            }
            function onInformationRequested(window, title, description, isSuccess) {
                if (window !== testWindow)
                    return
                testWindow.notices.push({ title: title, description: description, isSuccess: isSuccess })
                testWindow.noticeCount = testWindow.notices.length
            }
        }
    }

    TestCase {
        name: "UtilsCodecDialog"

        // The helper of the test runner: the catalogues and codecs served by a local server.
        readonly property var helper: scriptsTestHelper // qmllint disable unqualified

        property var callbacks: ({})

        function init() {
            testWindow.reset()
            callbacks = { cancel: 0, success: 0, error: 0 }
            verify(helper.loadLanguage("en"))
        }

        function cleanup() {
            helper.loadLanguage("")
        }

        function open(codec) {
            Utils.openCodecOnlineInstallerDialog(testWindow, codec, () => ++callbacks.cancel,
                                                 () => ++callbacks.success, () => ++callbacks.error)
            compare(testWindow.confirmations.length, 1)
            return testWindow.confirmations[0]
        }

        function test_declineDownloadsNothing() {
            const codec = helper.createCodec("library")
            const confirmation = open(codec)
            compare(confirmation.title, "")
            compare(confirmation.text, "Codec installation")
            compare(confirmation.details, "Download codec H264 (Test vendor) ?")
            confirmation.callback(0)
            compare(callbacks, { cancel: 1, success: 0, error: 0 })
            compare(testWindow.loadingPopups.length, 0)
            compare(helper.archiveRequests(), 0)
        }

        function test_outcome_data() {
            return [
                { tag: "not loadable", kind: "notLibrary", title: "Error",
                  description: "The codec could not be installed.", success: false, callback: "error" },
                { tag: "broken archive", kind: "brokenArchive", title: "Error",
                  description: "The codec could not be saved.", success: false, callback: "error",
                  warning: /Unable to extract file with bzip2/ },
                { tag: "bad checksum", kind: "badChecksum", title: "Error",
                  description: "The codec could not be downloaded.", success: false, callback: "error",
                  warning: /Bad checksum/ },
                // Last: once loaded, the library stays in the process under its path.
                { tag: "loaded", kind: "library", title: "Success",
                  description: "The codec has been successfully installed.", success: true, callback: "success" }
            ]
        }
        function test_outcome(data) {
            if (data.kind === "notLibrary")
                ignoreWarning(/Failed loading library: /)
            if (data.warning)
                ignoreWarning(data.warning)
            const codec = helper.createCodec(data.kind)
            open(codec).callback(1)
            compare(testWindow.loadingPopups, [{ text: "Download in progress…", cancelButtonVisible: false }])
            tryCompare(testWindow, "noticeCount", 1, 20000)
            compare(testWindow.notices[0], { title: data.title, description: data.description,
                                             isSuccess: data.success })
            compare(testWindow.loadingCloses, 1)
            const expected = { cancel: 0, success: 0, error: 0 }
            expected[data.callback] = 1
            compare(callbacks, expected)
            compare(helper.archiveRequests(), 1)
        }

        // The first install's handlers are gone: the second install reports once.
        function test_secondInstallReportsOnce() {
            ignoreWarning(/Bad checksum/)
            ignoreWarning(/Bad checksum/)
            const codec = helper.createCodec("badChecksum")
            open(codec).callback(1)
            tryCompare(testWindow, "noticeCount", 1, 20000)
            testWindow.reset()
            callbacks = { cancel: 0, success: 0, error: 0 }
            open(codec).callback(1)
            tryCompare(testWindow, "noticeCount", 1, 20000)
            compare(testWindow.loadingCloses, 1)
            compare(callbacks, { cancel: 0, success: 0, error: 1 })
        }

        function test_withoutCallbacks() {
            ignoreWarning(/Bad checksum/)
            const codec = helper.createCodec("badChecksum")
            Utils.openCodecOnlineInstallerDialog(testWindow, codec)
            testWindow.confirmations[0].callback(1)
            tryCompare(testWindow, "noticeCount", 1, 20000)
            testWindow.reset()
            Utils.openCodecOnlineInstallerDialog(testWindow, codec)
            testWindow.confirmations[0].callback(0)
            compare(testWindow.loadingPopups.length, 0)
        }

        function test_infoDialog() {
            Utils.infoDialog(testWindow, "All done")
            compare(testWindow.confirmations.length, 1)
            const dialog = testWindow.confirmations[0]
            compare(dialog.title, "")
            compare(dialog.text, "All done")
            compare(dialog.firstButtonText, "")
            compare(dialog.secondButtonText, "Ok")
            dialog.callback(1)
        }
    }
}
