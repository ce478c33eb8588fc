#pragma once

#include <QObject>
#include <memory>

// QObject base of every listening model: `removeListener` detaches the listener later, on the
// model's own thread.
class ListenerPrivate : public QObject {
    Q_OBJECT
public:
    ListenerPrivate();

signals:
    void removeListener();

protected slots:
    virtual void onRemoveListener() {}
};

// A model that watches one library object T through its listener interface L.
template <class T, class L> class Listener : public ListenerPrivate {
public:
    ~Listener() override {
        setListener(nullptr);
        setLibraryObject(nullptr);
    }

    void setLibraryObject(const std::shared_ptr<T> &object) {
        if (m_object && m_listener)
            m_object->removeListener(m_listener);
        m_object = object;
        if (m_object && m_listener)
            m_object->addListener(m_listener);
    }
    [[nodiscard]] std::shared_ptr<T> getLibraryObject() const { return m_object; }

    void setListener(const std::shared_ptr<L> &listener) {
        if (m_object && m_listener)
            m_object->removeListener(m_listener);
        m_listener = listener;
        if (m_object && m_listener)
            m_object->addListener(m_listener);
    }
    [[nodiscard]] std::shared_ptr<L> getListener() const { return m_listener; }

    // The registered listener becomes the model's own listener part, sharing ownership with it.
    template <class Model> void setSelf(const std::shared_ptr<Model> &self) {
        setListener(std::static_pointer_cast<L>(self));
    }

protected:
    void onRemoveListener() override { setListener(nullptr); }

private:
    std::shared_ptr<T> m_object;
    std::shared_ptr<L> m_listener;
};
