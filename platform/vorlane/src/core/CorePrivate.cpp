/*
 * Holds the shared state of one core and builds its engines, most of them on first use. Work
 * queued with post() or postDelayed() is carried out by runEvents(), which moves the due timers
 * into the event queue and then runs that queue. Storage trouble and changes of global state reach
 * listeners through the same queue, not from inside the call that reports them. The timers and the
 * set of failing stores each have a mutex of their own; the engine getters take no lock.
 */
#include "core/CorePrivate.hpp"

#include "account/AccountEngine.hpp"
#include "call/CallEngine.hpp"
#include "chat/ChatEngine.hpp"
#include "conference/MeetingEngine.hpp"
#include "core/ConfigSections.hpp"
#include "core/LogUploadEngine.hpp"
#include "core/ProvisioningEngine.hpp"
#include "friend/FriendEngine.hpp"
#include "media/DeviceEngine.hpp"
#include "media/VideoEngine.hpp"
#include "network/NetworkChoice.hpp"
#include "network/SipAgent.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/CoreEnvironment.hpp"
#include "vorlane/Factory.hpp"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace vorlane {

// The initialisers rely on the order of the members in the class: networkFor() reads config, so
// config must stay declared before network. DeviceEngine receives this object while it is still
// being built, when members declared after m_devices, such as m_video, do not exist yet.
CorePrivate::CorePrivate(Core &core, const std::string &configPath, const std::string &factoryConfigPath,
                         const CoreEnvironment &environment)
    : q(core)
    , config(Config::newWithFactory(configPath, factoryConfigPath))
    , network(environment.network ? environment.network : networkFor(*config))
    , clock(environment.clock ? environment.clock : Clock::steady())
    , m_devices(std::make_unique<DeviceEngine>(*this)) {
    // An empty error means that writing works again. The observer captures this, which is why the
    // destructor has to remove it.
    config->setSyncObserver([this](const std::string &error) {
        reportStorage(error.empty() ? StorageProblem::WriteResumed : StorageProblem::WriteFailed,
                      QFileInfo(QString::fromStdString(config->getPath())).fileName().toStdString(), error);
    });
}

CorePrivate::~CorePrivate() {
    // The configuration may outlive the core.
    config->setSyncObserver({});
}

// Only changes are passed on: for one store, the sequence failed, failed, resumed, resumed gives
// two notices, the first failure and the first resumption. The lock is released before post(),
// because that runs the wake-up callback.
void CorePrivate::reportStorage(StorageProblem problem, const std::string &store, const std::string &detail) {
    {
        std::lock_guard lock(m_storageMutex);
        if (problem == StorageProblem::WriteFailed && !m_failingStores.insert(store).second)
            return;
        // A store that was not marked as failing has nothing to resume, so its successful writes
        // stay silent.
        if (problem == StorageProblem::WriteResumed && m_failingStores.erase(store) == 0)
            return;
    }
    post([this, problem, store, detail] {
        auto self = core();
        listeners.notify([&](CoreListener &l) { l.onStorageProblem(self, problem, store, detail); });
    });
}

CorePrivate &CorePrivate::of(const Core &core) {
    return *core.d;
}

// Needs a Core already owned by a shared_ptr, otherwise shared_from_this() throws. The events
// below therefore call it when they run, not when they are queued.
std::shared_ptr<Core> CorePrivate::core() const {
    return q.shared_from_this();
}

void CorePrivate::post(std::function<void()> event, std::function<bool()> neededByStop) {
    events.post(std::move(event), std::move(neededByStop));
}

void CorePrivate::postDelayed(int ms, std::function<void()> event) {
    const auto due = clock->now() + std::chrono::milliseconds(ms);
    bool earliest = false;
    {
        std::lock_guard lock(m_timersMutex);
        // True only when the new timer comes first. With one due at 500 ms, adding 300 wakes the
        // iterations; adding another 500 does not, since equal times keep their order of
        // insertion.
        earliest = m_timers.emplace(due, std::move(event)) == m_timers.begin();
    }
    // The iterations wait for the earliest timer only: one that comes before it brings them forward.
    if (earliest)
        events.wake();
}

// Returns 0 when there is work now, -1 when nothing is waiting, else the milliseconds to the
// earliest timer.
int CorePrivate::iterationDelay() const {
    // A call's media runs on threads of its own and its events wake the iterations: a call alone needs none.
    if (!events.empty() || (m_video && m_video->drawing()))
        return 0;
    std::lock_guard lock(m_timersMutex);
    if (m_timers.empty())
        return -1;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(m_timers.begin()->first - clock->now());
    // An overdue timer gives a negative wait, which becomes 0 so that it is not mistaken for the
    // -1 above. The upper bound keeps the conversion to int from overflowing.
    return int(std::clamp<std::chrono::milliseconds::rep>(wait.count(), 0, std::numeric_limits<int>::max()));
}

bool CorePrivate::isDispatching() const {
    return m_dispatchDepth > 0 && m_dispatchingThread == std::this_thread::get_id();
}

// Calls may nest: the thread id is saved and restored and the depth counted, so the end of an
// inner call leaves the outer one still marked as dispatching.
void CorePrivate::runEvents() {
    const auto previous = m_dispatchingThread;
    m_dispatchingThread = std::this_thread::get_id();
    ++m_dispatchDepth;
    {
        const auto now = clock->now();
        std::lock_guard lock(m_timersMutex);
        // Due timers join the queue behind the events already there, earliest first. An event that
        // calls postDelayed(0) waits for a later call, as the timers have been collected by then.
        // The wake-up callback runs here with m_timersMutex held, so it must not use the timers
        // itself.
        for (auto it = m_timers.begin(); it != m_timers.end() && it->first <= now; it = m_timers.erase(it))
            events.post(std::move(it->second));
    }
    events.runPending();
    m_devices->watch();
    --m_dispatchDepth;
    m_dispatchingThread = previous;
}

void CorePrivate::setGlobalState(GlobalState state, const std::string &message) {
    post([this, state, message] {
        auto self = core();
        listeners.notify([&](CoreListener &l) { l.onGlobalStateChanged(self, state, message); });
    });
    // Set without waiting for the event above. Each event carries its own copy of the state, so
    // two quick changes are told as two, although globalState already holds the second.
    globalState = state;
}

std::string CorePrivate::storageFolder() const {
    const std::string configured = config->getString(section::kStorage, "folder", "");
    if (!configured.empty())
        return configured;
    const std::string data = Factory::get()->getDataDir();
    if (!data.empty())
        return data;
    if (config->getPath().empty())
        return {};
    return QFileInfo(QString::fromStdString(config->getPath())).absolutePath().toStdString();
}

std::shared_ptr<SipAgent> CorePrivate::sipAgent() {
    if (!m_sipAgent)
        m_sipAgent = std::make_shared<SipAgent>(*this);
    return m_sipAgent;
}

std::shared_ptr<AccountEngine> CorePrivate::accountEngine() {
    if (!m_accountEngine) {
        m_accountEngine = std::make_shared<AccountEngine>(*this);
        // Loading comes after the assignment: should load() ask for the account engine, it gets
        // this one instead of building another.
        m_accountEngine->load();
    }
    return m_accountEngine;
}

std::shared_ptr<CallEngine> CorePrivate::callEngine() {
    if (!m_callEngine) {
        m_callEngine = std::make_shared<CallEngine>(*this);
        // Attached once stored, for the same reason as load() above.
        m_callEngine->attach();
    }
    return m_callEngine;
}

std::shared_ptr<MeetingEngine> CorePrivate::meetingEngine() {
    if (!m_meetingEngine)
        m_meetingEngine = std::make_shared<MeetingEngine>(*this);
    return m_meetingEngine;
}

std::shared_ptr<ChatEngine> CorePrivate::chatEngine() {
    if (!m_chatEngine) {
        m_chatEngine = std::make_shared<ChatEngine>(*this);
        m_chatEngine->attach();
    }
    return m_chatEngine;
}

DeviceEngine &CorePrivate::devices() {
    return *m_devices;
}

VideoEngine &CorePrivate::video() {
    // Asking builds the engine, so iterationDelay() tests m_video directly and a mere query
    // creates nothing.
    if (!m_video)
        m_video = std::make_unique<VideoEngine>(*this);
    return *m_video;
}

ProvisioningEngine &CorePrivate::provisioning() {
    if (!m_provisioning)
        m_provisioning = std::make_unique<ProvisioningEngine>(*this);
    return *m_provisioning;
}

LogUploadEngine &CorePrivate::logUpload() {
    if (!m_logUpload)
        m_logUpload = std::make_unique<LogUploadEngine>(*this);
    return *m_logUpload;
}

// The manager stays owned here, so callers must not delete it. As a QObject it belongs to the
// thread that makes the first call.
QNetworkAccessManager *CorePrivate::networkManager() {
    if (!m_networkManager)
        m_networkManager = std::make_unique<QNetworkAccessManager>();
    return m_networkManager.get();
}

std::shared_ptr<FriendEngine> CorePrivate::friendEngine() {
    if (!m_friendEngine)
        m_friendEngine = std::make_shared<FriendEngine>(*this);
    return m_friendEngine;
}

bool isDispatching(const Core &core) {
    return CorePrivate::of(core).isDispatching();
}

unsigned long long iterationCount(const Core &core) {
    return CorePrivate::of(core).iterations.load();
}

void wakeIterations(const Core &core) {
    // The empty event does more than wake: while it is queued, iterationDelay() returns 0.
    CorePrivate::of(core).post([] {});
}

} // namespace vorlane
