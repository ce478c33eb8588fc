#pragma once

#include <QString>
#include <QStringList>

class QQuickWindow;

// Named scenarios of the real application, run in-process with peer cores on the switchboard. Each brings the
// application into a state and names the window to grab.
class Scenarios {
public:
    struct Options {
        QString scenario;
        // "main" (the main window), or the object name of another top-level window (e.g. "video").
        QString window = QStringLiteral("main");
        QString screenshot;
        bool mirrored = false;
        QString language;
    };

    [[nodiscard]] static QStringList names();
    // Creates the application object, runs the scenario, grabs the window; the process exit code.
    static int run(int argc, char *argv[], const Options &options);
};
