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
    // Makes the graphical effects' compiled shaders, which they keep below the application's cache folder (named
    // after the application object, so call it once that exists), a folder the test processes share: every test
    // would compile the same few anew. A file read while another process writes it does not read as a shader and
    // is compiled again.
    static void shareEffectShaders();
    // The prefix of the folders and files the test processes share beside their homes (set by isolate(), empty
    // before).
    static QString sharedPrefix();
    // Sets HOME and the XDG folders of a child process to folders below `home`, the runtime folder
    // to `runtime`; both are created, the runtime folder owner-only as the XDG rules require.
    static void apply(QProcessEnvironment &environment, const QString &home, const QString &runtime);
};
