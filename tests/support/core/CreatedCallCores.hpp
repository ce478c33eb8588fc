#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QSharedPointer>

#include "support/model/CallPeers.hpp"

class CallCore;

// Catches the call object the application's core makes for each new call, built on the library thread
// as the application builds it.
class CreatedCallCores {
public:
    explicit CreatedCallCores(CallPeers &peers);
    ~CreatedCallCores();
    CreatedCallCores(const CreatedCallCores &) = delete;
    CreatedCallCores &operator=(const CreatedCallCores &) = delete;

    // The object of the next call made after the last one taken; null if none comes within 5 s.
    [[nodiscard]] QSharedPointer<CallCore> next();
    // A peer calls the application, which answers through the call object; null unless streams run.
    [[nodiscard]] QSharedPointer<CallCore> answered(CallPeers::Peer &peer);
    // Drops an object made but not taken.
    void reset();

private:
    CallPeers &m_peers;
    QMetaObject::Connection m_connection;
    QMutex m_mutex;
    QSharedPointer<CallCore> m_created;
};
