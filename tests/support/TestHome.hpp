#pragma once

#include <QProcessEnvironment>
#include <QString>

// A private home for the test process: HOME, the XDG folders and TMPDIR point into a temporary
// folder, so a test never reads or writes the files of the user who runs it. Its language is English unless the
// test names another (TOLVAR_LOCALE), whatever the language of the machine.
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
    // The folder of that name that the processes of this test run (TOLVAR_TEST_RUN, set by the test launcher) share
    // beside their homes: named and marked like a home of the run, whose launcher is none, so that the run's cleanup
    // (`tolvar_test_launcher --cleanup <tag>`) removes it with the run's homes, and no test's end does. Empty outside a
    // run or before isolate(). publishForRun() makes it.
    static QString runFolder(const QString &name);
    // Marks the folder as the run's and renames it to runFolder(name); it must lie on the file system of the homes.
    // False when the run has that folder already (the first to publish it wins) or outside a run.
    static bool publishForRun(const QString &folder, const QString &name);
    // Sets HOME and the XDG folders of a child process to folders below `home`, the runtime folder
    // to `runtime`; both are created, the runtime folder owner-only as the XDG rules require.
    static void apply(QProcessEnvironment &environment, const QString &home, const QString &runtime);
};
