/*
 * Adds virtual sound cards to the running core and reads or changes the devices and gains it uses.
 * The card and settings methods go through onLibrary, which runs a function on the core model's
 * thread and blocks until it is done, so their results come back in captured locals. Settling
 * works the other way: it queues events to that thread and back without blocking, and settleWithin
 * turns this into a wait that keeps handling events.
 */
#include "support/quick/MediaTestBackend.hpp"

#include <QFile>
#include <QQmlEngine>
#include <functional>
#include <memory>

#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/TestWait.hpp"
#include "support/quick/SettingsTestBackend.hpp"
#include <vesmira/vsm.h>
#include <vorlane/Core.hpp>

namespace {

constexpr int kCaptureRate = 16000;
// As the player fixture's cards, whose played seconds it counts at this rate.
constexpr int kPlaybackRate = 48000;

// The running core model: the application's, else the settings backend's, started on first use.
CoreModel *coreModel() {
    // The settings backend is asked for only because doing so starts a core model; the pointer
    // itself is not needed, and the core model is looked up again below.
    if (!CoreModel::getInstance()) [[maybe_unused]]
        const auto *backend = SettingsTestBackend::instance();
    return CoreModel::getInstance().get();
}

// Runs on the library thread of the running core model and waits.
void onLibrary(const std::function<void()> &function) {
    // Blocking is what lets callers capture locals by reference. It also means this must not be
    // called from the library thread itself, which would wait for itself forever.
    QMetaObject::invokeMethod(coreModel(), function, Qt::BlockingQueuedConnection);
}

void addCard(const QString &id, unsigned int capabilities, int rate, double amplitude) {
    onLibrary([&] {
        auto core = CoreModel::getInstance()->getCore();
        auto *cards = vsm_factory_get_snd_card_manager(core->getVsmFactory());
        const QByteArray name = id.toUtf8();
        // A known id ends here with its first card unchanged: adding "mic" at 0.5 and again at 0
        // leaves it at 0.5.
        if (vsm_snd_card_manager_get_card(cards, name.constData()))
            return;
        vsm_snd_card_manager_add_test_card(cards, name.constData(), name.constData(), capabilities, rate, 1,
                                           float(amplitude));
        core->reloadSoundDevices();
    });
}

QString deviceId(const QVariantMap &device) {
    return device.value(QStringLiteral("id")).toString();
}

// The listed entry of that id, as the panels choose it; the bare id when it is not listed.
QVariantMap listedDevice(const QVariantList &devices, const QString &id) {
    // The settings model takes a whole device entry, not an id, so the entry is looked up in the
    // model's own list. The fallback still passes the id on, with no other keys.
    for (const QVariant &device : devices)
        if (deviceId(device.toMap()) == id)
            return device.toMap();
    return {{QStringLiteral("id"), id}};
}

} // namespace

MediaTestBackend *MediaTestBackend::create(QQmlEngine *, QJSEngine *) {
    auto *backend = new MediaTestBackend();
    // The engine owns the backend and deletes it at its end, which also removes the temporary
    // folder and the files written there.
    QQmlEngine::setObjectOwnership(backend, QQmlEngine::JavaScriptOwnership);
    return backend;
}

void MediaTestBackend::addCaptureCard(const QString &id, double amplitude) {
    addCard(id, VSM_SND_CARD_CAP_CAPTURE, kCaptureRate, amplitude);
}

void MediaTestBackend::addPlaybackCard(const QString &id) {
    addCard(id, VSM_SND_CARD_CAP_PLAYBACK, kPlaybackRate, 0.);
}

double MediaTestBackend::playedSeconds(const QString &id) const {
    // An id without a card keeps this 0. Otherwise the frames are divided by the rate that
    // addPlaybackCard gives its cards: 96000 frames are 2 seconds.
    unsigned long long frames = 0;
    onLibrary([&] {
        auto *cards = vsm_factory_get_snd_card_manager(CoreModel::getInstance()->getCore()->getVsmFactory());
        if (auto *card = vsm_snd_card_manager_get_card(cards, id.toUtf8().constData()))
            frames = vsm_snd_card_get_played_frames(card);
    });
    return double(frames) / kPlaybackRate;
}

void MediaTestBackend::unplugCaptureCard(const QString &id) {
    onLibrary([&] {
        auto *cards = vsm_factory_get_snd_card_manager(CoreModel::getInstance()->getCore()->getVsmFactory());
        // The card stays in the manager and loses only its capture capability, so its id can still
        // be found.
        vsm_snd_card_set_capabilities(vsm_snd_card_manager_get_card(cards, id.toUtf8().constData()),
                                      VSM_SND_CARD_CAP_PLAYBACK);
    });
}

void MediaTestBackend::applyCaptureDevice(const QString &id) {
    onLibrary([&] {
        auto model = SettingsModel::getInstance();
        model->setCaptureDevice(listedDevice(model->getCaptureDevices(), id));
    });
}

void MediaTestBackend::applyPlaybackDevice(const QString &id) {
    onLibrary([&] {
        auto model = SettingsModel::getInstance();
        model->setPlaybackDevice(listedDevice(model->getPlaybackDevices(), id));
    });
}

QString MediaTestBackend::appliedPlaybackDevice() const {
    QString id;
    onLibrary([&] { id = deviceId(SettingsModel::getInstance()->getPlaybackDevice()); });
    return id;
}

QString MediaTestBackend::appliedCaptureDevice() const {
    QString id;
    onLibrary([&] { id = deviceId(SettingsModel::getInstance()->getCaptureDevice()); });
    return id;
}

double MediaTestBackend::appliedPlaybackGain() const {
    double gain = 0.;
    onLibrary([&] { gain = SettingsModel::getInstance()->getPlaybackGain(); });
    return gain;
}

double MediaTestBackend::appliedCaptureGain() const {
    double gain = 0.;
    onLibrary([&] { gain = SettingsModel::getInstance()->getCaptureGain(); });
    return gain;
}

bool MediaTestBackend::captureTestRunning() const {
    bool running = false;
    onLibrary([&] { running = SettingsModel::getInstance()->getCaptureGraphRunning(); });
    return running;
}

void MediaTestBackend::settle() {
    // Two rounds: an answer of the library thread may send a request of its own.
    const auto roundTrip = [this](const std::function<void()> &then) {
        // Queued calls to one thread run in the order they were posted. This one therefore runs
        // after the work already waiting on the library thread, and the call it posts back lands
        // behind the answers that work has sent to this object's thread.
        QMetaObject::invokeMethod(
            coreModel(), [this, then] { QMetaObject::invokeMethod(this, then, Qt::QueuedConnection); },
            Qt::QueuedConnection);
    };
    roundTrip([this, roundTrip] { roundTrip([this] { emit settled(); }); });
}

bool MediaTestBackend::settleWithin(int timeoutMs) {
    // The flag is shared by the connection and the wait condition, so neither depends on this
    // function's stack.
    auto done = std::make_shared<bool>(false);
    const QMetaObject::Connection connection =
        connect(this, &MediaTestBackend::settled, this, [done] { *done = true; });
    // The connection must exist before this call, or the signal could pass unseen.
    settle();
    const bool settledInTime = TestWait::until([done] { return *done; }, timeoutMs);
    disconnect(connection);
    return settledInTime;
}

QUrl MediaTestBackend::writeFile(const QString &name, const QString &head, qint64 size) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    const QByteArray bytes = head.toLatin1();
    file.write(bytes);
    // Head "abcd" with size 10 gives 4 bytes and 6 zeros; with size 2 all 4 bytes stay, as nothing
    // is cut. A file that cannot be opened gives an empty address instead.
    if (size > bytes.size())
        file.write(QByteArray(size - bytes.size(), '\0'));
    return QUrl::fromLocalFile(path);
}
