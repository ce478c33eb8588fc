/*
 * Creates the library core, drives it from a timer and turns its callbacks into signals and user
 * notices. create() builds the shared model and hands it to the library thread; start() must then
 * run on that thread, and until it does getCore() returns null. A single-shot timer calls
 * iterate(), is rearmed after each pass and can be brought forward by a wake-up from another
 * thread. Storage and network troubles go to the application's thread, where a notice waits for a
 * window. When the library thread finishes, a running core is stopped and the shared instance
 * released.
 */
#include "model/core/CoreModel.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include "framework/file/Paths.hpp"
#include "framework/navigation/Navigation.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/LoggerModel.hpp"
#include "model/search/MagicSearchModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Config.hpp>
#include <vorlane/Factory.hpp>

namespace {
// Set by create() and emptied when the library thread finishes; a holder of a copy can keep the
// model alive longer than that.
std::shared_ptr<CoreModel> g_instance;
constexpr const char *kLibraryVersion = "5.5.17-pre.2+29c17f19ae";
constexpr int kIterationMs = 20;
// Longest wait between two passes, also used when the core answers with a negative delay.
constexpr int kIdleIterationMs = 200;

vorlane::CoreEnvironment &coreEnvironment() {
    static vorlane::CoreEnvironment environment;
    return environment;
}

// The step between iterations while the core has work: kIterationMs, or "TOLVAR_ITERATION_MS" (1 to kIterationMs)
// when set.
int busyIterationMs() {
    // An unset or non-numeric variable leaves ok false and gives 20. Otherwise 5 stays 5, 0
    // becomes 1 and 50 becomes 20.
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("TOLVAR_ITERATION_MS", &ok);
    return ok ? std::clamp(asked, 1, kIterationMs) : kIterationMs;
}
} // namespace

// parent is the thread the model moves to, not its QObject parent: Qt refuses to move an object
// that has one. The core is not made here, as this body still runs on the caller's thread.
CoreModel::CoreModel(const QString &configPath, QThread *parent)
    : m_configPath(configPath) {
    // The library objects live on this thread from now on; it stops being the library thread when it ends.
    Thread::setLibraryThread(parent);
    // QThread emits finished from the ending thread, after its event loop has stopped. The model
    // lives there by then, so this body runs directly instead of being queued to a loop that no
    // longer turns.
    connect(parent, &QThread::finished, this, [this, parent] {
        Thread::releaseLibraryThread(parent);
        if (m_core && m_core->getGlobalState() == vorlane::GlobalState::On)
            m_core->stop();
        if (m_iterateTimer)
            m_iterateTimer->stop();
        // The callback captures this, and the core outlives the model when others still hold it,
        // so it is removed before the model can go.
        if (m_core)
            m_core->setIterationWakeUp({});
        // The core holds the model as its listener: let go of each other.
        setListener(nullptr);
        // Comes last because it may drop the final reference and destroy the model; no member may
        // be touched afterwards.
        g_instance.reset();
    });
    m_logger = std::make_shared<LoggerModel>(this);
    m_logger->init();
    // Qt lets an object be moved only from the thread it lives in, so the constructing thread does
    // it here. Queued calls to the model run on the library thread from then on.
    moveToThread(parent);
}

CoreModel::~CoreModel() {
    // Covers a model destroyed without the finished handler having run; m_core is null if start()
    // was never called.
    if (m_core)
        m_core->setIterationWakeUp({});
    clearOidcModels();
    Thread::releaseLibraryThread(thread());
}

std::shared_ptr<CoreModel> CoreModel::create(const QString &configPath, QThread *parent) {
    if (g_instance)
        return g_instance;
    // A shared_ptr to the model exists only after construction, so it is handed over here, before
    // others can find the model through getInstance().
    auto model = Utils::makeQObject_ptr<CoreModel>(configPath, parent);
    model->setSelf(model);
    g_instance = model;
    return model;
}

std::shared_ptr<CoreModel> CoreModel::getInstance() {
    return g_instance;
}

std::shared_ptr<vorlane::Core> CoreModel::getCore() {
    // Called for nearly every library read: the caller's text is made only for the complaint.
    if (!isLibraryThread())
        checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    return m_core;
}

std::shared_ptr<LoggerModel> CoreModel::getLogger() {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    return m_logger;
}

// Becomes true at the very end of start(), so a slot that runs during the first m_core->start()
// still reads false.
bool CoreModel::isStarted() const {
    return m_started;
}
vorlane::ConfiguringState CoreModel::getConfiguringState() const {
    return m_lastConfiguringStatus;
}
QString CoreModel::getConfiguringMessage() const {
    return m_lastConfiguringMessage;
}

void CoreModel::setCoreEnvironment(const vorlane::CoreEnvironment &environment) {
    coreEnvironment() = environment;
}

// The order matters. Factory directories are set before the core exists; migrate() and
// setPathsAfterStart() follow the core's start; the timer is armed after them, so the first timed
// pass already sees the corrected paths.
void CoreModel::start() {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    setFactoryPaths();
    m_core = vorlane::Factory::get()->createCore(Utils::toCoreString(Paths::getConfigFilePath(m_configPath, true)),
                                                 Utils::toCoreString(Paths::getFactoryConfigFilePath()), nullptr,
                                                 coreEnvironment());
    setLibraryObject(m_core);
    m_core->usePreviewWindow(true);
    m_core->enableVideoPreview(false);
    m_core->setUserAgent(Utils::toCoreString(ToolModel::computeUserAgent(m_core->getConfig())), kLibraryVersion);
    m_core->setLogCollectionUploadServerUrl("");
    m_core->start();
    migrate();
    setPathsAfterStart();
    m_core->enableFriendListSubscription(true);

    // Exactly one iteration timer: a restart replaces the previous one. It fires every 20 ms while the core has
    // work; idle, when the core's next scheduled work is due and at least every 200 ms. Work that arrives from
    // another thread brings the next iteration forward to 20 ms at most.
    m_iterationMs = busyIterationMs();
    if (m_iterateTimer) {
        // Deletion waits for the event loop, so the old timer is stopped first and cannot fire in
        // between.
        m_iterateTimer->stop();
        m_iterateTimer->deleteLater();
    }
    m_iterateTimer = new QTimer(this);
    m_iterateTimer->setObjectName(QStringLiteral("iterateTimer"));
    // Each pass arms the next one, so a slow iterate() delays the following pass instead of piling
    // up timeouts.
    m_iterateTimer->setSingleShot(true);
    connect(
        m_iterateTimer, &QTimer::timeout, this,
        [this] {
            if (!m_core)
                return;
            m_core->iterate();
            scheduleIteration();
        },
        Qt::DirectConnection);
    // May run on another thread, where the QTimer must not be touched, so it only flips an atomic
    // flag and queues a call. exchange(true) merges bursts: of 100 wake-ups before the queued call
    // runs, the first queues it and 99 return.
    m_core->setIterationWakeUp([this] {
        if (m_wakePending.exchange(true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the timer is examined, so a wake-up arriving from now on queues a
                // fresh call rather than being lost.
                m_wakePending = false;
                // With a 20 ms step, a timer with 150 ms left restarts at 20, while one with 12 ms
                // left is untouched. Restarting it every time would let frequent wake-ups keep
                // postponing the pass.
                if (m_iterateTimer && (!m_iterateTimer->isActive() || m_iterateTimer->remainingTime() > m_iterationMs))
                    m_iterateTimer->start(m_iterationMs);
            },
            Qt::QueuedConnection);
    });
    m_iterateTimer->start(m_iterationMs);

    auto magicSearch = m_core->createMagicSearch();
    magicSearch->setLimitedSearch(true);
    m_magicSearch = Utils::makeQObject_ptr<MagicSearchModel>(magicSearch);
    m_magicSearch->setSelf(m_magicSearch);
    // The lambda goes through the member: a captured shared_ptr would be held by the search
    // model's own connection and keep that model alive.
    connect(m_magicSearch.get(), &MagicSearchModel::searchResultsReceived, this,
            [this] { emit magicSearchResultReceived(m_magicSearch->getLastSearch()); });
    m_started = true;
}

// With a step of 20, a delay of 5 gives 20, 70 stays 70, and both 1000 and -1 give 200. The lower
// bound keeps a core with overdue work from spinning the event loop.
void CoreModel::scheduleIteration() {
    if (!m_iterateTimer || !m_core)
        return;
    const int delay = m_core->getIterationDelay();
    m_iterateTimer->start(delay < 0 ? kIdleIterationMs : std::clamp(delay, m_iterationMs, kIdleIterationMs));
}

void CoreModel::searchInMagicSearch(QString filter, int sourceFlags, int aggregation, int maxResults) {
    if (m_magicSearch)
        m_magicSearch->search(filter, sourceFlags, VorlaneEnums::MagicSearchAggregation(aggregation), maxResults);
}

void CoreModel::setFactoryPaths() {
    auto factory = vorlane::Factory::get();
    const auto set = [](const QString &name, const QString &path, auto setter) {
        qInfo().noquote() << QStringLiteral("[CoreModel] Set `%1` factory path: `%2`").arg(name, path);
        setter(Utils::toCoreString(path));
    };
    set(QStringLiteral("Msplugins"), Paths::getMediaPluginsDirPath(),
        [&](const std::string &p) { factory->setMspluginsDir(p); });
    set(QStringLiteral("TopResources"), Paths::getPackageTopDirPath(),
        [&](const std::string &p) { factory->setTopResourcesDir(p); });
    set(QStringLiteral("Data"), Paths::getAppLocalDirPath(), [&](const std::string &p) { factory->setDataDir(p); });
    set(QStringLiteral("Download"), Paths::getDownloadDirPath(),
        [&](const std::string &p) { factory->setDownloadDir(p); });
    set(QStringLiteral("Config"), Paths::getConfigDirPath(true),
        [&](const std::string &p) { factory->setConfigDir(p); });
}

// A path the core already has is kept if it is set and exists; otherwise the application's default
// replaces it. The root certificate file follows its own rule below.
void CoreModel::setPathsAfterStart() {
    const auto zrtp = Utils::fromCoreString(m_core->getZrtpSecretsFile());
    if (zrtp.isEmpty() || !Paths::filePathExists(zrtp, true))
        m_core->setZrtpSecretsFile(Utils::toCoreString(Paths::getZrtpSecretsFilePath()));
    qInfo().noquote() << "[CoreModel] Using ZrtpSecrets path : " + Utils::fromCoreString(m_core->getZrtpSecretsFile());

    const auto certificates = Utils::fromCoreString(m_core->getUserCertificatesPath());
    if (certificates.isEmpty() || !Paths::filePathExists(certificates, true))
        m_core->setUserCertificatesPath(Utils::toCoreString(Paths::getUserCertificatesDirPath()));
    qInfo().noquote() << "[CoreModel] Using UserCertificate path : " +
                             Utils::fromCoreString(m_core->getUserCertificatesPath());

    const auto coreRootCa = Utils::fromCoreString(m_core->getRootCa());
    const auto appRootCa = Paths::getRootCaFilePath();
    qDebug().noquote() << "[CoreModel] Getting rootCa paths: " + coreRootCa + " VS " + appRootCa;
    // An existing file unrelated to the application's is kept. The path is replaced when nothing
    // exists there, or when it is a different path to the application's own file, so the core then
    // holds the current one.
    if (!Paths::filePathExists(coreRootCa, false) || Paths::isOtherPathToSameFile(coreRootCa, appRootCa)) {
        qInfo().noquote() << "[CoreModel] Reset rootCa path to: " + appRootCa;
        m_core->setRootCa(Utils::toCoreString(appRootCa));
    }
    qInfo().noquote() << "[CoreModel] Using RootCa path : " + Utils::fromCoreString(m_core->getRootCa());
}

// Replaces the download directory that setFactoryPaths() gave the factory. On Linux a folder
// /data/in is passed as /data/in/, and one that already ends in the separator is unchanged.
void CoreModel::setDownloadPath() {
    QString folder = SettingsModel::getInstance() ? SettingsModel::getInstance()->getDownloadFolderOrDefault()
                                                  : Paths::getDownloadDirPath();
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    qInfo().noquote()
        << QStringLiteral("[CoreModel] Set `%1` factory path: `%2`").arg(QStringLiteral("Download"), folder);
    vorlane::Factory::get()->setDownloadDir(Utils::toCoreString(folder));
}

void CoreModel::onGlobalStateChanged(const std::shared_ptr<vorlane::Core> &core, vorlane::GlobalState state,
                                     const std::string &message) {
    emit globalStateChanged(core, state, message);
}

void CoreModel::onConfiguringStatus(const std::shared_ptr<vorlane::Core> &core, vorlane::ConfiguringState status,
                                    const std::string &message) {
    // Stored before the signal, so a slot calling getConfiguringState() reads the new value.
    m_lastConfiguringStatus = status;
    m_lastConfiguringMessage = Utils::fromCoreString(message);
    emit configuringStatus(core, status, message);
}

namespace {

// The store's contents as the user knows them.
QString storeName(const std::string &store) {
    if (store == "chat.db")
        return CoreModel::tr("storage_name_messages");
    if (store == "call-history.db")
        return CoreModel::tr("storage_name_calls");
    if (store == "friends.db")
        return CoreModel::tr("storage_name_contacts");
    if (store == "meetings.db")
        return CoreModel::tr("storage_name_meetings");
    return CoreModel::tr("storage_name_settings");
}

// How long a notice of the core stays.
enum class Stay { Timed, UntilClosed };

// Shown once a window can show it: a damaged store is found while the core starts, before the main window. What the
// user must act on or know where to find stays until closed.
void showWhenWindowed(const QString &title, const QString &text, bool success, Stay stay = Stay::Timed,
                      int attemptsLeft = 120) {
    // Windows belong to the application's thread, so the work is queued there and the library
    // thread goes on at once. The captures are copies because the caller's strings may be gone
    // when it runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [=] {
            // After 120 waits of 500 ms, about a minute, the notice is handed over even without a
            // window.
            if (Navigation::windowOf(nullptr) || attemptsLeft <= 0) {
                if (stay == Stay::UntilClosed)
                    Utils::showLastingInformationPopup(title, text, success);
                else
                    Utils::showInformationPopup(title, text, success);
                return;
            }
            QTimer::singleShot(500, QCoreApplication::instance(),
                               [=] { showWhenWindowed(title, text, success, stay, attemptsLeft - 1); });
        },
        Qt::QueuedConnection);
}

} // namespace

void CoreModel::onStorageProblem(const std::shared_ptr<vorlane::Core> &, vorlane::StorageProblem problem,
                                 const std::string &store, const std::string &detail) {
    const QString name = storeName(store);
    // The notice is rich text.
    const QString where = Utils::fromCoreString(detail).toHtmlEscaped();
    switch (problem) {
    case vorlane::StorageProblem::Damaged:
        qWarning().noquote()
            << QStringLiteral("[CoreModel] %1 was damaged, kept as %2").arg(Utils::fromCoreString(store), where);
        // arg(name, where) fills both places in one pass, so a %1 inside the path is not replaced
        // in turn.
        showWhenWindowed(tr("storage_damaged_title"), tr("storage_damaged_message").arg(name, where), false,
                         Stay::UntilClosed);
        break;
    case vorlane::StorageProblem::WriteFailed:
        qWarning().noquote()
            << QStringLiteral("[CoreModel] %1 cannot be written: %2").arg(Utils::fromCoreString(store), where);
        // Only the message store refuses what arrives meanwhile.
        showWhenWindowed(
            tr("storage_write_failed_title"),
            (store == "chat.db" ? tr("storage_write_failed_messages_message") : tr("storage_write_failed_message"))
                .arg(name, where),
            false, Stay::UntilClosed);
        break;
    case vorlane::StorageProblem::WriteResumed:
        qInfo().noquote() << QStringLiteral("[CoreModel] %1 is written again").arg(Utils::fromCoreString(store));
        showWhenWindowed(tr("storage_write_resumed_title"), tr("storage_write_resumed_message").arg(name), true);
        break;
    }
}

void CoreModel::onNetworkListeningChanged(const std::shared_ptr<vorlane::Core> &, bool listening,
                                          const std::string &detail) {
    if (listening) {
        qInfo().noquote() << QStringLiteral("[CoreModel] listening again for calls and messages");
        showWhenWindowed(tr("network_listening_again_title"), tr("network_listening_again_message"), true);
        return;
    }
    // The log takes the plain text; only the rich-text notice gets the escaped form.
    const QString reason = Utils::fromCoreString(detail);
    qWarning().noquote() << QStringLiteral("[CoreModel] %1").arg(reason);
    showWhenWindowed(tr("network_listen_failed_title"), tr("network_listen_failed_message").arg(reason.toHtmlEscaped()),
                     false, Stay::UntilClosed);
}

void CoreModel::onAudioDevicesListUpdated(const std::shared_ptr<vorlane::Core> &core) {
    emit audioDevicesListUpdated(core);
}

void CoreModel::onAudioDeviceChanged(const std::shared_ptr<vorlane::Core> &core,
                                     const std::shared_ptr<vorlane::AudioDevice> &device) {
    emit audioDeviceChanged(core, device);
}
