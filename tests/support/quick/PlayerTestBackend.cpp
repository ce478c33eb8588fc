#include "support/quick/PlayerTestBackend.hpp"

#include <QQmlEngine>
#include <atomic>
#include <functional>

#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/TestWait.hpp"
#include "support/WavFile.hpp"
#include "support/quick/SettingsTestBackend.hpp"
#include <vesmira/vsm.h>
#include <vorlane/Core.hpp>

namespace {

constexpr int kRate = 48000;

// Runs on the library thread of the settings backend and waits.
void onLibrary(const std::function<void()> &function) {
    [[maybe_unused]] const auto *backend = SettingsTestBackend::instance();
    QMetaObject::invokeMethod(CoreModel::getInstance().get(), function, Qt::BlockingQueuedConnection);
}

VsmSndCard *cardOf(const QString &id) {
    VsmSndCard *card = nullptr;
    onLibrary([&] {
        card = vsm_snd_card_manager_get_card(
            vsm_factory_get_snd_card_manager(CoreModel::getInstance()->getCore()->getVsmFactory()),
            id.toUtf8().constData());
    });
    return card;
}

} // namespace

PlayerTestBackend *PlayerTestBackend::create(QQmlEngine *, QJSEngine *) {
    auto *backend = new PlayerTestBackend();
    QQmlEngine::setObjectOwnership(backend, QQmlEngine::JavaScriptOwnership);
    return backend;
}

void PlayerTestBackend::useTestCard(const QString &id) {
    // A new card reaches the core's device list on a later iteration, and the settings then announce the devices
    // again: that happens before the card is chosen, so that no player made after this call is rebuilt by it.
    std::atomic<bool> listed = false;
    QObject context;
    QObject::connect(CoreModel::getInstance().get(), &CoreModel::audioDevicesListUpdated, &context,
                     [&listed] { listed = true; }, Qt::DirectConnection);
    bool added = false;
    onLibrary([id, &added] {
        const auto core = CoreModel::getInstance()->getCore();
        auto *cards = vsm_factory_get_snd_card_manager(core->getVsmFactory());
        const QByteArray name = id.toUtf8();
        if (!vsm_snd_card_manager_get_card(cards, name.constData())) {
            // Listed once before, the core announces the new list.
            static_cast<void>(core->getExtendedAudioDevices());
            vsm_snd_card_manager_add_test_card(cards, name.constData(), name.constData(), VSM_SND_CARD_CAP_PLAYBACK,
                                               kRate, 1, 0.f);
            added = true;
        }
    });
    if (added && !TestWait::until([&listed] { return listed.load(); }))
        qWarning() << "The core did not list the new card" << id;
    onLibrary([id] { SettingsModel::getInstance()->setPlaybackDevice({{QStringLiteral("id"), id}}); });
}

double PlayerTestBackend::playedSeconds(const QString &id) const {
    return double(vsm_snd_card_get_played_frames(cardOf(id))) / kRate;
}

double PlayerTestBackend::playedPeak(const QString &id) const {
    return vsm_snd_card_get_played_peak(cardOf(id));
}

QString PlayerTestBackend::writeSine(const QString &name, int ms, double peak) {
    const QString path = m_dir.filePath(name);
    return WavFile::writeSine(path, kRate, 1, ms, peak) ? path : QString();
}
