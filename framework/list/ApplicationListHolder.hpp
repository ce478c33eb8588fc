#pragma once

#include <QSharedPointer>
#include <functional>
#include <utility>

// Where an application-wide list lives. The application installs accessors to its own; until it does, a
// reference of the holder stands in. Each list keeps one holder in its own source file, so that a single
// one serves the whole program.
template <class List> class ApplicationListHolder {
public:
    using Getter = std::function<QSharedPointer<List>()>;
    using Setter = std::function<void(const QSharedPointer<List> &)>;

    // Without a setter, set() keeps the list in the stand-in reference.
    void install(Getter getter, Setter setter = {}) {
        m_getter = std::move(getter);
        m_setter = std::move(setter);
    }
    [[nodiscard]] QSharedPointer<List> get() const { return m_getter ? m_getter() : m_list; }
    void set(const QSharedPointer<List> &list) {
        if (m_setter)
            m_setter(list);
        else
            m_list = list;
    }

private:
    Getter m_getter;
    Setter m_setter;
    QSharedPointer<List> m_list;
};
