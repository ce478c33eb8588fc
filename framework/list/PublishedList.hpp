#pragma once

#include <QVariantList>
#include <tuple>
#include <utility>

// A container compared by its data: equal only to copies that still share it. Comparing costs nothing, and any
// change made to the original after the copy detaches it, which tells the two apart.
template <typename Container> struct SharedData {
    Container value;
    bool operator==(const SharedData &other) const { return value.isSharedWith(other.value); }
};

template <typename Container> SharedData<Container> sharedData(const Container &container) {
    return {container};
}

// A list of rows published through a property that QML reads. Qt Quick reads a list property again for every
// element a script touches, so the rows are kept between reads and built again only when the state they are made
// from changes; a read is then a copy sharing them. The state is a tuple of `Inputs` compared with == (wrap large
// containers in SharedData). Rows built equal to the kept ones leave those in place, so readers that compare by
// data see no change.
template <typename... Inputs> class PublishedList {
public:
    using State = std::tuple<Inputs...>;

    // The rows for `state`: the kept ones while it equals the state they were built from, else `build()`'s.
    template <typename Build> const QVariantList &rows(State state, Build &&build) {
        if (!m_built || !(m_state == state)) {
            QVariantList rows = std::forward<Build>(build)();
            if (rows != m_rows)
                m_rows = std::move(rows);
            m_state = std::move(state);
            m_built = true;
        }
        return m_rows;
    }

    // Whether the kept rows differ from those of the last call; from now on they count as announced.
    bool takeChange() {
        if (m_announced.isSharedWith(m_rows))
            return false;
        m_announced = m_rows;
        return true;
    }

private:
    State m_state;
    QVariantList m_rows;
    QVariantList m_announced;
    bool m_built = false;
};
