/*
 * Listens to the core model for new calls, wraps each in a CallCore on the emitting thread and
 * hands it to the test's thread through one slot guarded by a mutex. answered() builds on next()
 * to bring an incoming call to running streams.
 */
#include "CreatedCallCores.hpp"

#include <QTest>

#include "core/call/CallCore.hpp"
#include "model/core/CoreModel.hpp"
#include "support/TestWait.hpp"

CreatedCallCores::CreatedCallCores(CallPeers &peers) : m_peers(peers) {
    auto *model = CoreModel::getInstance().get();
    m_peers.library().run([this, model] {
        m_connection = QObject::connect(
            model, &CoreModel::callCreated, model,
            [this](const std::shared_ptr<vorlane::Call> &call) {
                auto core = CallCore::create(call);
                QMutexLocker locker(&m_mutex);
                // There is a single slot: a further call replaces an object that was not taken
                // yet.
                m_created = core;
            },
            Qt::DirectConnection);
    });
}

CreatedCallCores::~CreatedCallCores() {
    // Disconnecting through the library thread keeps the handler, which uses this object's
    // members, from running once they are gone.
    m_peers.library().run([this] { QObject::disconnect(m_connection); });
}

QSharedPointer<CallCore> CreatedCallCores::next() {
    QSharedPointer<CallCore> call;
    const bool created = TestWait::until(
        [&] {
            QMutexLocker locker(&m_mutex);
            // Taking the object empties the slot, so the same call is not returned twice.
            call = std::exchange(m_created, nullptr);
            return call != nullptr;
        },
        5000);
    return created ? call : nullptr;
}

QSharedPointer<CallCore> CreatedCallCores::answered(CallPeers::Peer &peer) {
    m_peers.callApplication(peer);
    auto call = next();
    if (!call)
        return nullptr;
    emit call->lAccept(false);
    if (!TestWait::until([&] { return call->getState() == VorlaneEnums::CallState::StreamsRunning; }, 5000))
        return nullptr;
    return call;
}

void CreatedCallCores::reset() {
    QMutexLocker locker(&m_mutex);
    m_created.reset();
}
