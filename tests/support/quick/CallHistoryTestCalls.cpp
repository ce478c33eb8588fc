/*
 * Makes real calls between the application's core and a peer, and compares the resulting logs with
 * the history the application shows. start() must come first, as it creates the helper that the
 * call operations delegate to; until then they return false. Core objects of the application are
 * read inside LibraryThreadCalls::run, which waits for its work to finish, so the lambdas can fill
 * local variables by reference. logs() and historyShowsLogs() need only a core with a default
 * account, not the helper.
 */
#include "CallHistoryTestCalls.hpp"

#include <QDateTime>
#include <QQmlEngine>

#include <algorithm>
#include <ctime>

#include "app/App.hpp"
#include "core/history/CallHistoryList.hpp"
#include "core/history/CallHistoryProxy.hpp"
#include "model/core/CoreModel.hpp"
#include "support/CallHistoryCalls.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/LibraryTestClock.hpp"
#include "support/model/LibraryThreadCalls.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>

// Shared by every engine of the process, hence C++ ownership: an engine must not delete what the
// static pointer still refers to.
CallHistoryTestCalls *CallHistoryTestCalls::create(QQmlEngine *, QJSEngine *) {
    static CallHistoryTestCalls *instance = new CallHistoryTestCalls();
    QQmlEngine::setObjectOwnership(instance, QQmlEngine::CppOwnership);
    return instance;
}

CallHistoryTestCalls::~CallHistoryTestCalls() = default;

bool CallHistoryTestCalls::start() {
    std::shared_ptr<vorlane::Core> core;
    // Only the pointer is fetched on the library thread; it is null when the core is not running,
    // and the helper is then not created.
    LibraryThreadCalls::run([&] { core = CoreModel::getInstance()->getCore(); });
    if (!core)
        return false;
    m_calls = std::make_unique<CallHistoryCalls>(core, LibraryThreadCalls::run, "history-qml.test");
    // The core runs on the test clock: an answered call's seconds pass at once.
    m_calls->setTimePasser([](std::chrono::milliseconds by) { LibraryTestClock::instance()->advance(by); });
    // The time passer is set before this, so waits during the start can already use the test
    // clock.
    return m_calls->start();
}

bool CallHistoryTestCalls::answeredOutgoing(int seconds) {
    return m_calls && m_calls->answeredOutgoing(seconds);
}

bool CallHistoryTestCalls::missedIncoming() {
    return m_calls && m_calls->missedIncoming();
}

bool CallHistoryTestCalls::missedIncomingBurst(int total, int together) {
    return m_calls && m_calls->missedIncomingBurst(total, together);
}

bool CallHistoryTestCalls::declinedIncoming() {
    return m_calls && m_calls->declinedIncoming();
}

bool CallHistoryTestCalls::localConference(const QString &subject) {
    return m_calls && m_calls->localConference(subject.toStdString(), false);
}

bool CallHistoryTestCalls::importLogs(int count) {
    if (!m_calls)
        return false;
    bool imported = false;
    // Fetched before entering the library thread, since the helper itself runs its work through
    // LibraryThreadCalls::run.
    const std::string peer = m_calls->address("peer");
    LibraryThreadCalls::run([&] {
        auto core = CoreModel::getInstance()->getCore();
        auto account = core ? core->getDefaultAccount() : nullptr;
        if (!account)
            return;
        const auto local = account->getParams()->getIdentityAddress();
        // Starts at the current time, which is the base when the account has no logs yet.
        time_t oldest = time(nullptr);
        for (const auto &log : account->getCallLogs())
            oldest = std::min(oldest, log->getStartDate());
        std::list<std::shared_ptr<vorlane::CallLog>> logs;
        for (int i = 0; i < count; ++i) {
            auto log = std::make_shared<vorlane::CallLog>("imported-" + std::to_string(i), vorlane::CallDir::Outgoing,
                                                          local, vorlane::Address::parse(peer));
            // Counts back from the oldest log, so the imported ones sort after it. With the oldest
            // at 100000, the first gets 99940 and the second 99880. As `i` starts at 0, the + 1
            // keeps the first from sharing the oldest log's time.
            log->setStartDate(oldest - 60 * (i + 1));
            log->setDuration(30);
            log->setStatus(vorlane::CallStatus::Success);
            logs.push_back(log);
        }
        vorlane::importCallLogs(*core, logs);
        // Reached only with a default account; otherwise the function returns false and nothing is
        // stored. A count of 0 imports an empty list and still returns true.
        imported = true;
    });
    return imported;
}

bool CallHistoryTestCalls::peerRings() {
    if (!m_calls)
        return false;
    auto peerCore = m_calls->peer().core();
    // Waits up to 15 seconds for the peer to report an incoming call. The result is kept because
    // the calls are ended below whether or not it rang.
    const bool rang = m_calls->waitForPeer(
        [&] {
            for (const auto &call : peerCore->getCalls())
                if (call->getState() == vorlane::CallState::IncomingReceived)
                    return true;
            return false;
        },
        15000);
    LibraryThreadCalls::run([] { CoreModel::getInstance()->getCore()->terminateAllCalls(); });
    // Waits for the peer's side to empty as well, so a following call does not find this one still
    // there. Running out of time here does not change the result.
    m_calls->waitForPeer([&] { return peerCore->getCalls().empty(); }, 15000);
    return rang;
}

QVariantList CallHistoryTestCalls::logs() const {
    QVariantList out;
    LibraryThreadCalls::run([&] {
        auto core = CoreModel::getInstance()->getCore();
        auto account = core ? core->getDefaultAccount() : nullptr;
        if (!account)
            return;
        for (const auto &log : account->getCallLogs())
            out.append(QVariantMap{{QStringLiteral("start"), QDateTime::fromSecsSinceEpoch(log->getStartDate())},
                                   {QStringLiteral("duration"), log->getDuration()},
                                   {QStringLiteral("status"), int(log->getStatus())},
                                   {QStringLiteral("outgoing"), log->getDir() == vorlane::CallDir::Outgoing}});
    });
    return out;
}

bool CallHistoryTestCalls::historyShowsLogs() const {
    App *app = App::getInstance();
    if (!app || !app->getCallHistoryList())
        return false;
    // Taken on the calling thread, before the library thread is entered, so the comparison works
    // on this list of rows.
    const auto entries = app->getCallHistoryList()->getSharedList<CallHistoryCore>();
    bool shown = false;
    // Read on the library thread while this one waits: the rows do not change meanwhile.
    LibraryThreadCalls::run([&] {
        auto core = CoreModel::getInstance()->getCore();
        auto account = core ? core->getDefaultAccount() : nullptr;
        if (!account)
            return;
        const auto logs = account->getCallLogs();
        // Equal sizes are required first: they keep entries.at() in range below and rule out a
        // missing or surplus row.
        if (qsizetype(logs.size()) != entries.size())
            return;
        qsizetype row = 0;
        // Compares by position, so the same logs in another order give false. Two empty lists
        // count as a match.
        for (const auto &log : logs)
            if (!entries.at(row++)->showsLog(log))
                return;
        shown = true;
    });
    return shown;
}

bool CallHistoryTestCalls::usesApplicationList(QObject *proxy) const {
    auto *history = qobject_cast<CallHistoryProxy *>(proxy);
    App *app = App::getInstance();
    // Compares the list objects themselves; a proxy over another list with equal content gives
    // false.
    return history && app && app->getCallHistoryList() && history->getList() == app->getCallHistoryList();
}

void CallHistoryTestCalls::restartCore() {
    if (App *app = App::getInstance())
        app->restartCore();
}
