/*
 * Runs the core and the settings model on a library thread of their own, inside a private test
 * environment. One instance is made on first use and taken down by shutdown() when the application
 * object ends. Work on the core goes through runOnLibrary(), which blocks the caller until it is
 * done. settle() queues its steps instead, which leaves the UI thread free to take in the answers
 * it waits for.
 */
#include "support/quick/SettingsTestBackend.hpp"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QSettings>
#include <QThread>

#include "core/setting/SettingsCore.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "support/TestEnvironment.hpp"
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/MediaLibrary.h>

namespace {
SettingsTestBackend *g_backend = nullptr;
} // namespace

SettingsTestBackend *SettingsTestBackend::instance() {
    if (!g_backend) {
        g_backend = new SettingsTestBackend();
        // Post routines run from the destructor of QCoreApplication, so the teardown still comes
        // before main() returns.
        qAddPostRoutine(&SettingsTestBackend::shutdown);
    }
    return g_backend;
}

SettingsTestBackend *SettingsTestBackend::create(QQmlEngine *, QJSEngine *) {
    SettingsTestBackend *backend = instance();
    // The engine must not delete the backend: the instance outlives single engines, and shutdown()
    // deletes it.
    QQmlEngine::setObjectOwnership(backend, QQmlEngine::CppOwnership);
    return backend;
}

SettingsTestBackend::SettingsTestBackend() {
    // Made first, as the settings path below lies in its data folder.
    m_environment = new TestEnvironment();
    // The application's own store lives in the private folder too, never in the user's home.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       m_environment->dataDir() + QStringLiteral("/test-settings"));
    m_thread = new QThread();
    m_thread->start();
    m_context = new QObject();
    // From here on, whatever is invoked on m_context runs on the library thread.
    m_context->moveToThread(m_thread);
    CoreModel::create(QString(), m_thread);
    // Blocks until the core is started and m_settings is set, so instance() returns a backend that
    // is ready for use.
    runOnLibrary([this] {
        CoreModel::getInstance()->start();
        SettingsModel::create();
        m_settings = SettingsCore::create();
    });
}

SettingsCore *SettingsTestBackend::settings() const {
    return m_settings.get();
}

void SettingsTestBackend::runOnLibrary(const std::function<void()> &function) const {
    // Must not be called from the library thread, which would then wait for itself. Because the
    // call blocks, the functions passed in may capture the caller's locals by reference.
    QMetaObject::invokeMethod(m_context, function, Qt::BlockingQueuedConnection);
}

QString SettingsTestBackend::storedValue(const QString &section, const QString &key) const {
    QString value;
    runOnLibrary([&] {
        auto core = CoreModel::getInstance()->getCore();
        // A configuration read from the file alone: what a later start finds.
        vorlane::Config file(core->getConfig()->getPath(), std::string());
        // A key missing from the file gives an empty string, the same as a stored empty value.
        value = QString::fromStdString(file.getString(section.toStdString(), key.toStdString(), ""));
    });
    return value;
}

void SettingsTestBackend::restartCore() {
    runOnLibrary([] {
        auto coreModel = CoreModel::getInstance();
        coreModel->getCore()->stop();
        coreModel->start();
    });
}

void SettingsTestBackend::addPlaybackCard(const QString &id) {
    runOnLibrary([&] {
        auto core = CoreModel::getInstance()->getCore();
        const QByteArray cardId = id.toUtf8();
        vsm_snd_card_manager_add_test_card(vsm_factory_get_snd_card_manager(core->getVsmFactory()), cardId.constData(),
                                           cardId.constData(), VSM_SND_CARD_CAP_PLAYBACK, 16000, 1, 0.f);
        core->reloadSoundDevices();
    });
}

bool SettingsTestBackend::coreIpv6Enabled() const {
    bool enabled = false;
    runOnLibrary([&] { enabled = CoreModel::getInstance()->getCore()->ipv6Enabled(); });
    return enabled;
}

int SettingsTestBackend::coreConferenceLayout() const {
    int layout = -1;
    runOnLibrary([&] { layout = int(CoreModel::getInstance()->getCore()->getDefaultConferenceLayout()); });
    return layout;
}

// Returns at once; settled() is emitted later from the event loop, after the path UI, library, UI,
// library, UI.
void SettingsTestBackend::settle() {
    // Two rounds: the answers to undo and reload send their write-through values to the library
    // thread once more.
    roundTrip([this] { roundTrip([this] { emit settled(); }); });
}

// `then` is copied into both queued calls, since this method has returned by the time they run.
void SettingsTestBackend::roundTrip(const std::function<void()> &then) {
    // Both legs queue behind what is already on its way: requests on the library thread, answers on
    // the UI thread.
    QMetaObject::invokeMethod(
        m_context, [this, then] { QMetaObject::invokeMethod(this, then, Qt::QueuedConnection); }, Qt::QueuedConnection);
}

void SettingsTestBackend::shutdown() {
    if (!g_backend)
        return;
    // The settings go while the library thread still runs, and the next line carries out at once
    // the deletions that were put off on this thread.
    g_backend->m_settings.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_backend->runOnLibrary([] {
        if (auto coreModel = CoreModel::getInstance())
            if (auto core = coreModel->getCore())
                core->stop();
    });
    // m_context lives on the library thread, so its deletion is posted there; QThread carries it
    // out as the thread finishes.
    g_backend->m_context->deleteLater();
    g_backend->m_thread->quit();
    // A QThread must not be deleted while it runs. The environment goes after it, when nothing on
    // that thread can use its folder.
    g_backend->m_thread->wait();
    delete g_backend->m_thread;
    delete g_backend->m_environment;
    delete g_backend;
    g_backend = nullptr;
}
