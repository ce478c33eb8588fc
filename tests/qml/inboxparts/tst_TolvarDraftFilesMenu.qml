import QtQuick
import QtTest
import Vorlane

// Qt 6.4's qmllint does not see the test's ids from inside its components.
// qmllint disable unqualified

// The menu of the composers' Edit button: one removal per file, named after the file, handed to the service.
TestCase {
    id: testCase
    name: "TolvarDraftFilesMenu"
    width: 400
    height: 400
    visible: true
    when: windowShown

    QtObject {
        id: recorder
        property var removed: []
        function removeFileAt(index) {
            removed = removed.concat([index])
        }
    }

    Component {
        id: menuComponent
        TolvarDraftFilesMenu {
            service: recorder
        }
    }

    function test_entries() {
        const menu = createTemporaryObject(menuComponent, testCase,
                                           {files: [{fileName: "terms.pdf", file: "file:///tmp/a/terms.pdf"},
                                                    {fileName: "", file: "file:///tmp/b/photo.png"}]})
        compare(menu.count, 2)
        compare(menu.itemAt(0).text, "Remove terms.pdf")
        compare(menu.itemAt(1).text, "Remove photo.png", "no name: the file's own")
        menu.itemAt(1).triggered()
        compare(recorder.removed, [1])
        menu.files = [{fileName: "one.png"}]
        compare(menu.count, 1)
        compare(menu.itemAt(0).text, "Remove one.png")
    }
}
