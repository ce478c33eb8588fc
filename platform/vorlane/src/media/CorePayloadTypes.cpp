// The core's codec lists and the rescan of the codec plug-ins downloaded into the data folder.
#include "core/CorePrivate.hpp"
#include "network/media/video/SystemCodecs.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/Factory.hpp"
#include "vorlane/PayloadType.hpp"

#include <QDir>
#include <QLibrary>

namespace vorlane {

void CorePrivate::ensurePayloadTypes() {
    if (payloadTypesMade)
        return;
    payloadTypesMade = true;
    const auto make = [this](const char *family, const char *mime, int rate, const char *description) {
        return std::make_shared<PayloadType>(config, family, mime, rate, description);
    };
    audioPayloadTypes = {make("audio", "opus", 48000, "Opus audio codec"), make("audio", "PCMU", 8000, "G.711 mu-law"),
                         make("audio", "PCMA", 8000, "G.711 A-law"), make("audio", "G722", 8000, "G.722 wideband"),
                         make("audio", "telephone-event", 8000, "RFC 4733 telephone events")};
    videoPayloadTypes = {make("video", "VP8", 90000, "VP8 video codec")};
    // The system's openh264 (in the media module, loaded for the answer): H.264 needs no download.
    if (const auto version = SystemCodecs::h264Version())
        videoPayloadTypes.push_back(
            make("video", "H264", 90000, ("H.264 video codec (libopenh264 " + *version + ")").c_str()));
    textPayloadTypes = {make("text", "t140", 1000, "Real-time text")};
}

std::list<std::shared_ptr<PayloadType>> Core::getAudioPayloadTypes() const {
    d->ensurePayloadTypes();
    return d->audioPayloadTypes;
}

std::list<std::shared_ptr<PayloadType>> Core::getVideoPayloadTypes() const {
    d->ensurePayloadTypes();
    return d->videoPayloadTypes;
}

std::list<std::shared_ptr<PayloadType>> Core::getTextPayloadTypes() const {
    d->ensurePayloadTypes();
    return d->textPayloadTypes;
}

void Core::reloadVsmPlugins(const std::string &path) {
    ++d->vsmPluginReloads;
    const QString folder = path.empty()
                               ? QString::fromStdString(Factory::get()->getDataDir()) + QStringLiteral("/codecs")
                               : QString::fromStdString(path);
    bool h264 = false;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        h264 = h264 || (QLibrary::isLibrary(name) && name.contains(QLatin1String("h264"), Qt::CaseInsensitive));
    if (!h264)
        return;
    // The lists are made only now: asking which codecs the system has loads the media module, which a start without
    // a downloaded codec leaves for the first call.
    d->ensurePayloadTypes();
    for (const auto &payload : d->videoPayloadTypes)
        if (payload->getMimeType() == "H264")
            return;
    d->videoPayloadTypes.push_back(
        std::make_shared<PayloadType>(d->config, "video", "H264", 90000, "H.264 video codec (downloaded plug-in)"));
}

int Core::getVsmPluginsReloadCount() const {
    return d->vsmPluginReloads;
}

} // namespace vorlane
