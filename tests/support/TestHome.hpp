#pragma once

#include <QProcessEnvironment>
#include <QString>

// A private home for the test process: HOME, the XDG folders and TMPDIR point into a temporary
// folder, so a test never reads or writes the files of the user who runs it.
class TestHome {
public:
    // Points the variables at the process's temporary home (made on first call, removed at exit) and
    // returns its path, empty when the folder cannot be made. Call it before the application object
    // exists: Qt reads some of the variables once.
    static QString isolate();
    // Sets HOME and the XDG folders of a child process to folders below `home`, the runtime folder
    // to `runtime`; both are created, the runtime folder owner-only as the XDG rules require.
    static void apply(QProcessEnvironment &environment, const QString &home, const QString &runtime);
};
