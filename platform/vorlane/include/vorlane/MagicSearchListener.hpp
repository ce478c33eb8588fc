#pragma once

#include <memory>

#include "vorlane/Listener.hpp"

namespace vorlane {

class MagicSearch;

// Callbacks of one contact search object; delivered from inside Core::iterate().
class MagicSearchListener : public Listener {
public:
    // The last search started on the object has finished; MagicSearch::getLastSearch holds its results.
    virtual void onSearchResultsReceived(const std::shared_ptr<MagicSearch> &) {}
};

} // namespace vorlane
