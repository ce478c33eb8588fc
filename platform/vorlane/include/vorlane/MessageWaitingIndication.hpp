/*
 * Bundles a waiting flag with the message counts behind it; both are set at construction and have
 * no setters.
 */
#pragma once

#include <list>
#include <memory>

#include "vorlane/MessageWaitingIndicationSummary.hpp"

namespace vorlane {

// A voicemail notification.
class MessageWaitingIndication {
public:
    // The flag is stored as given, not derived from the summaries, so true with an empty list is
    // possible.
    MessageWaitingIndication(bool waiting, std::list<std::shared_ptr<const MessageWaitingIndicationSummary>> summaries)
        : m_waiting(waiting)
        , m_summaries(std::move(summaries)) {}
    [[nodiscard]] bool hasMessageWaiting() const { return m_waiting; }
    [[nodiscard]] std::list<std::shared_ptr<const MessageWaitingIndicationSummary>> getSummaries() const {
        return m_summaries;
    }

private:
    bool m_waiting = false;
    std::list<std::shared_ptr<const MessageWaitingIndicationSummary>> m_summaries;
};

} // namespace vorlane
