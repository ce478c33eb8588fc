#pragma once

#include <QDebug>
#include <QSharedPointer>
#include <QWeakPointer>
#include <memory>
#include <typeinfo>

// Name of a guarded class for diagnostics: the meta-object's class name when there is one.
template <class T> const char *guardedTypeName() {
    if constexpr (requires { T::staticMetaObject.className(); })
        return T::staticMetaObject.className();
    else
        return typeid(T).name();
}

// One side of a SafeConnection: a weak reference that is promoted to a strong one while the side
// is locked. Not thread-safe by itself: the owning link calls lock() and unlock() under its mutex.
template <class T> class GuardedPointer {
public:
    explicit GuardedPointer(const QSharedPointer<T> &object)
        : m_qtWeak(object) {}
    explicit GuardedPointer(const std::shared_ptr<T> &object)
        : m_stdWeak(object) {}

    // True when the side is (now) held; every successful lock needs one unlock.
    bool lock() {
        if (m_count > 0) {
            ++m_count;
            return true;
        }
        if (!m_qtWeak.isNull()) {
            m_qtLocked = m_qtWeak.toStrongRef();
            if (m_qtLocked) {
                m_count = 1;
                return true;
            }
            return false;
        }
        if (!m_stdWeak.expired()) {
            m_stdLocked = m_stdWeak.lock();
            if (m_stdLocked) {
                m_count = 1;
                return true;
            }
        }
        return false;
    }

    void unlock() {
        if (m_count == 0) {
            qWarning() << "[SafeConnection] too much unlocking on" << QString::fromLatin1(guardedTypeName<T>())
                       << "pointer";
            return;
        }
        if (--m_count == 0) {
            m_qtLocked.reset();
            m_stdLocked.reset();
        }
    }

    // The object while the side is locked, else null.
    [[nodiscard]] T *get() const { return m_qtLocked ? m_qtLocked.data() : m_stdLocked.get(); }
    [[nodiscard]] int getLockCount() const { return m_count; }

private:
    QSharedPointer<T> m_qtLocked;
    QWeakPointer<T> m_qtWeak;
    std::shared_ptr<T> m_stdLocked;
    std::weak_ptr<T> m_stdWeak;
    int m_count = 0;
};
