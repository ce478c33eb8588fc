#pragma once

#include <list>
#include <memory>
#include <string>

#include "vorlane/FriendEnums.hpp"

namespace vorlane {

class Core;
class MagicSearchListener;
class MagicSearchPrivate;
class SearchResult;

// Contact search over the core's friends, call logs, chat rooms, directories and the typed text. A search
// returns at once; its results come from a later Core::iterate(). Of several searches started before the
// results came, only the last one is reported.
class MagicSearch : public std::enable_shared_from_this<MagicSearch> {
public:
    using Source = MagicSearchSource;
    using Aggregation = MagicSearchAggregation;

    explicit MagicSearch(const std::shared_ptr<Core> &core);
    ~MagicSearch();
    MagicSearch(const MagicSearch &) = delete;
    MagicSearch &operator=(const MagicSearch &) = delete;

    // On by default, with a limit of 30 results.
    [[nodiscard]] bool getLimitedSearch() const;
    void setLimitedSearch(bool limited);
    [[nodiscard]] unsigned getSearchLimit() const;
    void setSearchLimit(unsigned limit);

    // The filter matches case-insensitively; an empty filter matches every entry of a local source.
    void getContactsListAsync(const std::string &filter, const std::string &domain, int sourceFlags,
                              Aggregation aggregation);
    // The results of the last finished search: friends first by display name, then address-only results.
    [[nodiscard]] std::list<std::shared_ptr<SearchResult>> getLastSearch() const;

    void addListener(const std::shared_ptr<MagicSearchListener> &listener);
    void removeListener(const std::shared_ptr<MagicSearchListener> &listener);

private:
    friend class MagicSearchPrivate;
    std::unique_ptr<MagicSearchPrivate> d;
};

} // namespace vorlane
