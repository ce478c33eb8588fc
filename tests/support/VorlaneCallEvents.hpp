#pragma once

#include <QStringList>

#include <memory>

#include <vorlane/Call.hpp>
#include <vorlane/CoreListener.hpp>

// Call callbacks of one core, in delivery order, with the number of calls each one saw:
// "created 1 calls 1", "call 7" (a call listener), "core 7 calls 1", "log 0", "first", "last".
class VorlaneCallEvents : public vorlane::CoreListener, public vorlane::CallListener {
public:
    QStringList events;
    std::shared_ptr<vorlane::Call> last;

    void onFirstCallStarted(const std::shared_ptr<vorlane::Core> &) override;
    void onLastCallEnded(const std::shared_ptr<vorlane::Core> &) override;
    void onCallCreated(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::Call> &call) override;
    void onCallStateChanged(const std::shared_ptr<vorlane::Core> &core, const std::shared_ptr<vorlane::Call> &,
                            vorlane::CallState state, const std::string &) override;
    void onStateChanged(const std::shared_ptr<vorlane::Call> &, vorlane::CallState state, const std::string &) override;
    void onCallLogUpdated(const std::shared_ptr<vorlane::Core> &,
                          const std::shared_ptr<vorlane::CallLog> &log) override;
    void onFriendListCreated(const std::shared_ptr<vorlane::Core> &,
                             const std::shared_ptr<vorlane::FriendList> &) override;
    void onFriendListRemoved(const std::shared_ptr<vorlane::Core> &,
                             const std::shared_ptr<vorlane::FriendList> &) override;

    // The states the call listeners saw, e.g. {3, 4, 5, 7, 8}; and those the core listener saw.
    [[nodiscard]] QList<int> callStates() const { return states(QStringLiteral("call ")); }
    [[nodiscard]] QList<int> coreStates() const { return states(QStringLiteral("core ")); }

private:
    [[nodiscard]] QList<int> states(const QString &prefix) const;
};
