/*
 * Defers responses by storing their send callbacks until release() runs them.
 */
#include "support/business/HeldAnswers.hpp"

HttpResponse HeldAnswers::hold(const HttpResponse &response) {
    HttpResponse held = response;
    held.deferred = [this, response](std::function<void(const HttpResponse &)> send) {
        HttpResponse ready = response;
        // The copy must not be deferred itself, or sending it would hold it again.
        ready.deferred = {};
        m_held.append([send, ready] { send(ready); });
    };
    return held;
}

int HeldAnswers::release() {
    // The list is emptied first, so an answer held during sending waits for the next release().
    const QList<std::function<void()>> held = std::exchange(m_held, {});
    for (const auto &send : held)
        send();
    return int(held.size());
}
