#pragma once

#include <functional>
#include <list>
#include <memory>

namespace vorlane {
class Call;
class ChatMessage;
class ChatRoom;
} // namespace vorlane

// What the core model hands incoming calls and received messages to: the application's notifier, once the
// application has installed it. Called on the library thread.
class IncomingNotifier {
public:
    virtual ~IncomingNotifier();

    virtual void notifyReceivedCall(const std::shared_ptr<vorlane::Call> &call) = 0;
    virtual void notifyReceivedMessages(const std::shared_ptr<vorlane::ChatRoom> &room,
                                        const std::list<std::shared_ptr<vorlane::ChatMessage>> &messages) = 0;

    // Installs the notifier (null removes it); waits until a running notification has returned, so that a
    // notifier removed here is no longer called.
    static void install(IncomingNotifier *notifier);
    // Runs the function with the installed notifier, which stays installed meanwhile; false without one.
    static bool withInstalled(const std::function<void(IncomingNotifier &)> &function);
};
