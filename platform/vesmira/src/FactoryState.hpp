#pragma once

#include <memory>

#include "NotificationQueue.hpp"
#include "SndCardManager.hpp"

namespace vesmira {

// What a factory shares with the filters made from it: they keep it alive after the factory handle is gone.
class FactoryState : public std::enable_shared_from_this<FactoryState> {
public:
    FactoryState()
        : cards(this) {}

    VsmSndCardManager cards;
    NotificationQueue notifications;
};

} // namespace vesmira

struct VsmFactory {
    std::shared_ptr<vesmira::FactoryState> state = std::make_shared<vesmira::FactoryState>();
};
