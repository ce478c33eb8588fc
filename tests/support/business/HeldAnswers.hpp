#pragma once

#include <QList>
#include <functional>

#include "support/HttpResponder.hpp"

// Answers of a fake route kept back until a test releases them, so that it can act while a request is
// under way.
class HeldAnswers {
public:
    // The response made to wait for release().
    [[nodiscard]] HttpResponse hold(const HttpResponse &response);
    // Sends the held answers, oldest first; the number sent.
    int release();
    [[nodiscard]] int count() const { return int(m_held.size()); }
    void clear() { m_held.clear(); }

private:
    QList<std::function<void()>> m_held;
};
