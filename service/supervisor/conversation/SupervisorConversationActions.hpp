#pragma once

#include <QString>

#include "service/TolvarServiceFunctions.hpp"

class ZarnithSupervisor;

// The supervisor's part of a conversation batch: deleting a conversation through the assistant's
// "history" resource, and marking it read through "notifications" up to the snapshot's read position.
// Answers that arrive after the run has ended, was restarted or reset are dropped without a completion.
class SupervisorConversationActions {
public:
    using Completion = std::function<void(bool ok, const QString &error)>;

    // The runner of the supervisor's own batch.
    [[nodiscard]] static ConversationActionRunner runner(ZarnithSupervisor *supervisor);

private:
    static void remove(ZarnithSupervisor *supervisor, const QString &id, const Completion &done);
    static void read(ZarnithSupervisor *supervisor, const QString &id, const Completion &done);
    static void markRead(ZarnithSupervisor *supervisor, quint64 generation, const QString &id,
                         const QString &readThrough, const Completion &done);
    // The batch still runs the generation the item was started under.
    [[nodiscard]] static bool current(const ZarnithSupervisor *supervisor, quint64 generation);
};
