#pragma once

#include <algorithm>
#include <memory>
#include <vector>

namespace vorlane {

// Listeners of one object. Holds them strongly; dispatch works on a copy and skips
// listeners removed during the dispatch.
template <class L> class ListenerSet {
public:
    void add(const std::shared_ptr<L> &listener) {
        if (listener && !contains(listener))
            m_items.push_back(listener);
    }
    void remove(const std::shared_ptr<L> &listener) { std::erase(m_items, listener); }
    bool contains(const std::shared_ptr<L> &listener) const {
        return std::find(m_items.begin(), m_items.end(), listener) != m_items.end();
    }
    bool empty() const { return m_items.empty(); }
    template <class F> void notify(F &&f) const {
        const auto copy = m_items;
        for (const auto &listener : copy)
            if (contains(listener))
                f(*listener);
    }

private:
    std::vector<std::shared_ptr<L>> m_items;
};

} // namespace vorlane
