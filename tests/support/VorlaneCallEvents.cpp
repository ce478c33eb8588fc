/*
 * Writes the callbacks of a core listener and a call listener into one list, so a test can compare
 * their order across both. Each line starts with a fixed word, and states() later selects lines by
 * that word and reads the number behind it, so the line formats and that parser must change
 * together.
 */
#include "support/VorlaneCallEvents.hpp"

#include <vorlane/CallLog.hpp>
#include <vorlane/Core.hpp>

void VorlaneCallEvents::onFirstCallStarted(const std::shared_ptr<vorlane::Core> &) {
    events << "first";
}

void VorlaneCallEvents::onLastCallEnded(const std::shared_ptr<vorlane::Core> &) {
    events << "last";
}

void VorlaneCallEvents::onCallCreated(const std::shared_ptr<vorlane::Core> &core,
                                      const std::shared_ptr<vorlane::Call> &call) {
    // The shared pointer keeps the call object alive after the call ends, until another call is
    // created.
    last = call;
    events << QStringLiteral("created %1 calls %2").arg(int(call->getState())).arg(core->getCallsNb());
}

void VorlaneCallEvents::onCallStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                           const std::shared_ptr<vorlane::Call> &, vorlane::CallState state,
                                           const std::string &) {
    events << QStringLiteral("core %1 calls %2").arg(int(state)).arg(core->getCallsNb());
}

void VorlaneCallEvents::onStateChanged(const std::shared_ptr<vorlane::Call> &, vorlane::CallState state,
                                       const std::string &) {
    // Nothing here attaches the object to a call: these lines appear only once it is added as a
    // listener to one, for example to the call in last.
    events << QStringLiteral("call %1").arg(int(state));
}

void VorlaneCallEvents::onCallLogUpdated(const std::shared_ptr<vorlane::Core> &,
                                         const std::shared_ptr<vorlane::CallLog> &log) {
    events << QStringLiteral("log %1").arg(int(log->getStatus()));
}

void VorlaneCallEvents::onFriendListCreated(const std::shared_ptr<vorlane::Core> &,
                                            const std::shared_ptr<vorlane::FriendList> &) {
    events << "list created";
}

void VorlaneCallEvents::onFriendListRemoved(const std::shared_ptr<vorlane::Core> &,
                                            const std::shared_ptr<vorlane::FriendList> &) {
    events << "list removed";
}

// For the prefix "core " the line "core 7 calls 1" leaves "7 calls 1", whose first word gives 7.
// Order and repeats are kept, and the list is empty when no line matches.
QList<int> VorlaneCallEvents::states(const QString &prefix) const {
    QList<int> out;
    for (const auto &event : events)
        if (event.startsWith(prefix))
            out << event.mid(prefix.size()).section(QLatin1Char(' '), 0, 0).toInt();
    return out;
}
