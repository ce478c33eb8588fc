#pragma once

#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class App;
class CallCore;
class QQuickWindow;
class VorlanePeer;
namespace vorlane {
class Core;
} // namespace vorlane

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
        // A seed file applied to the application's core before its window opens (see StandInSeed).
        QString seed;
        // A page of the tool or a component of the views opened inside the main window, with its properties.
        QString open;
        QVariantMap openProperties;
    };

    [[nodiscard]] static QStringList names();
    // Creates the application object, runs the scenario, grabs the window; the process exit code.
    static int run(int argc, char *argv[], const Options &options);

    // The switchboard domain of alice (the application) and bob (the peer).
    static constexpr const char *kDomain = "tolvar.test";
    // Writes why a scenario failed; false.
    static bool fail(const char *reason);
    // Runs the work on the application's library thread and waits for it.
    static void runOnLibraryThread(const std::function<void()> &work);

    // The common start: the main window with alice's account registered and bob registered on the peer.
    static bool startWithPeer(App &app, VorlanePeer &peer);
    // Waits for the application's first incoming call; null, with the reason written, when none comes.
    [[nodiscard]] static QSharedPointer<CallCore> incomingCall(App &app);
    // The peer calls alice without video and the application answers; the call once its media run, else null with
    // the reason written.
    [[nodiscard]] static QSharedPointer<CallCore> answeredAudioCall(App &app, VorlanePeer &peer);
    // The peer's core while a scenario runs.
    [[nodiscard]] static std::shared_ptr<vorlane::Core> peerCore();
};
