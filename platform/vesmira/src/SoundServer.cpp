#include "SoundServer.hpp"

#include <desktop/PrivateModule.hpp>
#include <desktop/RealtimeThread.hpp>

#include <QCoreApplication>
#include <QDebug>
#include <QLibrary>

namespace vesmira {

namespace {

constexpr const char *kEntry = "vesmira_sound_server";

void raiseThread() {
    // The streams' requests are answered in time while the machine is busy, as the sound server answers them.
    desktop::RealtimeThread::raiseCurrent(desktop::RealtimeThread::Ask::Realtime);
}

SoundServer *load() {
    // The installed program's copy is found from the program's folder, which needs the application object.
    const QString built = QStringLiteral(VESMIRA_PULSE_MODULE);
    const QString path = QCoreApplication::instance()
                             ? desktop::privateModulePath(QStringLiteral(VESMIRA_PULSE_INSTALLED_MODULE), built)
                             : built;
    // Never unloaded: the connection and its thread live until the process ends.
    QLibrary library(path);
    const auto entry = reinterpret_cast<SoundServerEntry>(library.resolve(kEntry));
    SoundServer *server = entry ? entry(&raiseThread) : nullptr;
    if (!server)
        qWarning().noquote() << "The sound server's module did not load, so there are no sound devices:"
                             << (library.isLoaded() ? path + QStringLiteral(" has no usable ") + QLatin1String(kEntry)
                                                    : library.errorString());
    return server;
}

} // namespace

SoundServer *SoundServer::get() {
    static SoundServer *const server = load();
    return server;
}

std::shared_ptr<SoundServerConnection> SoundServer::sharedConnection() {
    SoundServer *server = get();
    return server ? server->connection() : nullptr;
}

std::unique_ptr<SoundServerStream> SoundServer::open(SoundServerStream::Direction direction, const std::string &device,
                                                     int rate, int channels, int bufferMs,
                                                     SoundServerStream::Handler handler, int pieceMs) {
    SoundServer *server = get();
    return server ? server->openStream(direction, device, rate, channels, bufferMs, std::move(handler), pieceMs)
                  : nullptr;
}

} // namespace vesmira
