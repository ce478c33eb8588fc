// Conference servers: a core per factory address, on a thread of its own.
#include "conference/ConferenceServer.hpp"

#include "core/CorePrivate.hpp"
#include "vorlane/Account.hpp"
#include "vorlane/AccountParams.hpp"
#include "vorlane/Address.hpp"
#include "vorlane/AuthInfo.hpp"
#include "vorlane/Core.hpp"
#include "vorlane/CoreEnvironment.hpp"
#include "vorlane/Factory.hpp"
#include "vorlane/LoggingService.hpp"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <future>
#include <map>
#include <mutex>

namespace vorlane {

namespace {

constexpr int kIterateIntervalMs = 5;
constexpr auto kRegistrationTimeout = std::chrono::seconds(10);

// Runs one core from start to stop inside run(), so the core is created, iterated and stopped on
// this thread. The outside world gets one answer from it, the promise that tells whether
// registration worked.
class ServerThread final : public QThread {
public:
    ServerThread(std::shared_ptr<SipNetwork> network, std::shared_ptr<const Address> address, std::string password)
        : m_network(std::move(network))
        , m_address(std::move(address))
        , m_password(std::move(password)) {}

    // Call once per thread object: a promise hands out its future a single time and throws on a
    // second request.
    std::future<bool> registered() { return m_registered.get_future(); }

protected:
    void run() override {
        CoreEnvironment environment;
        environment.network = m_network;
        // A core without files: the conferences live as long as the server.
        auto core = Factory::get()->createCore("", "", nullptr, environment);
        CorePrivate::of(*core).conferenceServer = true;
        core->start();
        auto params = core->createAccountParams();
        params->setIdentityAddress(m_address->clone());
        params->setServerAddress(Address::parse("sip:" + m_address->getDomain()));
        params->enableRegister(true);
        auto account = core->createAccount(params);
        core->addAuthInfo(
            Factory::get()->createAuthInfo(m_address->getUsername(), "", m_password, "", "", m_address->getDomain()));
        const bool added = core->addAccount(account) == 0;
        bool told = false;
        // A promise throws when it is set twice, so the first answer wins and later calls do
        // nothing.
        auto tell = [&](bool ok) {
            if (!told)
                m_registered.set_value(ok);
            told = true;
        };
        if (!added)
            tell(false);
        const auto deadline = std::chrono::steady_clock::now() + kRegistrationTimeout;
        // Created inside run(), so the timer belongs to this thread and fires in the loop that
        // exec() starts below.
        QTimer timer;
        timer.setInterval(kIterateIntervalMs);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            core->iterate();
            if (told)
                return;
            if (account->getState() == RegistrationState::Ok)
                tell(true);
            else if (account->getState() == RegistrationState::Failed || std::chrono::steady_clock::now() > deadline)
                tell(false);
        });
        timer.start();
        exec();
        timer.stop();
        // Answers a caller still waiting when the thread is told to quit before registration
        // ended; after an earlier answer it does nothing.
        tell(false);
        core->stop();
        core->iterate();
    }

private:
    std::shared_ptr<SipNetwork> m_network;
    std::shared_ptr<const Address> m_address;
    std::string m_password;
    std::promise<bool> m_registered;
};

struct Servers {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<ServerThread>> running; // by address of record
    bool routineAdded = false;

    ~Servers() { stop(); }

    void stop() {
        // The map is emptied under the lock but the threads are waited for outside it, so a slow
        // shutdown does not block the mutex. A second stop() finds nothing left to do.
        std::map<std::string, std::unique_ptr<ServerThread>> stopping;
        {
            std::lock_guard lock(mutex);
            stopping.swap(running);
        }
        for (auto &[uri, thread] : stopping) {
            thread->quit();
            thread->wait();
        }
    }
};

Servers &servers() {
    static Servers instance;
    return instance;
}

} // namespace

bool ConferenceServer::start(const std::shared_ptr<SipNetwork> &network, const std::string &uri,
                             const std::string &password) {
    const auto address = Address::parse(uri);
    if (!network || !address || !address->isValid() || address->getUsername().empty())
        return false;
    // Only user and domain count, so two URIs that differ elsewhere name the same server.
    const auto key = address->getUsername() + "@" + address->getDomain();
    auto &all = servers();
    std::future<bool> registered;
    {
        std::lock_guard lock(all.mutex);
        if (all.running.count(key))
            return true;
        // The threads end before the application's objects go.
        if (!all.routineAdded && QCoreApplication::instance()) {
            qAddPostRoutine([] { servers().stop(); });
            all.routineAdded = true;
        }
        auto thread = std::make_unique<ServerThread>(network, address->clone(), password);
        thread->setObjectName(QStringLiteral("conference server"));
        // Taken before the pointer moves into the map, after which another thread's stop() may end
        // and destroy the server thread.
        registered = thread->registered();
        thread->start();
        all.running[key] = std::move(thread);
    }
    // Blocks until the server thread answers, about ten seconds at worst while its loop runs. The
    // lock is already released, so stopAll() can run meanwhile and end the wait with false.
    const bool ok = registered.get();
    if (!ok)
        LoggingService::get()->log("vorlane", LogLevel::Warning,
                                   "The conference server at " + uri + " is not registered");
    return ok;
}

void ConferenceServer::stopAll() {
    servers().stop();
}

} // namespace vorlane
